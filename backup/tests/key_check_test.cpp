/*
 * Runs the space key check against a real WebDAV server and a real S3 server. The fixture makes a
 * fresh folder or bucket and keeps its address in settings, from which config() points every
 * device at the same storage. Tests then write blocks or message files under chosen secrets and
 * ask for a verdict as one device or another. The verdict depends on who asks, since a device's
 * own objects do not count. Time comes from a fixed clock that the tests move by hand.
 */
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

// Lets a failed comparison print the verdict as a word instead of an enum's raw value.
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
        // GTEST_SKIP returns from SetUp, so without the server no storage is made and the test
        // body does not run.
        if (GetParam() == "webdav" ? !WebDavPeer::instance() : !S3Peer::instance())
            GTEST_SKIP() << (GetParam() == "webdav" ? "rclone is not installed: no WebDAV server to test against"
                                                    : "moto_server is not installed: no S3 server to test against");
        useFreshStorage();
        clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    // A storage of its own: a WebDAV folder or an S3 bucket nobody wrote to.
    void useFreshStorage()
    {
        // The index service keeps state outside the fixture; it is cleared so that nothing known
        // of the former storage is used for the new one.
        ZoltbakBlockIndexesService::resetForTesting();
        if (GetParam() == "webdav") {
            const QString root = uniqueName("keys");
            const QString server = WebDavPeer::instance()->server->baseUrl();
            // This client works at the server's root, where the folder has to be made first; the
            // settings then point inside it.
            WebDAVStorageClient top(server, QString("u"), QString("p"));
            wait(top.createFolder(root));
            settings = base::fromStd(
                base::Json{{"url", base::toStd(server + u'/' + root)}, {"username", "u"}, {"password", "p"}}.dump());
        } else {
            const QString bucket = uniqueName("keys");
            const QString endpoint = S3Peer::instance()->endpoint();
            MinioStorageClient maker(endpoint, "test", "test", bucket, std::nullopt);
            wait(maker.s3().createBucket());
            settings = base::fromStd(base::Json{
                {"endpoint", base::toStd(endpoint)},
                {"accessKey", "test"},
                {"secretKey", "test"},
                {"bucket",
                 base::toStd(bucket)}}.dump());
        }
    }

    ZoltbakConfig config(const QString &device, std::optional<QString> keyId, std::optional<QString> secret)
    {
        // The file storage path only satisfies fileConfig: the type and settings below replace it
        // with the remote server.
        ZoltbakConfig config = fileConfig(device, dir.filePath(device), dir.filePath("unused"), &clock,
                                          std::make_shared<RecordingLogger>());
        config.storageType = QString::fromStdString(GetParam() == "s3" ? "minio" : "webdav");
        config.storageConfig = settings;
        // The key id alone makes a space private: nullopt gives a public one.
        config.isPrivate = keyId.has_value();
        config.secretKey = std::move(keyId);
        config.secret = std::move(secret);
        return config;
    }
    void writeBlocksOnA(const QString &device = QString("dev-a"))
    {
        ZoltbakBlockDataServiceImpl a(config(device, QString("kid"), QString("对的")));
        wait(a.addBackupDataList({{std::nullopt, QString(R"({"uuid":"row-1"})")}}));
        // The row is added at the clock's time, 9:30 after SetUp, and the move to 11:00 puts that
        // hour in the past before the upload. The clock stays at 11:00, so a test that writes
        // blocks again sets it back first.
        clock.setMs(localMs(clock, 2024, 5, 6, 11, 0));
        wait(a.uploadBlockData(false));
    }
    // A message file of `device`, sealed under key id "kid" and `secret`.
    void writeMessageOf(const QString &device, const QString &secret)
    {
        const QByteArray record = ZoltbakCryptUtil(QString("kid"), secret).encrypt(GZipUtil::compressBytes("{}"));
        // The length goes in front as eight hex digits turned into four bytes: 300 is "12c",
        // padded to "0000012c", then 00 00 01 2C. Without the padding the prefix would have no
        // fixed width.
        const QByteArray sealed =
            QByteArray::fromHex(QByteArray::number(quint32(record.size()), 16).rightJustified(8, '0')) + record;
        const ZoltbakConfig any = config(device, QString("kid"), secret);
        wait(ZoltbakStorageClientService::getInstance(any)->writeFile(
            any.getRemoteMessageRootPath() + "/" + device + "/2024-05-06-09.msg-0.gz.enc", sealed));
    }
    ZoltbakKeyVerdict verdict(const QString &device, std::optional<QString> keyId, std::optional<QString> secret)
    {
        // Runs the check itself, not checkSpaceKey of the client service, which can answer without
        // the storage.
        return wait(ZoltbakKeyCheck(config(device, std::move(keyId), std::move(secret))).run());
    }

    // Each device's local root is a folder in here named after it, so two configs for the same
    // device share their local files.
    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    // The storage's address and login as JSON; useFreshStorage has to fill it before config() is
    // called.
    QString settings;
};

} // namespace

