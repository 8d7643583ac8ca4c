#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"
#include "base/testing/wait.h"

#include <QUrl>

using namespace tavrio;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

// A home synced through a storage whose proxy refuses pictures while it is full.
class FullStorageTest : public test::TwoHomesQueueTest, public ::testing::WithParamInterface<const char *>
{
protected:
    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

} // namespace

// A picture sent while the storage has no room: the sync's upload of it
// reads failed saying the storage is full and which picture; 重试 once
// there is room sends it.
TEST_P(FullStorageTest, APictureTheStorageHasNoRoomForReadsFailedNamingItAndGoesUpOnceThereIsRoom)
{
    const bool s3 = QByteArray(GetParam()) == "s3";
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    proxy = std::make_unique<backup::test::FaultyProxy>(upstream);
    ASSERT_TRUE(s3 ? useS3(proxy->url()) : useWebDav(proxy->url()));
    addHomes(serverType, server);
    proxy->setFault([s3](const Request &request) -> std::optional<Reply> {
        if (request.method != "PUT" || !QUrl::fromPercentEncoding(request.target).contains(u"/tavrio/public/assets/"))
            return std::nullopt;
        // What a full MinIO and a full WebDAV server answer.
        if (s3)
            return Reply{507,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>XMinioStorageFull</Code>"
                         "<Message>Storage backend has reached its minimum free drive threshold.</Message></Error>",
                         {{"Content-Type", "application/xml"}}};
        return Reply{507, "Insufficient Storage", {}};
    });

    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(900, 'f');
    const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("满了.png"), png));
    ASSERT_TRUE(made);
    // 立即同步: its file task sends every picture the storage does not hold.
    wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    const QString name = wait(ZoltFileServiceImpl::getInstance(a).queryFile(made->uuid))->name.value_or(QString());
    std::optional<SyncTask> upload;
    for (const SyncTask &task : tasks(a)) {
        if (task.type == SyncTaskType::file && task.operation != SyncOperation::download)
            upload = task;
    }
    ASSERT_TRUE(upload) << "the picture was never sent";
    EXPECT_EQ(upload->status, SyncTaskStatus::failed);
    EXPECT_TRUE(upload->errorMessage.value_or(QString()).startsWith(QStringLiteral("文件 ") + name
                                                                    + QStringLiteral(" 未能上传：存储空间已满（507")))
        << upload->errorMessage.value_or(QString()).toStdString();
    EXPECT_GT(proxy->faults(), 0);

    proxy->setFault({});
    auto &queue = SyncServiceImpl::getInstance(a);
    ASSERT_TRUE(wait(queue.retryTask(upload->taskId)));
    queue.startRunning();
    ASSERT_TRUE(driveUntil([&] { return wait(queue.getTask(upload->taskId))->isFinished(); }));
    EXPECT_EQ(wait(queue.getTask(upload->taskId))->status, SyncTaskStatus::completed);
    QStringList stored;
    for (const auto &entry : wait(storage->listFiles(QStringLiteral("tavrio/public/assets")))) {
        if (entry.path && !entry.path->endsWith(QStringLiteral(".sha256")))
            stored << *entry.path;
    }
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(wait(storage->readFile(stored.first())).value_or(QByteArray()), png);
}

// The storage full answers the listing of the pictures' folder too: 立即同步
// then asks each picture for its checksum and sends it, and the first one
// refused reads failed naming the picture and what the storage said, never
// the folder or the address (which can carry a password); once only the
// listing is refused, 重试 sends the picture.
TEST_P(FullStorageTest, ARefusedListingOfThePicturesNamesThePictureAndNoAddress)
{
    const bool s3 = QByteArray(GetParam()) == "s3";
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    // No round resends the picture meanwhile: what is sent here is the sync's.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.sync.realTimeInterval"), 3600);
    proxy = std::make_unique<backup::test::FaultyProxy>(upstream);
    ASSERT_TRUE(s3 ? useS3(proxy->url()) : useWebDav(proxy->url()));
    addHomes(serverType, server);
    const auto refuse = [s3](bool puts) {
        return [s3, puts](const Request &request) -> std::optional<Reply> {
            const QString target = QUrl::fromPercentEncoding(request.target);
            const bool listing = s3 ? request.method == "GET" && target.contains(u"prefix=tavrio/public/assets")
                                    : request.method == "PROPFIND" && request.headers.value("depth") == "1"
                                          && target.contains(u"/tavrio/public/assets");
            const bool put = puts && request.method == "PUT" && target.contains(u"/tavrio/public/assets/");
            if (!listing && !put)
                return std::nullopt;
            if (s3)
                return Reply{507,
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>XMinioStorageFull</Code>"
                             "<Message>Storage backend has reached its minimum free drive threshold.</Message>"
                             "</Error>",
                             {{"Content-Type", "application/xml"}}};
            return Reply{507, "Insufficient Storage", {}};
        };
    };
    proxy->setFault(refuse(true));

    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, 'l');
    const auto made = wait(ZoltWebAssetsFileManager(a).createFile(QStringLiteral("列不出.png"), png));
    ASSERT_TRUE(made);
    wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    const QString name = wait(ZoltFileServiceImpl::getInstance(a).queryFile(made->uuid))->name.value_or(QString());
    std::optional<SyncTask> upload;
    for (const SyncTask &task : tasks(a)) {
        if (task.type == SyncTaskType::file && task.operation != SyncOperation::download)
            upload = task;
    }
    ASSERT_TRUE(upload) << "the picture was never sent";
    EXPECT_EQ(upload->status, SyncTaskStatus::failed);
    const QString reason = upload->errorMessage.value_or(QString());
    EXPECT_TRUE(reason.startsWith(QStringLiteral("文件 ") + name + QStringLiteral(" 未能上传：存储空间已满（507")))
        << reason.toStdString();
    for (const char *address : {"tavrio/", "http", "URL", "127.0.0.1"})
        EXPECT_FALSE(reason.contains(QLatin1String(address))) << reason.toStdString();

    proxy->setFault(refuse(false));
    auto &queue = SyncServiceImpl::getInstance(a);
    ASSERT_TRUE(wait(queue.retryTask(upload->taskId)));
    queue.startRunning();
    ASSERT_TRUE(driveUntil([&] { return wait(queue.getTask(upload->taskId))->isFinished(); }));
    EXPECT_EQ(wait(queue.getTask(upload->taskId))->status, SyncTaskStatus::completed)
        << wait(queue.getTask(upload->taskId))->errorMessage.value_or(QString()).toStdString();
    const QString remote = QStringLiteral("tavrio/public/assets/") + name;
    EXPECT_EQ(wait(storage->readFile(remote)).value_or(QByteArray()), png);
    EXPECT_EQ(wait(ZoltFileServiceImpl::getInstance(a).queryFile(made->uuid))->url.value_or(QString()), remote);
}

INSTANTIATE_TEST_SUITE_P(Storages, FullStorageTest, ::testing::Values("webdav", "s3"),
                         [](const auto &info) { return std::string(info.param); });
