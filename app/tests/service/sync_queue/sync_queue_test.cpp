/*
 * Tests the sync queue of a space against the fake bridge, together with the stored form of its
 * tasks, the notifier, the list refresh and the helpers that queue work. Tasks enter through the
 * service, or through SyncTaskDao when a test needs a state the service would not leave behind. A
 * run is then driven by runQueue or driveUntil, and the result is read from three sides: the calls
 * on the bridge, the row in the table and the events. Time stands still unless a test moves it, so
 * tests that depend on the order of tasks advance the clock between them.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/data_sync_refresh_mixin.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_task_row.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/tests/service/sync_queue/sync_queue_fixture.h"
#include "base/error.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/sync_task_dao.h"
#include "local_store/src/services/local_zolt_file_info_service.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>

using namespace tavrio;
using base::test::wait;
using tavrio::test::SyncQueueTest;

namespace {

// Looks the instance up at each use instead of keeping a reference, so after a reset the same call
// reaches the new service.
SyncServiceImpl &queue(const QString &id = QStringLiteral("sq"))
{
    return SyncServiceImpl::getInstance(id);
}

SyncTask makeTask(SyncTaskType type, SyncOperation operation, QStringList targets = {})
{
    SyncTask task;
    task.taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.type = type;
    task.operation = operation;
    task.targetUuids = std::move(targets);
    // Both times come from the pinned clock, so two tasks made without moving it are equally old
    // and have no order between them.
    task.createdAt = base::DateTime::now(base::Clock::current());
    task.updatedAt = task.createdAt;
    return task;
}

} // namespace

TEST(SyncTaskRow, StoredFormRoundTrips)
{
    struct Case
    {
        QStringList targets;
        QString stored;
    };
    // No target is stored as "[]", while targets are quoted and joined by commas without brackets:
    // a1 and b2 become "a1","b2". Reading must accept both shapes.
    const QList<Case> cases = {
        {{}, "[]"},
        {{"a1"}, R"("a1")"},
        {{"a1", "b2"}, R"("a1","b2")"},
    };
    for (const Case &c : cases) {
        SyncTask task;
        task.taskId = "t";
        task.targetUuids = c.targets;
        task.deletable = false;
        task.dataType = DataType::docGroup;
        const local_store::SyncTask row = toSyncTaskRow(task);
        EXPECT_EQ(row.targetUuids, c.stored);
        EXPECT_EQ(row.maxRetryCount, 0) << "written for every task, so the column default never applies";
        const SyncTask back = fromSyncTaskRow(row);
        EXPECT_EQ(back.targetUuids, c.targets);
        EXPECT_FALSE(back.deletable);
        EXPECT_EQ(back.dataType, DataType::docGroup);
    }
    // A bare row stands for what an unexpected table may hold: an unknown data type reads as
    // `other`, and an unset deletable as yes.
    local_store::SyncTask odd;
    odd.dataType = QStringLiteral("nonsense");
    EXPECT_EQ(fromSyncTaskRow(odd).dataType, DataType::other);
    EXPECT_TRUE(fromSyncTaskRow(odd).deletable) << "a null deletable column counts as 1";
}

TEST_F(SyncQueueTest, SpaceWithoutStorageGetsNoTasksNorTimer)
{
    addSpace("bare", false);
    auto &bare = queue("bare");
    // Without storage the calls answer with an empty id or an empty list rather than an error, and
    // they leave no row behind, as the table and the stats show.
    EXPECT_EQ(wait(bare.syncData(SyncOperation::sync)), "");
    EXPECT_TRUE(wait(bare.fullSync()).isEmpty());
    EXPECT_TRUE(wait(bare.reload()).isEmpty());
    EXPECT_EQ(wait(bare.syncFiles({"f1"})), "");
    EXPECT_EQ(wait(bare.syncCachedData()), "");
    EXPECT_TRUE(wait(bare.getAllTasks()).isEmpty());
    wait(bare.startSyncTimer());
    EXPECT_FALSE(bare.hasSyncTimer());
    EXPECT_TRUE(printedLine("🔄 [SyncService] 未配置同步服务，不启动定时器"));
    const SyncTaskStats stats = wait(bare.getTaskStats());
    EXPECT_EQ(stats.toString(),
              "SyncTaskStats(total: 0, pending: 0, running: 0, completed: 0, failed: 0, cancelled: 0)");
}

// After the rows, the files the storage does not hold yet go too: a picture
// made before sync was set up reaches the other devices.
TEST_F(SyncQueueTest, FullSyncRunsUploadThenDownloadThenTheFilesAndReportsEachStep)
{
    const QStringList ids = wait(queue().fullSync());
    // fullSync returns the ids of the upload and the download. The file task is queued after them,
    // so its id is not in the list although three tasks run.
    ASSERT_EQ(ids.size(), 2);
    // A call is recorded when it begins, so three calls alone do not mean the third has ended;
    // isRunning must be false as well.
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() == 3 && !queue().isRunning(); }));
    EXPECT_EQ(bridge->calls, (QStringList{"upload:ended", "download", "uploadFiles"}));
    for (const QString &id : ids)
        EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::completed);
    EXPECT_TRUE(queue().hasSyncTimer()) << "every syncData starts the scheduled timer";

    // Per task: added, running, completed; after each, the queue-wide counts.
    for (const QString &id : ids) {
        QStringList steps;
        // Picks out the events of this one task. The queue-wide completed events carry no task and
        // are counted separately below.
        for (const auto &e : events)
            if (e.task && e.task->taskId == id)
                steps << syncEventTypeName(e.type) + ":" + syncTaskStatusName(e.task->status);
        EXPECT_EQ(steps, (QStringList{"taskChanged:pending", "taskChanged:running", "taskChanged:completed"}));
    }
    QList<int> completedCounts;
    for (const auto &e : events)
        if (e.type == SyncEventType::completed) {
            EXPECT_FALSE(e.task);
            completedCounts << e.completedTasks;
        }
    // The count grows by one with each finished task, the file task being the third.
    EXPECT_EQ(completedCounts, (QList<int>{1, 2, 3}));
    const SyncStateEvent &last = events.last();
    EXPECT_EQ(last.type, SyncEventType::completed);
    EXPECT_EQ(last.totalTasks, 3);
    const auto all = wait(queue().getAllTasks());
    ASSERT_EQ(all.size(), 3);
    // Found by its type, since fullSync gave no id for it.
    const auto files = std::find_if(all.begin(), all.end(),
                                    [](const SyncTask &t) { return t.type == SyncTaskType::file; });
    ASSERT_NE(files, all.end());
    EXPECT_EQ(files->operation, SyncOperation::upload);
    // Empty targets mean no particular files: the bridge gets one uploadFiles call and decides
    // itself what the storage lacks.
    EXPECT_TRUE(files->targetUuids.isEmpty());
    EXPECT_EQ(files->status, SyncTaskStatus::completed);
    EXPECT_EQ(last.failedTasks, 0);
    EXPECT_EQ(events.first().currentType, SyncTaskType::data);
}

TEST_F(SyncQueueTest, EachTaskDoesTheWorkOfItsTypeAndOperation)
{
    struct Case
    {
        SyncTaskType type;
        SyncOperation operation;
        QStringList targets;
        QStringList calls;
        SyncTaskStatus status;
        QString error;
    };
    using T = SyncTaskType;
    using O = SyncOperation;
    using S = SyncTaskStatus;
    // The expected calls show how operations differ. A sync uploads ended hours and then
    // downloads, an import takes the current hour too. File uploads go one call per uuid, while a
    // download sends its uuids in one call. File downloads and reloads without targets complete
    // without touching the bridge, and a message without text fails before reaching it.
    const QList<Case> cases = {
        {T::data, O::upload, {}, {"upload:ended"}, S::completed, {}},
        {T::data, O::download, {}, {"download"}, S::completed, {}},
        {T::data, O::sync, {}, {"upload:ended", "download"}, S::completed, {}},
        {T::data, O::syncImport, {}, {"upload:all", "download"}, S::completed, {}},
        {T::data, O::reload, {}, {"reload"}, S::completed, {}},
        {T::file, O::upload, {}, {"uploadFiles"}, S::completed, {}},
        {T::file, O::upload, {"f1", "f2"}, {"uploadFile:f1", "uploadFile:f2"}, S::completed, {}},
        {T::file, O::download, {}, {}, S::completed, {}},
        {T::file, O::download, {"f1", "f2"}, {"downloadFiles:f1,f2"}, S::completed, {}},
        {T::file, O::syncImport, {}, {"uploadFiles"}, S::completed, {}},
        {T::file, O::reload, {}, {}, S::completed, {}},
        {T::message, O::sync, {"hello"}, {"message:hello"}, S::completed, {}},
        {T::message, O::sync, {}, {}, S::failed, "Message content is required"},
    };
    for (const Case &c : cases) {
        // The bridge collects calls over its whole life, so the list is emptied for each case.
        bridge->calls.clear();
        const QString id = wait(queue().addTask(makeTask(c.type, c.operation, c.targets)));
        runQueue(spaceId);
        const auto stored = wait(queue().getTask(id));
        ASSERT_TRUE(stored);
        const QString label = syncTaskTypeName(c.type) + "/" + syncOperationName(c.operation) + "/"
                              + c.targets.join(',');
        EXPECT_EQ(bridge->calls, c.calls) << label.toStdString();
        EXPECT_EQ(stored->status, c.status) << label.toStdString();
        EXPECT_EQ(stored->errorMessage.value_or(QString()), c.error) << label.toStdString();
        // A failed task gets its end time too, not just a completed one.
        EXPECT_EQ(stored->completedAt.has_value(), true) << label.toStdString();
    }
}

// A timed round that succeeded leaves the table; one that failed stays with
// its reason, replaces the failed round before it, and goes when a later
// round succeeds.
TEST_F(SyncQueueTest, TimerTasksLeaveTheTableOnceARoundSucceeds)
{
    // Runs one timed round to its end and returns its id. The events are cleared first, so the
    // last one belongs to this round.
    const auto timerRound = [&](bool fail) {
        events.clear();
        // Failing the download lets the upload of the same round succeed first, so the round fails
        // halfway.
        bridge->failing = fail ? QSet<QString>{"download"} : QSet<QString>{};
        const QString id = wait(queue().addTask(makeTask(SyncTaskType::data, SyncOperation::syncTimer)));
        runQueue(spaceId);
        EXPECT_FALSE(events.isEmpty());
        if (!events.isEmpty())
            EXPECT_EQ(events.last().type, fail ? SyncEventType::failed : SyncEventType::completed) << "fail=" << fail;
        return id;
    };
    // The id is no longer found: a successful timed round leaves no row.
    EXPECT_FALSE(wait(queue().getTask(timerRound(false))));
    const QString first = timerRound(true);
    const QString second = timerRound(true);
    EXPECT_FALSE(wait(queue().getTask(first))) << "replaced by the round that failed after it";
    const auto kept = wait(queue().getTask(second));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, SyncTaskStatus::failed);
    EXPECT_FALSE(kept->errorMessage.value_or(QString()).isEmpty());
    timerRound(false);
    EXPECT_TRUE(wait(queue().getAllTasks()).isEmpty()) << "the round that succeeded settled the failed one";
    // Four rounds of two calls each. The failed rounds list their download too, because the bridge
    // records a call before it throws.
    EXPECT_EQ(bridge->calls, (QStringList{"upload:all", "download", "upload:all", "download", "upload:all", "download",
                                          "upload:all", "download"}));
}

TEST_F(SyncQueueTest, AFailedTaskIsLoggedAndReportedAndTheRunGoesOn)
{
    bridge->failing = {"reload"};
    const QString failing = wait(queue().addTask(makeTask(SyncTaskType::data, SyncOperation::reload)));
    // One millisecond makes the second task the younger one, so the failing task runs first and
    // the run has something left to go on with.
    clock.advanceMs(1);
    const QString next = wait(queue().addTask(makeTask(SyncTaskType::data, SyncOperation::download)));
    runQueue(spaceId);
    const auto failed = wait(queue().getTask(failing));
    EXPECT_EQ(failed->status, SyncTaskStatus::failed);
    EXPECT_EQ(failed->errorMessage, "bridge refused reload");
    EXPECT_EQ(wait(queue().getTask(next))->status, SyncTaskStatus::completed);

    const auto failedEvent = std::find_if(events.begin(), events.end(),
                                          [](const SyncStateEvent &e) { return e.type == SyncEventType::failed; });
    ASSERT_NE(failedEvent, events.end());
    // The same reason must reach three places: the task's row, the event's extra map and the
    // space's log.
    EXPECT_EQ(failedEvent->task->taskId, failing);
    EXPECT_EQ(failedEvent->extra->value("errorMessage", ""), "bridge refused reload");
    EXPECT_EQ(failedEvent->failedTasks, 1);
    // The total counts the task still waiting, so one failure out of two is reported while the run
    // goes on.
    EXPECT_EQ(failedEvent->totalTasks, 2);

    const auto logs = wait(LogServiceImpl::getInstance(spaceId).queryLogs(std::nullopt, 10));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].message.startsWith("同步任务失败: bridge refused reload"));
    EXPECT_EQ(logs[0].module, "SyncService");
}

// One process owns a space: a row still running when a run starts was cut
// off by a quit or a crash, however recently it moved.
TEST_F(SyncQueueTest, EveryTaskLeftRunningRunsAgainWhateverItsAge)
{
    // The rows are written straight to the table, because a running row with no run behind it is
    // what an ended process leaves.
    auto &dao = local_store::SyncTaskDao::getInstance(databasePath(spaceId));
    // Just now, one second under five minutes and one millisecond over it: an age limit at five
    // minutes would treat the last differently from the others.
    const QList<qint64> ages = {0, 299000, 300001};
    QStringList ids;
    const qint64 now = clock.nowMs();
    for (const qint64 age : ages) {
        SyncTask task = makeTask(SyncTaskType::data, SyncOperation::download);
        task.status = SyncTaskStatus::running;
        ids << task.taskId;
        auto row = toSyncTaskRow(task);
        // Set on the row after the conversion, since makeTask stamps the task with the current
        // time.
        row.updatedAt = now - age;
        wait(dao.insert(row));
    }
    // Three rows say running, yet the answer is no: it tells whether work is going on, not what
    // the rows claim.
    EXPECT_FALSE(wait(queue().hasRunningTasks())) << "nothing runs before the runner starts";
    runQueue(spaceId);
    for (int i = 0; i < ages.size(); ++i) {
        EXPECT_EQ(wait(queue().getTask(ids[i]))->status, SyncTaskStatus::completed) << ages[i];
        EXPECT_TRUE(printedLine("🔄 [SyncService] 恢复中断的任务: taskId=" + ids[i])) << ages[i];
    }
    // One call for each row, so none of the three is passed over or run twice.
    EXPECT_EQ(bridge->calls, (QStringList{"download", "download", "download"}));
}

TEST_F(SyncQueueTest, ATaskCaughtRunningByACrashRunsAgainInTheNextProcess)
{
    test::QueueGate stuck;
    bridge->gate = &stuck;
    const QString id = wait(queue().syncData(SyncOperation::download));
    // Once a call is held at the gate, the task's row is already marked as running.
    ASSERT_TRUE(driveUntil([&] { return bridge->inFlight == 1; }));
    EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::running);
    EXPECT_TRUE(wait(queue().hasRunningTasks()));

    // Shared with the handler, which stays connected to the service being abandoned. The
    // connection has to be made before the reset, because afterwards queue() returns another
    // instance.
    auto abandonedRunEnded = std::make_shared<bool>(false);
    QObject::connect(&queue(), &SyncServiceImpl::stateChanged, [abandonedRunEnded](const SyncQueueState &state) {
        *abandonedRunEnded = std::holds_alternative<SyncQueueIdle>(state);
    });
    // The process ends here: only the row is left, still running.
    SyncServiceImpl::resetForTesting();
    // The new bridge has no gate, so the next run passes freely, and its list of calls starts
    // empty: the one download found in it later belongs to the new run alone.
    bridge = std::make_shared<test::FakeBridge>();

    clock.advanceMs(1000);
    EXPECT_FALSE(wait(queue().hasRunningTasks())) << "the row left behind is no work going on";
    runQueue(spaceId);
    EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::completed);
    EXPECT_EQ(bridge->calls, QStringList{"download"});
    // The run cut off above winds down instead of staying parked past the test.
    stuck.release();
    EXPECT_TRUE(driveUntil([&] { return *abandonedRunEnded; }));
}

TEST_F(SyncQueueTest, OneRunnerAtATimeTakesTasksOldestFirst)
{
    test::QueueGate gate;
    bridge->gate = &gate;
    QStringList ids;
    // The tasks are one millisecond apart, so their age gives the order reload, download, upload,
    // which the list of calls must repeat.
    for (SyncOperation op : {SyncOperation::reload, SyncOperation::download, SyncOperation::upload}) {
        ids << wait(queue().syncData(op));
        clock.advanceMs(1);
    }
    // A second explicit run waits for the lock instead of running beside the first.
    auto extra = queue().executePendingTasks();
    ASSERT_TRUE(driveUntil([&] { return bridge->inFlight == 1; }));
    // Twenty turns of the event loop give the second run the chance to reach the bridge if nothing
    // held it back; the highest count must still be 1.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(bridge->maxInFlight, 1);
    EXPECT_TRUE(queue().isRunning());
    EXPECT_TRUE(std::holds_alternative<SyncQueueRunning>(queue().state()));
    EXPECT_EQ(std::get<SyncQueueRunning>(queue().state()).task.taskId, ids[0]);
    // Three tasks were queued and one is running, so two are pending: a running task does not
    // count as pending.
    EXPECT_EQ(wait(queue().getPendingTasks()).size(), 2);

    gate.release();
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() == 3 && !queue().isRunning(); }));
    // Three calls for three tasks: the extra run found nothing left to do again.
    EXPECT_EQ(bridge->calls, (QStringList{"reload", "download", "upload:ended"}));
    EXPECT_EQ(bridge->maxInFlight, 1);
    EXPECT_TRUE(std::holds_alternative<SyncQueueIdle>(queue().state()));
    for (const QString &id : ids)
        EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::completed);
}

TEST_F(SyncQueueTest, ARunGoesOnWhenTheTaskRepositoriesAreResetUnderIt)
{
    test::QueueGate gate;
    bridge->gate = &gate;
    const QString first = wait(queue().syncData(SyncOperation::upload));
    clock.advanceMs(1);
    const QString second = wait(queue().syncData(SyncOperation::download));
    // The first task is held inside the bridge, so the reset below happens in the middle of a run,
    // with one result still to be written and one task still to be taken.
    ASSERT_TRUE(driveUntil([&] { return bridge->inFlight == 1; }));

    // The run must not hold on to the repository it started with.
    local_store::SyncTaskDao::resetForTesting();
    gate.release();
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() == 2 && !queue().isRunning(); }));
    EXPECT_EQ(bridge->calls, (QStringList{"upload:ended", "download"}));
    // Read through a repository made after the reset, so the results really were written to the
    // table.
    for (const QString &id : {first, second})
        EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::completed);
}

TEST_F(SyncQueueTest, RetryFollowsTheLimitAndCountsUp)
{
    auto &dao = local_store::SyncTaskDao::getInstance(databasePath(spaceId));
    struct Case
    {
        SyncTaskStatus status;
        int maxRetry;
        int retries;
        bool accepted;
    };
    // With a limit of 3, a task tried 3 times is refused and one tried twice is accepted. A limit
    // of 0 means none, so even 50 retries allow another. Only failed tasks in this table are
    // accepted; completed and pending ones are refused whatever the limit.
    const QList<Case> cases = {
        {SyncTaskStatus::failed, 3, 3, false},  {SyncTaskStatus::failed, 3, 2, true},
        {SyncTaskStatus::failed, 0, 50, true},  {SyncTaskStatus::completed, 0, 0, false},
        {SyncTaskStatus::pending, 0, 0, false},
    };
    for (const Case &c : cases) {
        SyncTask task = makeTask(SyncTaskType::data, SyncOperation::download);
        task.status = c.status;
        task.maxRetryCount = c.maxRetry;
        task.retryCount = c.retries;
        task.errorMessage = "boom";
        wait(dao.insert(toSyncTaskRow(task)));
        EXPECT_EQ(wait(queue().retryTask(task.taskId)), c.accepted) << c.maxRetry << "/" << c.retries;
        const auto stored = wait(queue().getTask(task.taskId));
        if (c.accepted) {
            // An accepted retry is counted at once, from 2 to 3 or from 50 to 51, and the old
            // reason is cleared.
            EXPECT_EQ(stored->retryCount, c.retries + 1);
            EXPECT_FALSE(stored->errorMessage);
        } else {
            // A refused retry must leave the row as it was.
            EXPECT_EQ(stored->retryCount, c.retries);
            EXPECT_EQ(stored->status, c.status);
        }
        // Runs whatever the case left waiting, so no task is carried into the next one.
        runQueue(spaceId);
    }
    const QStringList lines = printed();
    // The task id is random, so the line is matched by its start and by its end; the case refused
    // at 3 of 3 prints it.
    const bool limitPrinted = std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith("🔄 [SyncService] 任务已达到最大重试次数: taskId=") && line.endsWith(", retryCount=3");
    });
    EXPECT_TRUE(limitPrinted);
    // An unknown id is answered with false rather than an exception.
    EXPECT_EQ(wait(queue().retryTask("missing")), false);
}

TEST_F(SyncQueueTest, CancelledPendingTaskNeverRuns)
{
    const QString done = wait(queue().addTask(makeTask(SyncTaskType::data, SyncOperation::reload)));
    runQueue(spaceId);
    bridge->calls.clear();
    EXPECT_FALSE(wait(queue().cancelTask(done))) << "a finished task stays as it is";

    const QString pending = wait(queue().addTask(makeTask(SyncTaskType::data, SyncOperation::download)));
    // Drops the events from adding the task, so the single event left must come from the
    // cancelling.
    events.clear();
    EXPECT_TRUE(wait(queue().cancelTask(pending)));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].type, SyncEventType::cancelled);
    EXPECT_EQ(events[0].task->status, SyncTaskStatus::cancelled);
    // The cancelled event carries a total of 0, although the cancelled row itself stays in the
    // table; its counts are not those of the queue.
    EXPECT_EQ(events[0].totalTasks, 0);
    runQueue(spaceId);
    EXPECT_TRUE(bridge->calls.isEmpty());
    const auto stored = wait(queue().getTask(pending));
    EXPECT_EQ(stored->status, SyncTaskStatus::cancelled);
    // Cancelling ends a task, so it sets the end time as a run would.
    EXPECT_TRUE(stored->completedAt);
}

// A failed task is settled by a later task that did all of its work, and
// only then: the status then shows no failure whose work is done, and keeps
// every other one with its reason.
TEST_F(SyncQueueTest, ASucceedingTaskSettlesTheFailuresWhoseWorkItDid)
{
    auto &dao = local_store::SyncTaskDao::getInstance(databasePath(spaceId));
    struct Failed
    {
        SyncTaskType type;
        SyncOperation operation;
        QStringList targets;
        std::optional<DataType> dataType;
    };
    // A data upload that names its data type stands for the failed sending of one row. The same
    // upload without a type is an ordinary one, and the two are treated differently below.
    const Failed sendOfANote{SyncTaskType::data, SyncOperation::upload, {}, DataType::note};
    // The rule behind `settled` is whether the later task covers all of the failed one. A sync
    // includes a download and settles it; a reload settles a download, but a download does not
    // settle a reload. Nothing that merely fetches settles an upload, and a timed round settles
    // neither a cache upload nor a message.
    const struct
    {
        const char *name;
        SyncOperation done;
        Failed failed;
        bool settled;
    } cases[] = {
        {"立即同步 after a failed 立即同步", SyncOperation::sync, {SyncTaskType::data, SyncOperation::sync}, true},
        {"立即同步 after a failed download", SyncOperation::sync, {SyncTaskType::data, SyncOperation::download}, true},
        {"a download after a failed upload",
         SyncOperation::download,
         {SyncTaskType::data, SyncOperation::upload},
         false},
        {"a reload after a failed download",
         SyncOperation::reload,
         {SyncTaskType::data, SyncOperation::download},
         true},
        {"a download after a failed reload",
         SyncOperation::download,
         {SyncTaskType::data, SyncOperation::reload},
         false},
        // The current hour's block, where a failed send wrote, goes up with any upload then.
        {"立即同步 after a failed send", SyncOperation::sync, sendOfANote, true},
        {"an upload after a failed send", SyncOperation::upload, sendOfANote, true},
        {"a timed round after a failed send", SyncOperation::syncTimer, sendOfANote, true},
        {"a download after a failed send", SyncOperation::download, sendOfANote, false},
        {"a reload after a failed send", SyncOperation::reload, sendOfANote, false},
        {"a timed round after a failed cache upload",
         SyncOperation::syncTimer,
         {SyncTaskType::data, SyncOperation::uploadCached},
         false},
        {"a timed round after a failed message",
         SyncOperation::syncTimer,
         {SyncTaskType::message, SyncOperation::sync, {"消息"}},
         false},
    };
    for (const auto &c : cases) {
        SyncTask failed = makeTask(c.failed.type, c.failed.operation, c.failed.targets);
        failed.dataType = c.failed.dataType;
        failed.status = SyncTaskStatus::failed;
        failed.errorMessage = QStringLiteral("网络请求失败");
        failed.completedAt = base::DateTime::now(base::Clock::current());
        wait(dao.insert(toSyncTaskRow(failed)));
        // Queued after the failure is in the table, since a task can settle only what already
        // stands failed.
        const QString done = wait(queue().addTask(makeTask(SyncTaskType::data, c.done)));
        bridge->calls.clear();
        runQueue(spaceId);
        // Only while a send stands failed does an upload take the current hour.
        if (c.done == SyncOperation::sync || c.done == SyncOperation::upload)
            EXPECT_EQ(bridge->calls.first(), c.failed.dataType ? "upload:all" : "upload:ended") << c.name;
        const auto after = wait(queue().getTask(failed.taskId));
        ASSERT_TRUE(after) << c.name;
        // A settled failure keeps its row: the status turns to completed and the reason goes. An
        // unsettled one keeps both its status and its reason.
        EXPECT_EQ(after->status, c.settled ? SyncTaskStatus::completed : SyncTaskStatus::failed) << c.name;
        EXPECT_EQ(after->errorMessage.has_value(), !c.settled) << c.name;
        // Both rows are removed so that no case sees the failure of the one before; a failed send
        // left behind would change which hours the next upload takes. A timed round that succeeded
        // has left the table already, and deleting it again finds nothing.
        wait(dao.deleteByTaskId(failed.taskId));
        wait(dao.deleteByTaskId(done));
    }
}

TEST_F(SyncQueueTest, RemovalRules)
{
    auto &dao = local_store::SyncTaskDao::getInstance(databasePath(spaceId));
    // Writes a row in the wanted state without running it. `completedAgoMs` counts back from the
    // pinned clock, and leaving it out leaves the task without an end time.
    auto put = [&](SyncOperation op, SyncTaskStatus status, std::optional<qint64> completedAgoMs = std::nullopt,
                   bool deletable = true) {
        SyncTask task = makeTask(SyncTaskType::data, op);
        task.status = status;
        task.deletable = deletable;
        if (completedAgoMs)
            task.completedAt = base::DateTime::fromMs(clock.nowMs() - *completedAgoMs);
        wait(dao.insert(toSyncTaskRow(task)));
        return task.taskId;
    };
    const QString locked = put(SyncOperation::uploadCached, SyncTaskStatus::failed, 0, false);
    // Caught by hand because the text is checked as well: it is the reason the caller is given for
    // the refusal.
    try {
        wait(queue().removeTask(locked));
        ADD_FAILURE() << "a task that may not be deleted was removed";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "该任务不可删除，必须同步成功后才可以删除");
    }
    EXPECT_TRUE(wait(queue().getTask(locked)));
    // Removing an id that does not exist passes quietly.
    wait(queue().removeTask("missing"));

    const qint64 hour = 3600 * 1000;
    // 25 and 23 hours lie on either side of one day: the older row goes and the younger stays, so
    // the count is 1.
    const QString old = put(SyncOperation::download, SyncTaskStatus::completed, 25 * hour);
    const QString recent = put(SyncOperation::download, SyncTaskStatus::completed, 23 * hour);
    EXPECT_EQ(wait(queue().removeOldFinishedTasks()), 1);
    EXPECT_FALSE(wait(queue().getTask(old)));
    EXPECT_TRUE(wait(queue().getTask(recent)));

    const QString failedDownload = put(SyncOperation::download, SyncTaskStatus::failed, 0);
    const QString cancelledUpload = put(SyncOperation::upload, SyncTaskStatus::cancelled, 0);
    // Timed tasks are cleaned up even when failed or cancelled, while the failed download and the
    // cancelled upload above stay for the user to see.
    put(SyncOperation::syncTimer, SyncTaskStatus::failed, 0);
    put(SyncOperation::syncTimer, SyncTaskStatus::cancelled, 0);
    const QString pendingTimer = put(SyncOperation::syncTimer, SyncTaskStatus::pending);
    // The recent completed download goes here although it is younger than a day: this removal does
    // not look at age.
    EXPECT_EQ(wait(queue().removeFinishedTasks()), 3) << "two finished timer tasks and the recent completed one";
    QStringList left;
    for (const auto &task : wait(queue().getAllTasks()))
        left << task.taskId;
    // Compared as sets, so the order in which the tasks are listed does not matter.
    EXPECT_EQ(QSet<QString>(left.begin(), left.end()),
              (QSet<QString>{locked, failedDownload, cancelledUpload, pendingTimer}));
    const SyncTaskStats stats = wait(queue().getTaskStats());
    EXPECT_EQ(stats.total, 4);
    // The locked cache upload and the failed download.
    EXPECT_EQ(stats.failed, 2);
    EXPECT_TRUE(stats.byType.isEmpty());
}

TEST_F(SyncQueueTest, ScheduledTimerTicksOnePeriodAfterItsStart)
{
    struct Case
    {
        std::optional<qint64> setting;
        qint64 minutes;
    };
    // Without a setting the period is 10 minutes; a setting of 30 is used as it stands.
    for (const Case &c : {Case{std::nullopt, 10}, Case{30, 30}}) {
        ConfigServiceImpl::instance().writeConfig<qint64>(SyncServiceImpl::kScheduledIntervalKey, c.setting);
        // Stopped first, because starting while a timer exists adds no second one.
        queue().stopSyncTimer();
        wait(queue().startSyncTimer());
        wait(queue().startSyncTimer());
        EXPECT_EQ(timers.periodicCount(), 1) << "starting twice makes one timer";
        EXPECT_TRUE(printedLine(QStringLiteral("🔄 [SyncService] 定时器已启动，间隔: %1 分钟").arg(c.minutes)));
    }
    queue().stopSyncTimer();
    // Back to 10 minutes for the steps below, which count the period to the millisecond.
    ConfigServiceImpl::instance().writeConfig<qint64>(SyncServiceImpl::kScheduledIntervalKey, 10);
    wait(queue().startSyncTimer());

    // Space "b" becomes current; "sq" keeps its timer and its own queue.
    addSpace("b", true);
    wait(SpaceConfigService::instance().updateCurrentSpace("b"));
    // One millisecond short of the period. The single millisecond further down completes it, so a
    // timer that fired at its start or too early would show here.
    timers.advanceMs(10 * 60 * 1000 - 1);
    ASSERT_TRUE(driveUntil([&] { return !queue().isRunning(); }));
    EXPECT_TRUE(wait(queue().getAllTasks()).isEmpty()) << "no tick at the start nor before one period";
    timers.advanceMs(1);
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() == 3 && !queue().isRunning(); }));
    // A timed round takes the current hour too and is followed by the files, as a full sync is.
    EXPECT_EQ(bridge->calls, (QStringList{"upload:all", "download", "uploadFiles"}));
    EXPECT_TRUE(wait(queue().getAllTasks()).isEmpty()) << "the timed tasks removed themselves";
    // The tick belongs to "sq" although "b" is the current space: a queue works for its own space.
    EXPECT_TRUE(wait(queue("b").getAllTasks()).isEmpty());

    // A new interval applies to every queue of the process at once.
    wait(queue("b").startSyncTimer());
    ConfigServiceImpl::instance().writeConfig<qint64>(SyncServiceImpl::kScheduledIntervalKey, 45);
    SyncServiceImpl::restartAllSyncTimers();
    // Restarting does not finish within the call, so the loop runs until both queues have a timer
    // again.
    ASSERT_TRUE(
        driveUntil([&] { return timers.periodicCount() == 2 && queue().hasSyncTimer() && queue("b").hasSyncTimer(); }));
    // Looks through the timer ids for periods of 45 minutes, which is 2,700,000 ms. Two of them,
    // one for each space, show that no queue kept its old interval.
    int longPeriods = 0;
    for (int id = 1; id < 200; ++id)
        longPeriods += timers.periodOf(id) == 45 * 60 * 1000 ? 1 : 0;
    EXPECT_EQ(longPeriods, 2);
}

TEST_F(SyncQueueTest, SyncUtilsNeedACurrentSpace)
{
    // No space is current yet: the helper prints a line and queues nothing instead of failing.
    wait(ZoltSyncUtils::syncNoteList());
    EXPECT_TRUE(printedLine("spaceId 为空，无法同步 note 数据"));
    EXPECT_TRUE(wait(queue().getAllTasks()).isEmpty());

    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    wait(ZoltSyncUtils::uploadImportData());
    const auto tasks = wait(queue().getAllTasks());
    ASSERT_EQ(tasks.size(), 2) << "the imported rows, then the imported files";
    QList<SyncTaskType> types;
    for (const auto &task : tasks) {
        EXPECT_EQ(task.operation, SyncOperation::syncImport);
        types << task.type;
    }
    // Sorted before comparing, so the check covers which two tasks exist and not the order in
    // which they are listed.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<SyncTaskType>{SyncTaskType::data, SyncTaskType::file}));
}

TEST_F(SyncQueueTest, NotifierListenersAreCalledOnceEachAndFailuresStayInside)
{
    // A notifier belongs to a space, so an empty id is refused with an exception.
    EXPECT_THROW(SyncStateNotifier::getInstance(""), base::InvalidArgumentError);
    auto &notifier = SyncStateNotifier::getInstance(spaceId);
    QObject a;
    QObject b;
    int calledA = 0;
    int calledB = 0;
    auto listenerA = [&](const SyncStateEvent &) -> QCoro::Task<void> {
        ++calledA;
        // The co_return after it is never reached, but it makes the lambda a coroutine, so the
        // exception ends up in the returned task instead of leaving the call.
        throw std::runtime_error("listener broke");
        co_return;
    };
    notifier.addListener(&a, listenerA);
    // The same owner added twice must still be called once per event.
    notifier.addListener(&a, listenerA);
    notifier.addStateListener(&b, [&](const SyncStateEvent &) { ++calledB; });
    int signalled = 0;
    QObject::connect(&notifier, &SyncStateNotifier::stateEvent, &a, [&] { ++signalled; });
    // The first listener throws, yet the second is called, the signal is sent and the wait returns
    // normally.
    wait(notifier.notifyCompleted(1, 1));
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 1);
    EXPECT_EQ(signalled, 1);
    notifier.removeListener(&a);
    SyncTask task;
    // After the removal the first listener stays at 1 while the second goes to 2.
    wait(notifier.notifyFailed(0, std::nullopt, 1, task, 1));
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 2);
    EXPECT_FALSE(events.last().extra) << "a failure without text carries no extra map";
}

TEST_F(SyncQueueTest, ListMixinsReloadHalfASecondAfterTheirEvents)
{
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    int noteRefreshes = 0;
    int docRefreshes = 0;
    auto notes = DataSyncRefreshMixin::forNotes([&]() -> QCoro::Task<void> {
        ++noteRefreshes;
        co_return;
    });
    auto docs = DataSyncRefreshMixin::forDocs([&]() -> QCoro::Task<void> {
        ++docRefreshes;
        // With no co_return or co_await this lambda is an ordinary function, so the exception
        // leaves the call itself before there is a task. The mixin has to hold it back at that
        // point too.
        throw std::runtime_error("reload failed");
    });
    notes->initSyncRefresh();
    // Started a second time on purpose; the count of one refresh below shows that this adds no
    // second listener.
    notes->initSyncRefresh();
    docs->initSyncRefresh();
    auto &notifier = SyncStateNotifier::getInstance(spaceId);

    SyncTask fileTask = makeTask(SyncTaskType::file, SyncOperation::upload);
    fileTask.dataType = DataType::file;
    wait(notifier.notifyTaskChanged(fileTask));
    // An event that concerns neither list must not even start the half-second wait.
    EXPECT_EQ(timers.singleShotCount(), 0) << "neither list cares about file tasks";

    wait(notifier.notifyCompleted(1, 1));
    // 499 ms and then 1 more: the reload comes at exactly 500 ms and not before. A completed event
    // concerns both lists.
    timers.advanceMs(499);
    EXPECT_EQ(noteRefreshes, 0);
    timers.advanceMs(1);
    EXPECT_EQ(noteRefreshes, 1) << "one listener although started twice";
    EXPECT_EQ(docRefreshes, 1) << "a failing reload stays inside the mixin";

    SyncTask groupTask = makeTask(SyncTaskType::data, SyncOperation::sync);
    groupTask.dataType = DataType::docGroup;
    wait(notifier.notifyTaskChanged(groupTask));
    wait(notifier.notifyTaskChanged(groupTask));
    timers.advanceMs(500);
    // Two events in the same instant raise the count from 1 to 3: they are not merged into one
    // reload. The notes list ignores a document group and stays at 1.
    EXPECT_EQ(docRefreshes, 3) << "each event schedules its own reload";
    EXPECT_EQ(noteRefreshes, 1);

    // After disposal the notes list no longer reacts, while the documents list, still listening,
    // goes from 3 to 4.
    notes->onDispose();
    wait(notifier.notifyCompleted(1, 1));
    timers.advanceMs(500);
    EXPECT_EQ(noteRefreshes, 1);
    EXPECT_EQ(docRefreshes, 4);
}

TEST_F(SyncQueueTest, CachedRowsGoUpInChunksAndStayUntilTheyAreStored)
{
    QList<cloud_client::ZoltNote> notes;
    // One more than a chunk holds, so the upload splits into 500 and 1 and the short last chunk is
    // tested as well.
    for (int i = 0; i < 501; ++i) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("缓存%1").arg(i);
        notes << note;
    }
    wait(local_store::LocalZoltNoteService::getInstance(databasePath(spaceId)).batchInsertNotes(notes));
    ASSERT_TRUE(wait(DataCacheService(spaceId).packLocalData()));

    // The first chunk is refused: the task fails, keeps the cache and may not be deleted.
    bridge->storeRows = false;
    const QString id = wait(queue().syncCachedData());
    ASSERT_FALSE(id.isEmpty());
    // The refusal is an answer of false from the bridge, not an exception, and it must fail the
    // task all the same.
    ASSERT_TRUE(driveUntil([&] { return !bridge->calls.isEmpty() && !queue().isRunning(); }));
    auto task = wait(queue().getTask(id));
    EXPECT_EQ(task->status, SyncTaskStatus::failed);
    EXPECT_FALSE(task->deletable);
    // The cache is the only packed copy of the rows, so it has to outlive the failure for the
    // retry to have something to send.
    EXPECT_TRUE(wait(DataCacheService(spaceId).hasCache()));
    EXPECT_THROW(wait(queue().removeTask(id)), base::Error);

    bridge->storeRows = true;
    // Cleared so that the indexes below count from the retry, which begins again with the first
    // chunk.
    bridge->calls.clear();
    // The retry starts a run itself; nothing else is called to set the queue going.
    ASSERT_TRUE(wait(queue().retryTask(id)));
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() >= 3 && !queue().isRunning(); }));
    EXPECT_EQ(wait(queue().getTask(id))->status, SyncTaskStatus::completed);
    ASSERT_EQ(bridge->calls.size(), 3);
    EXPECT_EQ(bridge->calls[0], "rows:500:0") << "chunks of 500, the current hour included";
    EXPECT_EQ(bridge->calls[1], "rows:1:0");
    EXPECT_EQ(bridge->calls[2], "upload:all") << "done once the rows are on the storage";
    // The cache goes once all chunks are stored, and the next call then has nothing to queue and
    // returns an empty id.
    EXPECT_FALSE(wait(DataCacheService(spaceId).hasCache()));
    EXPECT_EQ(wait(queue().syncCachedData()), "") << "nothing left to upload";
}

TEST_F(SyncQueueTest, FilesAreOfferedToTheLanHostThenQueuedForStorage)
{
    const QString local = home.file("sq/assets/photo.png");
    // The folder must exist before the file is opened for writing, as QFile creates no folders.
    QDir().mkpath(home.file("sq/assets"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    local_store::ZoltFileInfo info;
    info.uuid = "f-present";
    info.name = "photo.png";
    info.path = local;
    wait(local_store::LocalZoltFileInfoService::getInstance(databasePath(spaceId)).createFileInfo(info));
    // The same record under another uuid, with a path at which no file is ever written.
    local_store::ZoltFileInfo gone = info;
    gone.uuid = "f-gone";
    gone.path = home.file("sq/assets/gone.png");
    wait(local_store::LocalZoltFileInfoService::getInstance(databasePath(spaceId)).createFileInfo(gone));

    QStringList offered;
    // Stands in for the upload to the LAN host and notes the space and path it is offered. The
    // text it returns plays the host's id for the file.
    SyncServiceImpl::setLanFileUploader([&](QString space, QString path) -> QCoro::Task<std::optional<QString>> {
        offered << space + ":" + path;
        co_return QStringLiteral("host-file-1");
    });
    const QString id = wait(queue().syncFiles({"f-present", "f-gone", "f-unknown"}));
    EXPECT_EQ(offered, QStringList{spaceId + ":" + local}) << "only a record with a file on disk goes to the LAN";
    ASSERT_TRUE(driveUntil([&] { return bridge->calls.size() == 3 && !queue().isRunning(); }));
    // The queue takes all three uuids, including the one without a file and the one without a
    // record: the offer to the LAN filters nothing out of the task.
    EXPECT_EQ(bridge->calls, (QStringList{"uploadFile:f-present", "uploadFile:f-gone", "uploadFile:f-unknown"}));
    const auto task = wait(queue().getTask(id));
    EXPECT_EQ(task->dataType, DataType::file);
    EXPECT_EQ(task->status, SyncTaskStatus::completed);

    // A LAN failure never stops the queueing.
    SyncServiceImpl::setLanFileUploader([](QString, QString) -> QCoro::Task<std::optional<QString>> {
        // Thrown from inside a coroutine, so it surfaces when the offer is awaited, as a lost host
        // would.
        throw std::runtime_error("host gone");
        co_return std::nullopt;
    });
    bridge->calls.clear();
    // The id is not empty, so the task was queued although the offer failed, and the call below
    // shows that it reached the storage.
    EXPECT_FALSE(wait(queue().syncFiles({"f-present"})).isEmpty());
    ASSERT_TRUE(driveUntil([&] { return !bridge->calls.isEmpty() && !queue().isRunning(); }));
    EXPECT_EQ(bridge->calls, QStringList{"uploadFile:f-present"});
}
