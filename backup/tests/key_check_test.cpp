#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/key/zoltbak_key_check.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

const char *verdictName(ZoltbakKeyVerdict verdict)
{
    switch (verdict) {
    case ZoltbakKeyVerdict::readable: return "readable";
    case ZoltbakKeyVerdict::unreadable: return "unreadable";
    case ZoltbakKeyVerdict::nothingToRead: return "nothingToRead";
    }
    return "?";
}

// One encrypted space on a real server: device A wrote blocks under its key.
class KeyCheckTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ZoltbakBlockIndexesService::resetForTesting();
        if (GetParam() == "webdav") {
            auto *peer = WebDavPeer::instance();
            if (!peer)
                GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
            const QString root = uniqueName("keys");
            WebDAVStorageClient top(peer->server->baseUrl(), QString("u"), QString("p"));
            wait(top.createFolder(root));
            settings = base::fromStd(base::Json{{"url", base::toStd(peer->server->baseUrl() + u'/' + root)},
                                                {"username", "u"},
                                                {"password", "p"}}
                                         .dump());
        } else {
            auto *peer = S3Peer::instance();
            if (!peer)
                GTEST_SKIP() << "moto_server is not installed: no S3 server to test against";
            const QString bucket = uniqueName("keys");
            MinioStorageClient maker(peer->endpoint(), "test", "test", bucket, std::nullopt);
            wait(maker.s3().createBucket());
            settings = base::fromStd(base::Json{{"endpoint", base::toStd(peer->endpoint())},
                                                {"accessKey", "test"},
                                                {"secretKey", "test"},
                                                {"bucket", base::toStd(bucket)}}
                                         .dump());
        }
        clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    ZoltbakConfig config(const QString &device, std::optional<QString> keyId, std::optional<QString> secret)
    {
        ZoltbakConfig config = fileConfig(device, dir.filePath(device), dir.filePath("unused"), &clock,
                                          std::make_shared<RecordingLogger>());
        config.storageType = QString::fromStdString(GetParam() == "s3" ? "minio" : "webdav");
        config.storageConfig = settings;
        config.isPrivate = keyId.has_value();
        config.secretKey = std::move(keyId);
        config.secret = std::move(secret);
        return config;
    }
    void writeBlocksOnA()
    {
        ZoltbakBlockDataServiceImpl a(config("dev-a", QString("kid"), QString("对的")));
        wait(a.addBackupDataList({{std::nullopt, QString(R"({"uuid":"row-1"})")}}));
        clock.setMs(localMs(clock, 2024, 5, 6, 11, 0));
        wait(a.uploadBlockData(false));
    }
    ZoltbakKeyVerdict verdict(const QString &device, std::optional<QString> keyId, std::optional<QString> secret)
    {
        return wait(ZoltbakKeyCheck(config(device, std::move(keyId), std::move(secret))).run());
    }

    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    QString settings;
};

} // namespace

TEST_P(KeyCheckTest, OnlyAKeyThatReadsWhatIsStoredIsTakenAndNothingStoredTakesAny)
{
    EXPECT_EQ(verdict("dev-b", QString("kid"), QString("随便")), ZoltbakKeyVerdict::nothingToRead);
    writeBlocksOnA();
    // Devices that wrote under a mistyped secret, and a damaged file, come
    // first in the listing and do not refuse the right key.
    const ZoltbakCryptUtil mistyped(QString("kid"), QString("错的"));
    const QByteArray record = mistyped.encrypt(GZipUtil::compressBytes("{}"));
    const QByteArray sealed = QByteArray::fromHex(QByteArray::number(quint32(record.size()), 16).rightJustified(8, '0'))
                              + record;
    const ZoltbakConfig others = config("dev-0", QString("kid"), QString("对的"));
    auto storage = ZoltbakStorageClientService::getInstance(others);
    for (const char *device : {"dev-0", "dev-1", "dev-2"})
        wait(storage->writeFile(others.getRemoteMessageRootPath() + "/" + device + "/2024-05-06-09.msg-0.gz.enc", sealed));
    wait(storage->writeFile(others.getRemoteMessageRootPath() + "/dev-3/2024-05-06-09.msg-0.gz.enc", QByteArray(64, 'x')));

    const struct
    {
        const char *name;
        std::optional<QString> keyId, secret;
        ZoltbakKeyVerdict expected;
    } cases[] = {
        {"the right secret", QString("kid"), QString("对的"), ZoltbakKeyVerdict::readable},
        {"a wrong secret", QString("kid"), QString("猜的"), ZoltbakKeyVerdict::unreadable},
        {"the secret with a trailing space", QString("kid"), QString("对的 "), ZoltbakKeyVerdict::unreadable},
        {"another key id: another tree", QString("kid2"), QString("错的"), ZoltbakKeyVerdict::nothingToRead},
        {"a public space", std::nullopt, std::nullopt, ZoltbakKeyVerdict::nothingToRead},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(verdictName(verdict("dev-b", c.keyId, c.secret)), verdictName(c.expected)) << c.name;
}

TEST_P(KeyCheckTest, AKeyReadOnceIsNotAskedForAgainAndAnotherSecretIsAskedAnew)
{
    writeBlocksOnA();
    ZoltbakClientServiceImpl right(config("dev-b", QString("kid"), QString("对的")));
    ASSERT_EQ(wait(right.checkSpaceKey()), ZoltbakKeyVerdict::readable);

    // The storage gone, the device still knows the key it read with.
    ZoltbakConfig offline = config("dev-b", QString("kid"), QString("对的"));
    offline.storageConfig = base::fromStd(base::Json{{"url", "http://127.0.0.1:9/none"}}.dump());
    offline.storageType = QString("webdav");
    EXPECT_EQ(wait(ZoltbakClientServiceImpl(offline).checkSpaceKey()), ZoltbakKeyVerdict::readable);
    // The same device with another secret is not let in on that.
    EXPECT_EQ(wait(ZoltbakClientServiceImpl(config("dev-b", QString("kid"), QString("错的"))).checkSpaceKey()),
              ZoltbakKeyVerdict::unreadable);
}

INSTANTIATE_TEST_SUITE_P(Remote, KeyCheckTest, ::testing::Values("webdav", "s3"),
                         [](const auto &info) { return info.param; });