TEST_P(KeyCheckTest, OnlyAKeyThatReadsWhatIsStoredIsTakenAndNothingStoredTakesAny)
{
    // Has to come before the first write: with nothing stored, even a made-up secret is not
    // refused.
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
    // Not a sealed record at all, so it must count neither for nor against a key.
    wait(storage->writeFile(others.getRemoteMessageRootPath() + "/dev-3/2024-05-06-09.msg-0.gz.enc", QByteArray(64, 'x')));

    // Secrets are compared exactly, so a trailing space makes another secret. The key id is part
    // of the path: "kid2" looks into a tree where nothing was written, and its secret is never put
    // to the test.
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
    // An assertion, because the rest of the test relies on this first answer having been
    // remembered.
    ASSERT_EQ(wait(right.checkSpaceKey()), ZoltbakKeyVerdict::readable);

    // The storage gone, the device still knows the key it read with.
    ZoltbakConfig offline = config("dev-b", QString("kid"), QString("对的"));
    // The answer can no longer come from the server, nor from the members of the first service, as
    // a new one is built from this config.
    offline.storageConfig = base::fromStd(base::Json{{"url", "http://127.0.0.1:9/none"}}.dump());
    offline.storageType = QString("webdav");
    EXPECT_EQ(wait(ZoltbakClientServiceImpl(offline).checkSpaceKey()), ZoltbakKeyVerdict::readable);
    // The same device with another secret is not let in on that.
    EXPECT_EQ(wait(ZoltbakClientServiceImpl(config("dev-b", QString("kid"), QString("错的"))).checkSpaceKey()),
              ZoltbakKeyVerdict::unreadable);
}

// This device's own objects were written under whatever key it had: they
// neither prove a key nor refuse one, and no number of devices that wrote under
// a wrong key refuses a key that reads another device's object.
TEST_P(KeyCheckTest, AKeyIsJudgedByOtherDevicesObjectsAndOneThatReadsAnyIsTaken)
{
    writeBlocksOnA();
    writeMessageOf("dev-w", "错的");
    // The message dev-w wrote would open with this secret but is its own, and the blocks of dev-a
    // do not open.
    EXPECT_STREQ(verdictName(verdict("dev-w", QString("kid"), QString("错的"))),
                 verdictName(ZoltbakKeyVerdict::unreadable))
        << "a home that wrote under a wrong key, read by A";

    // Nine devices, dev-0 to dev-8, sealed under a third secret that neither dev-a nor dev-w uses.
    // In the last case below the only object the secret opens is therefore dev-w's own.
    for (int i = 0; i < 9; ++i)
        writeMessageOf(QString("dev-%1").arg(i), "猜的");
    const struct
    {
        const char *name;
        const char *device;
        const char *secret;
        ZoltbakKeyVerdict expected;
    } cases[] = {
        {"the right key behind nine homes that wrote under a wrong one", "dev-b", "对的", ZoltbakKeyVerdict::readable},
        {"the right key on a home that wrote under a wrong one", "dev-w", "对的", ZoltbakKeyVerdict::readable},
        {"a wrong key that only the wrong homes share", "dev-w", "错的", ZoltbakKeyVerdict::unreadable},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(verdictName(verdict(c.device, QString("kid"), QString(c.secret))), verdictName(c.expected))
            << c.name;

    // C's own blocks alone: nothing of another device to judge by.
    useFreshStorage();
    // The first writeBlocksOnA left the clock at 11:00; the new row needs an hour that is still to
    // pass.
    clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
    writeBlocksOnA("dev-c");
    EXPECT_STREQ(verdictName(verdict("dev-c", QString("kid"), QString("错的"))),
                 verdictName(ZoltbakKeyVerdict::nothingToRead));
    // Same storage and same wrong secret as above, but for dev-b the blocks of dev-c are another
    // device's, so they do refuse the key.
    EXPECT_STREQ(verdictName(verdict("dev-b", QString("kid"), QString("错的"))),
                 verdictName(ZoltbakKeyVerdict::unreadable));
}

// Each test runs once per value, and the value becomes the end of its name, so it may hold only
// letters, digits and underscores. A new kind of storage needs its own branch in SetUp,
// useFreshStorage and config: the first two treat whatever is not "webdav" as S3, while config
// treats whatever is not "s3" as WebDAV.
INSTANTIATE_TEST_SUITE_P(Remote, KeyCheckTest, ::testing::Values("webdav", "s3"),
                         [](const auto &info) { return info.param; });
