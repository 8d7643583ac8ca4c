#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_task_coverage.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "backup/tests/faulty_proxy.h"
#include "backup/tests/remote_peers.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

namespace {

class FailedSendSettledTest;

// A task A runs once the storage is back; `failedSync` is a 立即同步 that
// failed during the outage.
struct LaterTask
{
    const char *name;
    std::function<void(FailedSendSettledTest &, const QString &failedSend, const QString &failedSync)> run;
    // It uploads A's rows, and so settles the failed send.
    bool uploads;
};

class FailedSendSettledTest : public test::TwoHomesQueueTest, public ::testing::WithParamInterface<LaterTask>
{
public:
    // Runs A's queue until `taskId` has finished.
    void finish(const QString &taskId)
    {
        EXPECT_TRUE(driveUntil([&] {
            const auto task = wait(SyncServiceImpl::getInstance(a).getTask(taskId));
            return !task || task->isFinished();
        }));
    }
    void retry(const QString &taskId)
    {
        ASSERT_TRUE(wait(SyncServiceImpl::getInstance(a).retryTask(taskId)));
        finish(taskId);
    }
    std::optional<SyncTask> failedSend()
    {
        for (const SyncTask &task : tasks(a)) {
            if (isFailedSendRecord(task))
                return task;
        }
        return std::nullopt;
    }
    void runA(SyncOperation operation) { runTask(a, operation); }
    void fullSyncA()
    {
        const QStringList ids = wait(SyncServiceImpl::getInstance(a).fullSync());
        ASSERT_EQ(ids.size(), 2);
        for (const QString &id : ids)
            finish(id);
    }

    std::unique_ptr<backup::test::FaultyProxy> proxy;
};

void PrintTo(const LaterTask &task, std::ostream *out)
{
    *out << task.name;
}

} // namespace

// The storage is down when A saves an edit: the send reads failed with why
// and stays so through tasks that upload nothing. The first later task that
// uploads A's rows settles it, and the edit is then on the storage for B.
TEST_P(FailedSendSettledTest, AFailedSendStaysShownUntilALaterTaskUploadsItsRows)
{
    proxy = useWebDavThroughProxy();
    if (!proxy)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server);
    const QString note = createNote(a, QStringLiteral("初稿"));
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(b, note), QStringLiteral("初稿"));

    proxy->setFault([](const auto &) { return std::optional(backup::test::FaultyProxy::dropped()); });
    editNote(a, note, QStringLiteral("离线时改的"));
    ASSERT_TRUE(driveUntil([&] { return failedSend().has_value(); })) << "the send failed unseen";
    const SyncTask sync = runTask(a, SyncOperation::sync);
    ASSERT_EQ(sync.status, SyncTaskStatus::failed);
    // Nothing uploaded: the failure stands.
    runTask(a, SyncOperation::download);
    ASSERT_EQ(failedSend()->status, SyncTaskStatus::failed);
    EXPECT_FALSE(failedSend()->errorMessage.value_or(QString()).isEmpty());

    proxy->setFault({});
    ASSERT_EQ(runTask(a, SyncOperation::download).status, SyncTaskStatus::completed);
    ASSERT_EQ(failedSend()->status, SyncTaskStatus::failed) << "a download uploads nothing of A's";
    GetParam().run(*this, failedSend()->taskId, sync.taskId);
    const SyncTask after = *failedSend();
    ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed);
    if (GetParam().uploads) {
        EXPECT_EQ(after.status, SyncTaskStatus::completed) << after.toString().toStdString();
        EXPECT_FALSE(after.errorMessage) << after.toString().toStdString();
        EXPECT_EQ(noteTitle(b, note), QStringLiteral("离线时改的")) << "settled, yet the edit is not on the storage";
        // The message the outage kept back went too: B hears of the edit at its next read, not at A's next write.
        EXPECT_TRUE(driveUntil([&] { return !ZoltbakServiceImpl::getInstance(a).hasUnsentMessages(); }))
            << "the edit's message is still queued on A";
    } else {
        EXPECT_EQ(after.status, SyncTaskStatus::failed);
        EXPECT_FALSE(after.errorMessage.value_or(QString()).isEmpty());
        EXPECT_EQ(noteTitle(b, note), QStringLiteral("初稿"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    LaterTasks, FailedSendSettledTest,
    ::testing::Values(
        LaterTask{"SyncNow",
                  [](FailedSendSettledTest &t, const QString &, const QString &) { t.runA(SyncOperation::sync); },
                  true},
        LaterTask{"RetryOfTheSend",
                  [](FailedSendSettledTest &t, const QString &send, const QString &) { t.retry(send); }, true},
        LaterTask{"RetryOfAFailedSyncNow",
                  [](FailedSendSettledTest &t, const QString &, const QString &sync) { t.retry(sync); }, true},
        LaterTask{"TimedRound",
                  [](FailedSendSettledTest &t, const QString &, const QString &) { t.runA(SyncOperation::syncTimer); },
                  true},
        LaterTask{"SyncOfTheStart", [](FailedSendSettledTest &t, const QString &, const QString &) { t.fullSyncA(); },
                  true},
        LaterTask{"Reload",
                  [](FailedSendSettledTest &t, const QString &, const QString &) { t.runA(SyncOperation::reload); },
                  false}),
    [](const auto &info) { return std::string(info.param.name); });
