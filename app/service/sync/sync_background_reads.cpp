/*
 * Turns the outcomes of timed reads and single-file transfers into rows of the sync task table.
 * Failures go through recordFailedRead, which refreshes a matching failed row or stores a new one,
 * then publishes it; its callers first check that the space is configured. A file success hands
 * its shape to settleCoveredFailures, while a timed read that works again may start a full data
 * sync.
 */
#include "app/service/sync/sync_service_impl.h"

#include "app/service/sync/sync_task_coverage.h"
#include "app/service/sync/sync_task_row.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "local_store/src/dao/sync_task_dao.h"

#include <QSet>

namespace tavrio {

namespace {

// Order and repeats do not count: {a, b} matches {b, a}, and {a, a} matches {a}. Two empty lists
// match too.
bool sameTargets(const QStringList &one, const QStringList &other)
{
    return QSet<QString>(one.begin(), one.end()) == QSet<QString>(other.begin(), other.end());
}

} // namespace

QCoro::Task<void> SyncServiceImpl::recordTimedRead(std::optional<QString> failure)
{
    const auto alive = keepAlive();
    if (failure) {
        // Remembered even when the space is not configured and no row is stored; the next success
        // looks at the flag.
        _timedReadFailed = true;
        if (!co_await checkSpaceConfigured())
            co_return;
        // With unlessShown true, nothing is stored while a failed data task, whatever its
        // operation, already shows this reason.
        co_await recordFailedRead(newTask(SyncTaskType::data, SyncOperation::download), *failure, true);
        co_return;
    }
    // The usual case, a success after a success, ends here without reading the database.
    if (!_timedReadFailed)
        co_return;
    // Cleared before the awaits below, so a failure reported during them sets it again and is not
    // overwritten.
    _timedReadFailed = false;
    const QString path = co_await databasePath();
    bool failedData = false;
    for (const auto &row : co_await local_store::SyncTaskDao::getInstance(path).queryFailed()) {
        const SyncTask task = fromSyncTaskRow(row);
        // A send that failed is settled by the uploads that send its rows.
        if (task.type == SyncTaskType::data && !isFailedSendRecord(task))
            failedData = true;
    }
    if (failedData) {
        base::printLine(QStringLiteral("🔄 [SyncService] 消息已能读取，重新同步此前失败的数据"));
        co_await syncData(SyncOperation::sync);
    }
}

QCoro::Task<void> SyncServiceImpl::recordFileRead(QString fileId, std::optional<QString> failure, qint64 startedMs)
{
    const auto alive = keepAlive();
    SyncTask shape = newTask(SyncTaskType::file, SyncOperation::download);
    shape.dataType = DataType::file;
    shape.targetUuids = {fileId};
    if (failure) {
        if (co_await checkSpaceConfigured())
            co_await recordFailedRead(std::move(shape), *failure, false);
        co_return;
    }
    co_await settleCoveredFailures(std::move(shape), startedMs, false);
}

QCoro::Task<void> SyncServiceImpl::recordFileSend(QString fileId, std::optional<QString> failure, qint64 startedMs)
{
    const auto alive = keepAlive();
    SyncTask shape = newTask(SyncTaskType::file, SyncOperation::upload);
    shape.dataType = DataType::file;
    shape.targetUuids = {fileId};
    if (failure) {
        if (co_await checkSpaceConfigured())
            co_await recordFailedRead(std::move(shape), *failure, false, QStringLiteral("文件未能上传"));
        // The last text only opens the printed line; the stored row carries the reason.
        co_return;
    }
    co_await settleCoveredFailures(std::move(shape), startedMs, false);
}

QCoro::Task<void> SyncServiceImpl::settleFileUploads()
{
    const auto alive = keepAlive();
    // Names no target, so it stands for all files; the predicate leaves alone a failed row that
    // lists, say, one file id.
    SyncTask everyFile = newTask(SyncTaskType::file, SyncOperation::upload);
    everyFile.dataType = DataType::file;
    // A failed upload of one file in particular settles when that file goes up.
    co_await settleCoveredFailures(std::move(everyFile), base::Clock::current().nowMs(), false,
                                   [](const SyncTask &failed) { return failed.targetUuids.isEmpty(); });
}

QCoro::Task<void> SyncServiceImpl::recordFailedRead(SyncTask shape, QString reason, bool unlessShown, QString what)
{
    const QString path = co_await databasePath();
    // Looked up afresh at each use, so no reference to the dao is held across an await.
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    const auto failed = co_await dao().queryFailed();
    // Failed send records share the type but are left out, so a read's reason never replaces
    // theirs.
    const auto ofShape = [&](const SyncTask &task) { return task.type == shape.type && !isFailedSendRecord(task); };
    if (unlessShown) {
        for (const auto &row : failed) {
            const SyncTask task = fromSyncTaskRow(row);
            if (ofShape(task) && task.errorMessage == reason)
                co_return;
        }
    }
    std::optional<SyncTask> stored;
    // One row however often the read fails, with its latest reason.
    for (auto row : failed) {
        const SyncTask task = fromSyncTaskRow(row);
        if (!ofShape(task) || task.operation != shape.operation || !sameTargets(task.targetUuids, shape.targetUuids))
            continue;
        // The same reason again changes and publishes nothing. If a download of one file fails
        // with "A" and then "B", its row is updated to "B"; a second "B" stops here.
        if (task.errorMessage == reason)
            co_return;
        row.errorMessage = reason;
        row.completedAt = base::Clock::current().nowMs();
        co_await dao().update(row);
        // Read back so that what is published is what the table holds. If the row is gone by now,
        // stored stays empty and a new failure is added below.
        if (const auto updated = co_await dao().queryByTaskId(task.taskId))
            stored = fromSyncTaskRow(*updated);
        break;
    }
    if (!stored)
        stored = co_await storeNewFailure(std::move(shape), reason, what);
    // Published only after the row is written, the change first and then the finish.
    co_await publishTaskChanged(*stored);
    co_await publishFinished(*stored);
}

QCoro::Task<SyncTask> SyncServiceImpl::storeNewFailure(SyncTask task, QString reason, QString what)
{
    task.status = SyncTaskStatus::failed;
    task.errorMessage = reason;
    // The task failed without a run of its own, so its end is the time stamp it already carries.
    task.completedAt = task.updatedAt;
    base::printLine(QStringLiteral("🔄 [SyncService] ") + what + QStringLiteral(": taskId=") + task.taskId
                    + QStringLiteral(", ") + reason);
    co_await local_store::SyncTaskDao::getInstance(co_await databasePath()).insert(toSyncTaskRow(task));
    co_return task;
}

} // namespace tavrio
