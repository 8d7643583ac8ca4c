/*
 * Checks that a download queued on a space while a reload is stuck listing the storage does not
 * end before that reload does. A wrapper around the WebDAV client, registered for the "webdav"
 * type, suspends its listings while a gate is set. The test closes the gate, starts the reload,
 * queues the download, then opens the gate and looks at the task and the notes. Gate and counter
 * are static because the creator builds the clients out of the test's reach.
 */
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "base/testing/wait.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

using namespace tavrio;
using base::test::wait;

namespace {

// The space's WebDAV storage with its listings held at a gate while one is set.
class GatedStorage final : public backup::ZoltbakStorageClientService
{
public:
    explicit GatedStorage(std::shared_ptr<backup::ZoltbakStorageClientService> inner) : _inner(std::move(inner)) {}
    static inline std::optional<QFuture<void>> gate;
    // Raised before the listing suspends and never lowered, so above zero means that one has
    // reached the gate, not that it is still there.
    static inline int held = 0;

    QCoro::Task<void> createFolder(QString path) override { co_await _inner->createFolder(path); }
    QCoro::Task<void> deleteFile(QString path) override { co_await _inner->deleteFile(path); }
    QCoro::Task<void> deleteFolder(QString path) override { co_await _inner->deleteFolder(path); }
    QCoro::Task<QList<backup::ZoltbakStorageFile>> listFiles(QString path) override
    {
        if (gate) {
            ++held;
            co_await *gate;
        }
        co_return co_await _inner->listFiles(path);
    }
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override
    {
        co_await _inner->downloadFile(remotePath, localPath);
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override
    {
        co_return co_await _inner->readFile(path);
    }
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override
    {
        co_await _inner->uploadFile(remotePath, localPath);
    }
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override { co_await _inner->writeFile(path, bytes); }

private:
    std::shared_ptr<backup::ZoltbakStorageClientService> _inner;
};

class HeldTransferTest : public test::TwoHomesQueueTest
{
protected:
    void TearDown() override
    {
        // Static state outlives the test, also when an ASSERT leaves it early with the gate set.
        GatedStorage::gate.reset();
        backup::ZoltbakStorageClientService::unregisterCreator(QStringLiteral("webdav"));
        test::TwoHomesQueueTest::TearDown();
    }
};

} // namespace

// 立即同步 while a reload holds the download: the task waits for it and then
// downloads itself, instead of reading 完成 at once having done nothing.
TEST_F(HeldTransferTest, ADownloadThatFindsAnotherRunningWaitsForItAndThenDownloads)
{
    if (!useWebDav())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // Registered before the homes are added, so that no client of theirs is built without the
    // gate.
    backup::ZoltbakStorageClientService::registerCreator(QStringLiteral("webdav"), [](const base::Json &settings) {
        return std::make_shared<GatedStorage>(backup::WebDAVStorageClient::fromSettings(settings));
    });
    addHomes(serverType, server);
    const QString first = createNote(a, QStringLiteral("重新加载前"));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);

    QPromise<void> open;
    open.start();
    GatedStorage::gate = open.future();
    GatedStorage::held = 0;
    // Not waited for here: the gate it stops at is opened further down in this same function.
    auto reload = ZoltbakServiceImpl::getInstance(b).reloadAllData();
    ASSERT_TRUE(driveUntil([] { return GatedStorage::held > 0; }));
    const QString later = createNote(a, QStringLiteral("重新加载时写的"));
    // The gate holds both homes, so an upload that listed a folder would be held here too.
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    bool doneWhileHeld = false;
    // Declared after the flag, so it is destroyed first and the connection ends before the
    // captured flag goes.
    QObject watching;
    QObject::connect(&SyncServiceImpl::getInstance(b), &SyncServiceImpl::taskChanged, &watching,
                     [&](const SyncTask &task) {
        if (task.status == SyncTaskStatus::completed && GatedStorage::gate)
            doneWhileHeld = true;
    });
    const QString id = wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::download));
    // Its pauses fired as they come: a task that did not wait would end now.
    driveUntil([] { return false; }, 1500);
    EXPECT_FALSE(doneWhileHeld);
    // Cleared before the promise finishes: a completion that follows then finds no gate and is not
    // counted as early.
    GatedStorage::gate.reset();
    open.finish();
    wait(std::move(reload));
    // A failed task may count as finished too, hence the status check after it.
    ASSERT_TRUE(driveUntil([&] { return wait(SyncServiceImpl::getInstance(b).getTask(id))->isFinished(); }));
    EXPECT_EQ(wait(SyncServiceImpl::getInstance(b).getTask(id))->status, SyncTaskStatus::completed);
    EXPECT_FALSE(doneWhileHeld) << "read as done while the reload held the download";
    EXPECT_EQ(noteTitle(b, first), QStringLiteral("重新加载前"));
    EXPECT_EQ(noteTitle(b, later), QStringLiteral("重新加载时写的"));
}
