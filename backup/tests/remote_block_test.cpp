/*
 * Sends block data from one device to another through a running WebDAV or S3 server, with the test
 * parameter naming the backend. A fresh folder or bucket is made for each test and described as a
 * JSON settings string, which both device configurations share. One service then adds and uploads
 * rows, and a second one, with its own local folder, downloads them. A missing server program
 * yields empty settings, and the test is skipped.
 */
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

// The space settings of one backend, or empty when its server is missing.
QString remoteSettings(const std::string &kind)
{
    if (kind == "webdav") {
        auto *peer = WebDavPeer::instance();
        if (!peer)
            return {};
        // A new folder per call keeps the blocks of one test out of the listings of another.
        const QString root = uniqueName("blocks");
        WebDAVStorageClient top(peer->server->baseUrl(), QString("u"), QString("p"));
        wait(top.createFolder(root));
        // The user name and password must match those WebDavPeer passes to the server when it
        // starts it.
        const base::Json settings = {
            {"url", base::toStd(QString(peer->server->baseUrl() + u'/' + root))}, {"username", "u"}, {"password", "p"}};
        return base::fromStd(settings.dump());
    }
    auto *peer = S3Peer::instance();
    if (!peer)
        return {};
    const QString bucket = uniqueName("blocks");
    // This client only makes the bucket, which has to be there before the services use it; they
    // get the same endpoint and keys through the settings.
    MinioStorageClient maker(peer->endpoint(), "test", "test", bucket, std::nullopt);
    wait(maker.s3().createBucket());
    const base::Json settings = {{"endpoint", base::toStd(peer->endpoint())}, {"accessKey", "test"},
                                 {"secretKey", "test"}, {"bucket", base::toStd(bucket)}};
    return base::fromStd(settings.dump());
}

class RemoteBlockTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ZoltbakBlockIndexesService::resetForTesting();
        settings = remoteSettings(GetParam());
        // Skipping returns from SetUp at once, so the configurations below stay unset and the test
        // body does not run.
        if (settings.isEmpty())
            GTEST_SKIP() << GetParam() << " server program is not installed";
        clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
        // The pairs hold pointers, so assigning through the copied pair still fills the fixture's
        // own members. Each device gets a local folder named after its id.
        for (auto [config, id] : {std::pair{&configA, "dev-a"}, std::pair{&configB, "dev-b"}}) {
            *config = fileConfig(id, dir.filePath(id), dir.filePath("unused"), &clock, std::make_shared<RecordingLogger>());
            // The parameter "s3" selects the storage type "minio"; the other value, "webdav", is
            // passed on under its own name.
            config->storageType = QString::fromStdString(GetParam() == "s3" ? "minio" : "webdav");
            config->storageConfig = settings;
        }
    }
    // GoogleTest calls this after a skipped SetUp too, so the reset there is matched in either
    // case.
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    QString settings;
    ZoltbakConfig configA, configB;
};

} // namespace

TEST_P(RemoteBlockTest, blocksTravelBetweenTwoDevices)
{
    QList<ZoltbakDataLine> lines;
    // One arg() call replaces both %1 marks: i = 7 gives {"uuid":"row-7","n":7}. The rows run from
    // row-0 to row-1199, which is why lines[1199] is the last one looked for below.
    for (int i = 0; i < 1200; ++i)
        lines.append({std::nullopt, QString(R"({"uuid":"row-%1","n":%1})").arg(i)});
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(lines));
    // Added at 9:30 and uploaded at 11:00, so the hour the rows were added in is over when the
    // upload runs.
    clock.setMs(localMs(clock, 2024, 5, 6, 11, 0));
    wait(a.uploadBlockData(false));

    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    EXPECT_EQ(receiver->lines().size(), 1200);
    EXPECT_TRUE(receiver->lines().contains(lines[1199].line));
    EXPECT_EQ(receiver->ends, 1);
    auto *loggerB = static_cast<RecordingLogger *>(configB.logger.get());
    EXPECT_TRUE(loggerB->errors.isEmpty()) << loggerB->errors.join('\n').toStdString();

    // Nothing new remotely: nothing is handed over again.
    auto again = std::make_shared<RecordingReceiver>();
    // The same service is asked again with a new receiver, whose end count stays at 0 where the
    // first pass brought it to 1.
    wait(b.downloadAllData({again}));
    EXPECT_EQ(again->ends, 0);
}

// The parameter doubles as the test name's suffix, so a new value may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Remote, RemoteBlockTest, ::testing::Values("webdav", "s3"),
                         [](const auto &info) { return info.param; });
