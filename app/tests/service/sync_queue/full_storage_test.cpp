#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"
#include "base/testing/wait.h"

#include <QUrl>

#include <tuple>

using namespace tavrio;
using base::test::wait;

namespace {

using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

// What sends the refused pictures once the storage takes them: 重试 on the
// failed upload, or the sync's rounds with nothing pressed.
enum class Mend { retry, rounds };

// A home synced through a storage whose proxy refuses pictures while it is full.
class FullStorageTest : public test::TwoHomesQueueTest,
                        public ::testing::WithParamInterface<std::tuple<const char *, Mend>>
{
protected:
    bool s3() const { return QByteArray(std::get<0>(GetParam())) == "s3"; }
    Mend mend() const { return std::get<1>(GetParam()); }
    // The sync's upload of every file, the latest.
    std::optional<SyncTask> everyFileUpload()
    {
        for (const SyncTask &task : tasks(a)) {
            if (task.type == SyncTaskType::file && task.operation != SyncOperation::download
                && task.targetUuids.isEmpty())
                return task;
        }
        return std::nullopt;
    }
    // Mends as the test says; true once the upload of every file reads done.
    bool mendUpload(const SyncTask &upload)
    {
        auto &queue = SyncServiceImpl::getInstance(a);
        if (mend() == Mend::retry) {
            if (!wait(queue.retryTask(upload.taskId)))
                return false;
            queue.startRunning();
        }
        return driveUntil([&] { return wait(queue.getTask(upload.taskId))->status == SyncTaskStatus::completed; });
    }
    int failedRows()
    {
        int failed = 0;
        for (const SyncTask &task : tasks(a))
            failed += task.status == SyncTaskStatus::failed ? 1 : 0;
        return failed;
    }

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

} // namespace

// A picture sent while the storage has no room: the sync's upload of it
// reads failed saying the storage is full and which picture, and so does
// the paste's own upload; once there is room, 重试 sends it, or the rounds
// do with nothing pressed, and both failures settle.
TEST_P(FullStorageTest, APictureTheStorageHasNoRoomForReadsFailedNamingItAndGoesUpOnceThereIsRoom)
{
    const bool s3 = this->s3();
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    // Only 重试 may send it there: no round comes meanwhile.
    if (mend() == Mend::retry)
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.sync.realTimeInterval"), 3600);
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
    const QString full = QStringLiteral("文件 ") + name + QStringLiteral(" 未能上传：存储空间已满（507");
    const std::optional<SyncTask> upload = everyFileUpload();
    ASSERT_TRUE(upload) << "the picture was never sent";
    EXPECT_EQ(upload->status, SyncTaskStatus::failed);
    EXPECT_TRUE(upload->errorMessage.value_or(QString()).startsWith(full))
        << upload->errorMessage.value_or(QString()).toStdString();
    std::optional<SyncTask> pasted;
    for (const SyncTask &task : tasks(a)) {
        if (task.type == SyncTaskType::file && task.targetUuids == QStringList{made->uuid})
            pasted = task;
    }
    ASSERT_TRUE(pasted) << "the paste's refused upload left no row";
    EXPECT_EQ(pasted->status, SyncTaskStatus::failed);
    EXPECT_TRUE(pasted->errorMessage.value_or(QString()).startsWith(full))
        << pasted->errorMessage.value_or(QString()).toStdString();
    EXPECT_GT(proxy->faults(), 0);

    proxy->setFault({});
    ASSERT_TRUE(mendUpload(*upload)) << "the upload of every file never settled";
    EXPECT_EQ(failedRows(), 0);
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
// the folder or the address (which can carry a password); the others wait
// behind it. Once only the listing is refused, 重试 sends both pictures, or
// the rounds do, the one left behind too.
TEST_P(FullStorageTest, ARefusedListingOfThePicturesNamesThePictureAndNoAddress)
{
    const bool s3 = this->s3();
    const QString upstream = s3 ? s3Endpoint() : webDavServer();
    if (upstream.isEmpty())
        GTEST_SKIP() << (s3 ? "moto_server" : "rclone") << " is not installed: no storage to test against";
    // No round resends a picture meanwhile: what is sent here is the sync's.
    if (mend() == Mend::retry)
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

    // Pasted with their uploads not started: only the sync sends them.
    const auto held = [](const QString &, const QString &) {};
    QHash<QString, QByteArray> pictures;
    for (const char fill : {'l', 'm'}) {
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, fill);
        const auto made = wait(ZoltWebAssetsFileManager(a, ZoltFileServiceImpl::getInstance(a), held)
                                   .createFile(QStringLiteral("列不出.png"), png));
        ASSERT_TRUE(made);
        pictures.insert(wait(ZoltFileServiceImpl::getInstance(a).queryFile(made->uuid))->name.value_or(QString()), png);
    }
    wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(a).getPendingTasks()).isEmpty(); }));
    const std::optional<SyncTask> upload = everyFileUpload();
    ASSERT_TRUE(upload) << "the pictures were never sent";
    EXPECT_EQ(upload->status, SyncTaskStatus::failed);
    const QString reason = upload->errorMessage.value_or(QString());
    const QString first = reason.section(u' ', 1, 1);
    EXPECT_TRUE(pictures.contains(first)
                && reason.startsWith(QStringLiteral("文件 ") + first + QStringLiteral(" 未能上传：存储空间已满（507")))
        << reason.toStdString();
    for (const char *address : {"tavrio/", "http", "URL", "127.0.0.1"})
        EXPECT_FALSE(reason.contains(QLatin1String(address))) << reason.toStdString();

    proxy->setFault(refuse(false));
    ASSERT_TRUE(mendUpload(*upload)) << "the upload of every file never settled: "
                                     << wait(SyncServiceImpl::getInstance(a).getTask(upload->taskId))
                                            ->errorMessage.value_or(QString())
                                            .toStdString();
    EXPECT_EQ(failedRows(), 0);
    for (const auto &record : wait(ZoltFileServiceImpl::getInstance(a).queryAllFiles())) {
        const QString remote = QStringLiteral("tavrio/public/assets/") + record.name.value_or(QString());
        EXPECT_EQ(wait(storage->readFile(remote)).value_or(QByteArray()),
                  pictures.value(record.name.value_or(QString())))
            << remote.toStdString();
        EXPECT_EQ(record.url.value_or(QString()), remote);
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, FullStorageTest,
                         ::testing::Combine(::testing::Values("webdav", "s3"),
                                            ::testing::Values(Mend::retry, Mend::rounds)),
                         [](const auto &info) {
    return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) == Mend::retry ? "Retry" : "Rounds");
});
