/*
 * Runs one stored sync queue per space: requests become task rows in the space's database, and a
 * single runner takes them one at a time, hands each to the space's SyncBridge and writes the
 * outcome back to the row. Listeners hear of changes through the Qt signals and the space's state
 * notifier. A periodic timer feeds the same queue as the manual requests. Failed rows stay until a
 * retry, a later task that covers their work, or a removal.
 */
#include "app/service/sync/sync_service_impl.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/log/log_service_impl.h"
#include "app/service/log/log_util.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/sync_bridge.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_task_coverage.h"
#include "app/service/sync/sync_task_row.h"
#include "app/service/sync/sync_timers.h"
#include "app/utils/sha256_util.h"
#include "app/utils/space_util.h"
#include "backup/src/utils/backup_error.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/keep_alive.h"
#include "base/pending_work.h"
#include "base/platform/stack_trace.h"
#include "base/reset_registry.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/dao/sync_task_dao.h"
#include "local_store/src/services/local_zolt_file_info_service.h"

#include <QFileInfo>
#include <QUuid>

#include <vector>

namespace tavrio {

namespace {

// Owns the service of each space. keepAlive() and the timer's weak pointers work only because a
// shared pointer here holds the object.
struct Registry
{
    QHash<QString, std::shared_ptr<SyncServiceImpl>> byId;
    // Creation order, for restarting every timer.
    QStringList order;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Holds the LAN upload hook, empty until setLanFileUploader() fills it. While it is empty,
// uploadFileToLan() returns before it hashes or sends a file.
SyncServiceImpl::LanFileUploader &lanUploader()
{
    static SyncServiceImpl::LanFileUploader uploader;
    return uploader;
}

QString what(const std::exception &e)
{
    return base::errorMessage(e);
}

// A finished task for a callback that has to return one but has nothing to wait for.
QCoro::Task<void> doneTask()
{
    co_return;
}

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

QString operationText(SyncOperation operation)
{
    return QStringLiteral("SyncOperation.") + syncOperationName(operation);
}

// Started without waiting: nobody hears of its failure but the console.
QCoro::Task<void> detached(QCoro::Task<void> task, QString label)
{
    // The wait is inside the try, so an exception ends here and does not get lost in a coroutine
    // that nobody awaits.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        base::printLine(label + what(e));
    } catch (...) {
        base::printLine(label);
    }
}

QCoro::Task<void> detachedText(QCoro::Task<QString> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("🔄 [SyncService] 定时同步失败: ") + what(e));
    }
}

QList<SyncTask> fromRows(const QList<local_store::SyncTask> &rows)
{
    QList<SyncTask> tasks;
    tasks.reserve(rows.size());
    for (const auto &row : rows)
        tasks.append(fromSyncTaskRow(row));
    return tasks;
}

} // namespace

SyncServiceImpl::SyncServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

SyncServiceImpl::~SyncServiceImpl()
{
    // An id of 0 means no timer. The timer's callback holds a weak pointer, so what this cancel
    // prevents is idle ticking after the service is gone.
    if (_timerId)
        SyncTimers::current().cancel(_timerId);
}

// Creates the service at the first request for a space and returns the same object afterwards. The
// reference does not own it: a coroutine that must outlast a registry reset needs the pointer from
// keepAlive().
SyncServiceImpl &SyncServiceImpl::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("SyncServiceImpl");
    auto &r = registry();
    auto it = r.byId.find(spaceId);
    if (it == r.byId.end()) {
        base::AppContext::checkCreate("SyncServiceImpl");
        it = r.byId.insert(spaceId, std::shared_ptr<SyncServiceImpl>(new SyncServiceImpl(spaceId)));
        r.order << spaceId;
    }
    // A function-local static is initialised once, so the reset hook is registered a single time
    // however many spaces are opened.
    [[maybe_unused]] static const bool registered = base::registerReset(&SyncServiceImpl::resetForTesting);
    return *it.value();
}

SyncServiceImpl &SyncServiceImpl::current()
{
    base::AppContext::checkLookup("SyncServiceImpl");
    return getInstance(SpaceUtil::getCurrentSpaceId());
}

void SyncServiceImpl::resetForTesting()
{
    // A service is destroyed here unless something else, such as a suspended coroutine with its
    // keepAlive() pointer, still shares it.
    registry().byId.clear();
    registry().order.clear();
    lanUploader() = {};
}

void SyncServiceImpl::setLanFileUploader(LanFileUploader uploader)
{
    lanUploader() = std::move(uploader);
}

// Long-running coroutines keep the result in a local, so the object outlives their waits even when
// the registry drops it. lock() on the weak pointer gives null, without throwing, if no shared
// pointer owns the object.
std::shared_ptr<SyncServiceImpl> SyncServiceImpl::keepAlive()
{
    return base::keepAliveLater(weak_from_this().lock());
}

SyncStateNotifier &SyncServiceImpl::stateNotifier() const
{
    return SyncStateNotifier::getInstance(_spaceId);
}

void SyncServiceImpl::addStateListener(QObject *owner, Listener listener)
{
    stateNotifier().addStateListener(owner, std::move(listener));
}

void SyncServiceImpl::removeStateListener(QObject *owner)
{
    stateNotifier().removeStateListener(owner);
}

void SyncServiceImpl::setState(SyncQueueState state)
{
    // Stored before the signal, so a slot that looks back at the service finds the new state.
    _state = std::move(state);
    Q_EMIT stateChanged(_state);
}

QCoro::Task<QString> SyncServiceImpl::databasePath() const
{
    co_return co_await SpaceUtil::getDatabasePath(_spaceId);
}

// Asks for a config row whose server type and server config are both non-empty; a missing row, a
// null column and an empty string all count as not configured. It does not test whether the server
// answers.
QCoro::Task<bool> SyncServiceImpl::checkSpaceConfigured() const
{
    const auto space = co_await SpaceConfigService::instance().queryConfig(_spaceId);
    co_return space && !space->serverType.value_or(QString()).isEmpty()
        && !space->serverConfig.value_or(QString()).isEmpty();
}

// Fills only what every new task needs; callers add data type, targets or the deletable flag, and
// nothing is stored before addTask(). The clock is read once, so a new task has equal created and
// updated times.
SyncTask SyncServiceImpl::newTask(SyncTaskType type, SyncOperation operation) const
{
    SyncTask task;
    task.taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.type = type;
    task.operation = operation;
    task.createdAt = base::DateTime::now(base::Clock::current());
    task.updatedAt = task.createdAt;
    return task;
}

// Callers get their task id back without waiting for the work. Starting during a run is allowed:
// the new run waits for the runner's lock and then looks at the queue again.
void SyncServiceImpl::startRun()
{
    detached(executePendingTasks(), QStringLiteral("🔄 [SyncService] 执行任务失败: "));
}

QCoro::Task<void> SyncServiceImpl::publishTaskChanged(SyncTask task)
{
    Q_EMIT taskChanged(task);
    co_await stateNotifier().notifyTaskChanged(std::move(task));
}

// --- creating tasks ---

QCoro::Task<QString> SyncServiceImpl::syncData(SyncOperation operation)
{
    const auto alive = keepAlive();
    // An empty id tells the caller that nothing was queued.
    if (!co_await checkSpaceConfigured())
        co_return QString();
    // Any configured request brings the timer up if it is not running yet; with a timer already
    // set this returns without touching it.
    co_await startSyncTimer();
    SyncTask task = newTask(SyncTaskType::data, operation);
    base::printLine(QStringLiteral("🔄 [SyncService] 创建 syncData 任务: taskId=") + task.taskId
                    + QStringLiteral(", operation=") + operationText(operation));
    const QString id = co_await addTask(std::move(task));
    // A full round also sends the files the storage does not hold yet: a
    // picture made before sync was set up, or while it was not, has no
    // other way to reach the other devices.
    if (operation == SyncOperation::sync || operation == SyncOperation::syncImport
        || operation == SyncOperation::syncTimer)
        co_await queueFileUpload(operation);
    // Comes after both inserts, so the run it starts finds the data task and the file task. A run
    // already going may take the first of them sooner.
    startRun();
    co_return id;
}

QCoro::Task<QStringList> SyncServiceImpl::fullSync()
{
    const auto alive = keepAlive();
    // queueFullSync() alone only stores the rows. They then wait for startRunning() or for the run
    // of another request.
    const QStringList ids = co_await queueFullSync();
    if (!ids.isEmpty())
        startRun();
    co_return ids;
}

QCoro::Task<QStringList> SyncServiceImpl::queueFullSync()
{
    const auto alive = keepAlive();
    if (!co_await checkSpaceConfigured())
        co_return QStringList();
    co_await startSyncTimer();
    QStringList ids;
    // The ids come back in this order, upload then download. The file upload queued below is not
    // among them, so a configured space yields two ids although up to three rows were added.
    for (SyncOperation operation : {SyncOperation::upload, SyncOperation::download}) {
        SyncTask task = newTask(SyncTaskType::data, operation);
        base::printLine(QStringLiteral("🔄 [SyncService] 创建 syncData 任务: taskId=") + task.taskId
                        + QStringLiteral(", operation=") + operationText(operation));
        ids << co_await addTask(std::move(task));
    }
    co_await queueFileUpload(SyncOperation::upload);
    co_return ids;
}

void SyncServiceImpl::startRunning()
{
    startRun();
}

QCoro::Task<bool> SyncServiceImpl::hasWaitingTasks()
{
    const QString path = co_await databasePath();
    auto &dao = local_store::SyncTaskDao::getInstance(path);
    // One pending row is enough to answer, hence the limit of 1. Rows still marked running count
    // even when no run is going, because the next run puts them back to pending.
    co_return !(co_await dao.queryPending(1)).isEmpty() || !(co_await dao.queryRunning()).isEmpty();
}

QCoro::Task<QStringList> SyncServiceImpl::reload()
{
    const auto alive = keepAlive();
    if (!co_await checkSpaceConfigured())
        co_return QStringList();
    SyncTask task = newTask(SyncTaskType::data, SyncOperation::reload);
    base::printLine(QStringLiteral("🔄 [SyncService] 创建 reload 任务: taskId=") + task.taskId
                    + QStringLiteral(", operation=") + operationText(task.operation));
    const QString id = co_await addTask(std::move(task));
    startRun();
    co_return QStringList{id};
}

QCoro::Task<QString> SyncServiceImpl::syncCachedData()
{
    const auto alive = keepAlive();
    if (!co_await checkSpaceConfigured())
        co_return QString();
    co_await startSyncTimer();
    // Stays empty when there is no cache, although a download is still queued and started below.
    // An empty result therefore does not mean that nothing was done.
    QString id;
    if (co_await DataCacheService(_spaceId).hasCache()) {
        SyncTask task = newTask(SyncTaskType::data, SyncOperation::uploadCached);
        // removeTask() refuses a row that is not deletable, so the upload of the cached rows
        // cannot be dropped from the list by hand before it succeeded. Once completed,
        // removeFinishedTasks() deletes it without looking at this flag.
        task.deletable = false;
        base::printLine(QStringLiteral("🔄 [SyncService] 创建 uploadCached 任务: taskId=") + task.taskId);
        id = co_await addTask(std::move(task));
        // The packed rows name files the storage has never seen.
        co_await queueFileUpload(SyncOperation::upload);
    }
    // What the other devices stored before this one was given the storage
    // arrives now, not at the first timed round: the rows of theirs that
    // came later as messages would otherwise name repositories it has not got.
    SyncTask fetch = newTask(SyncTaskType::data, SyncOperation::download);
    base::printLine(QStringLiteral("🔄 [SyncService] 创建 syncData 任务: taskId=") + fetch.taskId
                    + QStringLiteral(", operation=") + operationText(fetch.operation));
    co_await addTask(std::move(fetch));
    startRun();
    co_return id;
}

QCoro::Task<void> SyncServiceImpl::queueFileUpload(SyncOperation operation)
{
    const auto alive = keepAlive();
    // One waiting upload of every file does for any number of requests.
    for (const SyncTask &pending : co_await getPendingTasks()) {
        // An empty target list stands for every file, so a task with named files does not count as
        // one. A running upload does not count either, since only waiting rows are looked at.
        if (pending.type == SyncTaskType::file && pending.targetUuids.isEmpty())
            co_return;
    }
    SyncTask task = newTask(SyncTaskType::file, operation);
    task.dataType = DataType::file;
    base::printLine(QStringLiteral("🔄 [SyncService] 创建文件上传任务: taskId=") + task.taskId
                    + QStringLiteral(", operation=") + operationText(operation));
    co_await addTask(std::move(task));
}

QCoro::Task<QString> SyncServiceImpl::syncFiles(QStringList fileIds)
{
    const auto alive = keepAlive();
    // The LAN copy is tried first, and for spaces without a server too. uploadFileToLan() handles
    // ordinary errors itself, so one failed file keeps neither the others from being tried nor the
    // task from being queued.
    for (const QString &id : fileIds)
        co_await uploadFileToLan(id);
    if (!co_await checkSpaceConfigured())
        co_return QString();
    SyncTask task = newTask(SyncTaskType::file, SyncOperation::upload);
    task.dataType = DataType::file;
    // The targets decide what doWork() does: named files are sent one by one, while an empty list
    // is read as every file the storage lacks.
    task.targetUuids = fileIds;
    const QString id = co_await addTask(std::move(task));
    startRun();
    co_return id;
}

QCoro::Task<QString> SyncServiceImpl::addTask(SyncTask task)
{
    const auto alive = keepAlive();
    const QString path = co_await databasePath();
    // The row is inserted before the change is announced, so a listener that queries the queue in
    // response finds it there.
    co_await local_store::SyncTaskDao::getInstance(path).insert(toSyncTaskRow(task));
    // Copied out now because the task is moved away in the next call.
    const QString id = task.taskId;
    co_await publishTaskChanged(std::move(task));
    co_return id;
}

// --- queries ---

QCoro::Task<std::optional<SyncTask>> SyncServiceImpl::getTask(QString taskId)
{
    const QString path = co_await databasePath();
    const auto row = co_await local_store::SyncTaskDao::getInstance(path).queryByTaskId(taskId);
    if (!row)
        co_return std::nullopt;
    co_return fromSyncTaskRow(*row);
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getTasks(QStringList taskIds)
{
    const QString path = co_await databasePath();
    co_return fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryByTaskIds(taskIds));
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getAllTasks()
{
    const QString path = co_await databasePath();
    co_return fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryAll());
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getPendingTasks()
{
    const QString path = co_await databasePath();
    co_return fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryPending());
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getRunningTasks()
{
    const QString path = co_await databasePath();
    co_return fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryRunning());
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getFailedTasks()
{
    const QString path = co_await databasePath();
    co_return fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryFailed());
}

QCoro::Task<QList<SyncTask>> SyncServiceImpl::getTasksByStatus(SyncTaskStatus status)
{
    const QString path = co_await databasePath();
    // The cast goes by number, so the two SyncTaskStatus enums must keep the same values in the
    // same order.
    co_return fromRows(
        co_await local_store::SyncTaskDao::getInstance(path).queryByStatus(local_store::SyncTaskStatus(int(status))));
}

QCoro::Task<bool> SyncServiceImpl::hasRunningTasks()
{
    // A row left running by an ended process is no work going on.
    if (!_running)
        co_return false;
    co_return !(co_await getRunningTasks()).isEmpty();
}

QCoro::Task<SyncTaskStats> SyncServiceImpl::getTaskStats()
{
    const QString path = co_await databasePath();
    const auto counts = co_await local_store::SyncTaskDao::getInstance(path).getStatusCount();
    SyncTaskStats stats;
    for (const auto &[status, count] : counts) {
        // Status names that are not known are skipped and left out of the total as well, since
        // that is summed from the five fields. Counts of 2 pending, 1 failed and 4 of an unknown
        // name give a total of 3.
        const auto known = syncTaskStatusFromName(status);
        if (!known)
            continue;
        switch (*known) {
        case SyncTaskStatus::pending: stats.pending = int(count); break;
        case SyncTaskStatus::running: stats.running = int(count); break;
        case SyncTaskStatus::completed: stats.completed = int(count); break;
        case SyncTaskStatus::failed: stats.failed = int(count); break;
        case SyncTaskStatus::cancelled: stats.cancelled = int(count); break;
        }
    }
    stats.total = stats.pending + stats.running + stats.completed + stats.failed + stats.cancelled;
    co_return stats;
}

// --- manual operations ---

QCoro::Task<bool> SyncServiceImpl::retryTask(QString taskId)
{
    const auto alive = keepAlive();
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    auto row = co_await dao().queryByTaskId(taskId);
    if (!row || row->status != local_store::SyncTaskStatus::failed)
        co_return false;
    // A limit of 0 or less means no limit. With a limit of 3, rows with a count of 0, 1 or 2 may
    // be retried and a count of 3 is refused. Only retries asked for here raise the count.
    if (row->maxRetryCount > 0 && row->retryCount >= row->maxRetryCount) {
        base::printLine(QStringLiteral("🔄 [SyncService] 任务已达到最大重试次数: taskId=") + taskId
                        + QStringLiteral(", retryCount=") + QString::number(row->retryCount));
        co_return false;
    }
    row->status = local_store::SyncTaskStatus::pending;
    row->retryCount += 1;
    // Without this the waiting row would go on showing the reason of the earlier failure.
    row->errorMessage.reset();
    co_await dao().update(*row);
    // Listeners get the row as the database holds it now; if it was deleted in the meantime,
    // nothing is announced.
    if (auto stored = co_await dao().queryByTaskId(taskId))
        co_await publishTaskChanged(fromSyncTaskRow(*stored));
    startRun();
    co_return true;
}

QCoro::Task<bool> SyncServiceImpl::cancelTask(QString taskId)
{
    const auto alive = keepAlive();
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    auto row = co_await dao().queryByTaskId(taskId);
    // A missing row and a finished one both answer false, so a finished task keeps its status and
    // completion time.
    if (!row || row->isFinished())
        co_return false;
    row->status = local_store::SyncTaskStatus::cancelled;
    row->completedAt = nowMs();
    co_await dao().update(*row);
    const auto stored = co_await dao().queryByTaskId(taskId);
    co_await stateNotifier().notifyCancelled(0, 0, 0, stored ? std::optional(fromSyncTaskRow(*stored)) : std::nullopt);
    co_return true;
}

QCoro::Task<void> SyncServiceImpl::removeTask(QString taskId)
{
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    const auto row = co_await dao().queryByTaskId(taskId);
    if (!row)
        co_return;
    // A null column counts as deletable; only a stored 0 refuses, and it does so by throwing,
    // while a missing row is passed over quietly.
    if (row->deletable.value_or(1) == 0)
        throw base::Error(QStringLiteral("该任务不可删除，必须同步成功后才可以删除"));
    co_await dao().deleteByTaskId(taskId);
}

QCoro::Task<int> SyncServiceImpl::removeFinishedTasks()
{
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    // Both passes work on this one snapshot, so a task that finishes during the deletions stays
    // for the next call.
    const auto rows = co_await dao().queryAll();
    int removed = 0;
    // Timer tasks in any finished state first, then the other completed ones.
    for (const auto &row : rows) {
        if (row.operation == local_store::SyncOperation::syncTimer && row.isFinished())
            removed += co_await dao().deleteByTaskId(row.taskId);
    }
    for (const auto &row : rows) {
        // Failed and cancelled tasks that are not timed rounds are kept, so that retryTask() can
        // still find the failed ones.
        if (row.operation != local_store::SyncOperation::syncTimer
            && row.status == local_store::SyncTaskStatus::completed)
            removed += co_await dao().deleteByTaskId(row.taskId);
    }
    co_return removed;
}

QCoro::Task<int> SyncServiceImpl::removeOldFinishedTasks()
{
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    const qint64 cutoff = nowMs() - kOldFinishedMs;
    const auto rows = co_await dao().queryByStatus(local_store::SyncTaskStatus::completed);
    int removed = 0;
    for (const auto &row : rows) {
        // A completed row without a completion time has no known age and stays. The comparison is
        // strict, so a row exactly at the cutoff stays too.
        if (row.completedAt && *row.completedAt < cutoff)
            removed += co_await dao().deleteByTaskId(row.taskId);
    }
    co_return removed;
}

// --- the runner ---

QCoro::Task<void> SyncServiceImpl::executePendingTasks()
{
    const auto alive = keepAlive();
    // The exit waits for a run up to its next safe point (a task stops there
    // once the exit began, and no further one starts), so nothing of it is
    // left to go on while the services end.
    const auto pending = base::PendingWork::begin(QStringLiteral("sync task ") + _spaceId);
    // A second run waits here until the first has left and then queries again. A task inserted
    // just after the first run's last empty query is therefore still picked up by the run its
    // request started.
    auto guard = co_await _runnerLock.scopedLock();
    if (_running)
        co_return;
    _running = true;
    try {
        // Done before the loop, so that interrupted tasks are pending again when this same run
        // asks for work.
        co_await recoverRunningTasks();
        const QString path = co_await databasePath();
        // Looked up again after every wait: the file's repositories may have
        // been reset while a task was out.
        const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
        for (;;) {
            // The app is ending: what waits runs at the next start.
            if (base::PendingWork::isDraining())
                break;
            // Asks for one row each round, so tasks that were added, retried or cancelled while
            // the last one ran are taken into account. The loop can end because executeTask()
            // moves its row out of pending, except when it returns false, which breaks the loop.
            const auto next = co_await dao().queryPending(1);
            if (next.isEmpty())
                break;
            // Stopped for the exit: the run ends with it, even once the
            // drain is over, as the app's services go right after.
            if (!co_await executeTask(fromSyncTaskRow(next.first())))
                break;
        }
    } catch (...) {
        // Nobody waits for a run: it only ends.
    }
    // Reached after an exception as well, since the handler above swallows it. If the flag stayed
    // true, every later run would return at once and the queue would stand still.
    _running = false;
    setState(SyncQueueIdle{});
}

QCoro::Task<void> SyncServiceImpl::recoverRunningTasks()
{
    // Called with the runner's lock held and no run going: one process owns
    // a space, so a row still marked running was cut off by a quit or a
    // crash, however recently, and waits to run again.
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    for (auto row : co_await dao().queryRunning()) {
        // The retry count is left alone, so being cut off does not use up one of the task's
        // retries.
        row.status = local_store::SyncTaskStatus::pending;
        co_await dao().update(row);
        base::printLine(QStringLiteral("🔄 [SyncService] 恢复中断的任务: taskId=") + row.taskId);
        if (const auto stored = co_await dao().queryByTaskId(row.taskId))
            co_await publishTaskChanged(fromSyncTaskRow(*stored));
    }
}

// Takes one row from running to completed, failed or back to pending. It returns false only for a
// stop at exit; a failed task returns true, so the queue goes on with the next one. A status write
// that throws outside the try blocks ends the whole run.
QCoro::Task<bool> SyncServiceImpl::executeTask(SyncTask task)
{
    // Read before any work is done: settleCoveredFailures() uses it to tell failures that were
    // there already from those that came up during the task.
    const qint64 startedMs = nowMs();
    co_await updateTaskStatus(task.taskId, SyncTaskStatus::running, 0);
    task.status = SyncTaskStatus::running;
    task.progress = 0;
    setState(SyncQueueRunning{task});
    // C++ does not allow co_await in a catch handler, so the handlers below only note the outcome,
    // and the writes that must be awaited follow after them.
    std::optional<QString> failure;
    std::optional<QString> stack;
    bool stopped = false;
    try {
        // Any upload sends what a failed send left behind, and so settles it:
        // 立即同步 or a retry as well as a timed round.
        const bool sendCurrentHour = task.type == SyncTaskType::data
                                     && (task.operation == SyncOperation::upload
                                         || task.operation == SyncOperation::sync)
                                     && co_await hasFailedSend();
        // Asked for inside the try, so an exception from the lookup fails this task and not the
        // run. The shared pointer keeps the bridge until the work is over.
        auto bridge = SyncBridge::of(_spaceId);
        co_await doWork(task, *bridge, sendCurrentHour);
        // The pause falls before the completion is written, so the row shows as running that much
        // longer. It is skipped while the app is ending, because the exit waits for this run.
        if (!base::PendingWork::isDraining())
            co_await SyncTimers::current().sleep(kPauseAfterTaskMs);
        // Before the completion is told, so the status shows no failure
        // whose work is done now.
        co_await settleCoveredFailures(task, startedMs, sendCurrentHour);
        co_await updateTaskStatus(task.taskId, SyncTaskStatus::completed, std::nullopt, std::nullopt, nowMs());
        // A successful timed round deletes its own row, or the list would grow by one with every
        // interval. Listeners have already been told of the completion.
        if (task.operation == SyncOperation::syncTimer)
            co_await removeTaskSilently(task.taskId);
    } catch (const backup::SyncStoppedError &) {
        // Has its own handler so that a stop is neither logged nor stored as a failure.
        stopped = true;
    } catch (const std::exception &e) {
        failure = what(e);
        stack = base::currentStackTrace();
    } catch (...) {
        // Setting a text matters here: an empty failure would be taken for success below and leave
        // the row marked running.
        failure = QStringLiteral("未知错误");
    }
    // Stopped for the exit at a safe point: nothing failed, and the task
    // waits to go on at the next start.
    if (stopped) {
        co_await updateTaskStatus(task.taskId, SyncTaskStatus::pending);
        co_return false;
    }
    if (!failure)
        co_return true;
    // Logging has its own try, since an error in it must not keep the row from being marked failed
    // further down.
    try {
        base::Json extra = base::Json::object();
        extra["taskId"] = base::toStd(task.taskId);
        extra["type"] = base::toStd(syncTaskTypeName(task.type));
        extra["operation"] = base::toStd(syncOperationName(task.operation));
        extra["retryCount"] = task.retryCount;
        extra["maxRetryCount"] = task.maxRetryCount;
        co_await LogServiceImpl::getInstance(_spaceId).error(QStringLiteral("同步任务失败"), failure,
                                                             QStringLiteral("SyncService"), stack, extra);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("🔄 [SyncService] 记录任务失败日志失败: ") + what(e));
    }
    // A failed timed round stays, with its reason, until a later success
    // settles it; it replaces the timed rounds that failed before it.
    if (task.operation == SyncOperation::syncTimer)
        co_await removeFailedTimerTasks(task.taskId);
    // The completion time is set for a failure too, so it tells when the task ended, not that it
    // succeeded.
    co_await updateTaskStatus(task.taskId, SyncTaskStatus::failed, std::nullopt, failure, nowMs());
    co_return true;
}

QCoro::Task<void> SyncServiceImpl::removeFailedTimerTasks(QString except)
{
    const QString path = co_await databasePath();
    for (const auto &row : co_await local_store::SyncTaskDao::getInstance(path).queryFailed()) {
        // The excepted row is the round that has just failed. It is still marked running when
        // executeTask() calls this, and the id check keeps it whatever its status.
        if (row.operation == local_store::SyncOperation::syncTimer && row.taskId != except)
            co_await removeTaskSilently(row.taskId);
    }
}

// Tells whether a row like those of recordFailedSend() is waiting. If so, executeTask() lets an
// upload or sync include the current hour, which it otherwise leaves out.
QCoro::Task<bool> SyncServiceImpl::hasFailedSend()
{
    const QString path = co_await databasePath();
    for (const auto &row : co_await local_store::SyncTaskDao::getInstance(path).queryFailed()) {
        if (isFailedSendRecord(fromSyncTaskRow(row)))
            co_return true;
    }
    co_return false;
}

// Closes the failures whose work the finished task has just done, as coversWorkOf() judges it; a
// non-empty `only` narrows the choice further. With a start at 1000, a failure last updated at
// 1000 or before can be settled, and one updated at 1001 is left alone.
QCoro::Task<void> SyncServiceImpl::settleCoveredFailures(SyncTask done, qint64 startedMs, bool sentCurrentHour,
                                                         std::function<bool(const SyncTask &)> only)
{
    try {
        const QString path = co_await databasePath();
        const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
        for (auto row : co_await dao().queryFailed()) {
            const SyncTask failed = fromSyncTaskRow(row);
            // What failed while this work ran may have missed it.
            if (failed.taskId == done.taskId || row.updatedAt > startedMs
                || !coversWorkOf(done, failed, sentCurrentHour) || (only && !only(failed)))
                continue;
            // Settled timed rounds are deleted, not marked completed, just as a successful round
            // removes its own row.
            if (failed.operation == SyncOperation::syncTimer) {
                co_await removeTaskSilently(failed.taskId);
                continue;
            }
            row.status = local_store::SyncTaskStatus::completed;
            // Clearing the reason needs this direct write: updateTaskStatus() reads a null error
            // as "keep the old one". No totals are sent here; in executeTask() the finishing
            // task's own completion follows at once and brings the new counts.
            row.errorMessage.reset();
            row.completedAt = nowMs();
            co_await dao().update(row);
            base::printLine(QStringLiteral("🔄 [SyncService] 失败任务已由后续同步完成: taskId=") + failed.taskId
                            + QStringLiteral(", by=") + done.taskId);
            if (const auto stored = co_await dao().queryByTaskId(failed.taskId))
                co_await publishTaskChanged(fromSyncTaskRow(*stored));
        }
    } catch (const std::exception &e) {
        // The failures stay shown; a later success settles them.
        base::printLine(QStringLiteral("🔄 [SyncService] 结清失败任务失败: ") + what(e));
    }
}

// Turns a local change that could not be sent into a failed upload row. The row makes the failure
// visible and also steers later work: while it is there, the next upload or sync includes the
// current hour and can then settle it.
QCoro::Task<void> SyncServiceImpl::recordFailedSend(std::optional<ZoltbakDataType> kind, QString reason)
{
    const auto alive = keepAlive();
    if (!co_await checkSpaceConfigured())
        co_return;
    // The sync list names the content: task items count as tasks.
    std::optional<DataType> dataType;
    // Without a kind, an existing row keeps the data type it has and a new row gets
    // DataType::other.
    if (kind) {
        const QString name = zoltbakDataTypeName(*kind);
        dataType = name.startsWith(QStringLiteral("task")) ? DataType::task : dataTypeFromName(name);
    }
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    std::optional<SyncTask> stored;
    // One row however many sends failed: an upload sends them all.
    for (auto row : co_await dao().queryFailed()) {
        const SyncTask task = fromSyncTaskRow(row);
        if (!isFailedSendRecord(task))
            continue;
        if (dataType)
            row.dataType = dataTypeName(*dataType);
        row.errorMessage = reason;
        row.completedAt = nowMs();
        co_await dao().update(row);
        // If the row was deleted between the update and this query, `stored` stays empty and a new
        // failure is recorded below.
        if (const auto updated = co_await dao().queryByTaskId(task.taskId))
            stored = fromSyncTaskRow(*updated);
        break;
    }
    if (!stored) {
        SyncTask task = newTask(SyncTaskType::data, SyncOperation::upload);
        task.dataType = dataType.value_or(DataType::other);
        stored = co_await storeNewFailure(std::move(task), reason, QStringLiteral("本机修改未能发送"));
    }
    co_await publishTaskChanged(*stored);
    // This path does not go through updateTaskStatus(), so the totals have to be sent here for the
    // overall status to show the failure.
    co_await publishFinished(*stored);
}

// Translates a task into bridge calls and returns when they are done. It writes no final status: a
// normal return means success, and executeTask() turns an exception into a failed or waiting row.
QCoro::Task<void> SyncServiceImpl::doWork(const SyncTask &task, SyncBridge &bridge, bool sendCurrentHour)
{
    switch (task.type) {
    case SyncTaskType::data:
        base::printLine(QStringLiteral("🔄 [SyncService] 执行数据同步: taskId=") + task.taskId
                        + QStringLiteral(", operation=") + operationText(task.operation));
        // The flag given to uploadAllData() means "ended hours only". A plain upload or sync
        // passes true unless a failed send is waiting; imports and timed rounds pass false, so the
        // current hour goes along.
        switch (task.operation) {
        // Sends that failed wrote into the current hour: its block goes too.
        case SyncOperation::upload: co_await bridge.uploadAllData(!isFailedSendRecord(task) && !sendCurrentHour); break;
        case SyncOperation::download: co_await bridge.downloadAllData(); break;
        case SyncOperation::sync:
            // The upload comes first, and if it throws, the download is skipped and the task as a
            // whole fails.
            co_await bridge.uploadAllData(!sendCurrentHour);
            co_await bridge.downloadAllData();
            break;
        case SyncOperation::syncImport:
        case SyncOperation::syncTimer:
            co_await bridge.uploadAllData(false);
            co_await bridge.downloadAllData();
            break;
        case SyncOperation::reload: co_await bridge.reloadAllData(); break;
        case SyncOperation::uploadCached: co_await executeUploadCachedData(bridge); break;
        }
        break;
    case SyncTaskType::file:
        switch (task.operation) {
        case SyncOperation::upload:
            if (task.targetUuids.isEmpty()) {
                co_await bridge.uploadMissingFiles(fileProgress(task.taskId));
            } else {
                for (const QString &id : task.targetUuids)
                    co_await bridge.uploadFile(id);
            }
            break;
        case SyncOperation::download:
            // A download without named files has nothing to fetch and completes as it is.
            if (!task.targetUuids.isEmpty())
                co_await bridge.downloadFiles(task.targetUuids);
            break;
        case SyncOperation::sync:
        case SyncOperation::syncImport:
        case SyncOperation::syncTimer: co_await bridge.uploadMissingFiles(fileProgress(task.taskId)); break;
        // These two have no work on files, so such a task completes without a bridge call.
        case SyncOperation::reload:
        case SyncOperation::uploadCached: break;
        }
        break;
    case SyncTaskType::message: {
        // A message task carries its content in the first target entry. Without one it throws,
        // which leaves a failed row.
        if (task.targetUuids.isEmpty())
            throw base::InvalidArgumentError(QStringLiteral("Message content is required"));
        ZoltbakSyncMessage message;
        message.type = ZoltbakMessageType::custom;
        message.content = task.targetUuids.first();
        message.timestamp = base::DateTime::now(base::Clock::current());
        // A message the bridge could not store is a failed task, not a sent one.
        if (!co_await bridge.sendMessage(std::move(message)))
            throw base::Error(QStringLiteral("同步消息发送失败"));
        break;
    }
    }
}

SyncBridge::FileProgress SyncServiceImpl::fileProgress(QString taskId)
{
    // A percent the sync lists show on the running task; stored only as it
    // moves, so a thousand files make at most a hundred writes.
    auto shown = std::make_shared<int>(0);
    // The last percent lives behind a shared pointer, so copies of the callback compare against
    // the same value. The service is held weakly, so a callback kept by the bridge does not
    // prolong its life.
    std::weak_ptr<SyncServiceImpl> weak = weak_from_this();
    return [weak, taskId, shown](int done, int total) {
        // The product is computed in 64 bits so that a large count does not overflow int. Of 300
        // files, the first gives 0 and writes nothing, and the third gives 1. A total of 0 counts
        // as 100 percent.
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
        auto self = weak.lock();
        // The percent only rises: a repeated or late lower value is dropped, as is a report that
        // arrives after the service is gone.
        if (!self || percent <= *shown)
            return QCoro::Task<void>(doneTask());
        *shown = percent;
        return self->updateTaskStatus(taskId, SyncTaskStatus::running, percent);
    };
}

// Hands the cached rows to the bridge in chunks, clears the cache once all were accepted, then
// uploads. If a chunk is refused, the cache is still whole, and a retry starts from the first row
// again, so the bridge can be given the same rows twice.
QCoro::Task<void> SyncServiceImpl::executeUploadCachedData(SyncBridge &bridge)
{
    try {
        DataCacheServiceImpl cache(_spaceId);
        const QList<BackupDataRow> rows = co_await cache.readCachedData();
        if (rows.isEmpty()) {
            base::printLine(QStringLiteral("🔄 [SyncService] 缓存为空，跳过上传"));
            // A retry after the hand-over: what it stored still has to reach the storage.
            co_await bridge.uploadAllData(false);
            co_return;
        }
        const qsizetype total = rows.size();
        for (qsizetype start = 0; start < total; start += kCacheChunkSize) {
            // mid() stops at the end of the list, so the last chunk may be shorter: 250 rows in
            // chunks of 100 would go as 100, 100 and 50.
            QList<BackupDataRow> chunk = rows.mid(start, kCacheChunkSize);
            // Worked out before the chunk is moved into the call, after which its size can no
            // longer be relied on.
            const qsizetype handed = start + chunk.size();
            if (!co_await bridge.addBackupDataList(std::move(chunk), false))
                throw base::Error(QStringLiteral("缓存数据写入备份失败，已写入 ") + QString::number(start) + u'/'
                                  + QString::number(total));
            base::printLine(QStringLiteral("🔄 [SyncService] 上传缓存数据: ") + QString::number(handed) + u'/'
                            + QString::number(total));
        }
        // The rows are in the space's block files now: the cache may go, and
        // the task is done once they are on the storage, not before.
        co_await cache.clearCache();
        co_await bridge.uploadAllData(false);
        base::printLine(QStringLiteral("🔄 [SyncService] 缓存数据上传成功，已清除缓存"));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("🔄 [SyncService] 上传缓存数据失败: ") + what(e));
        // A bare throw keeps the exception's type, by which executeTask() tells a stop for the
        // exit from a failure.
        throw;
    }
}

QCoro::Task<void> SyncServiceImpl::updateTaskStatus(QString taskId, SyncTaskStatus status, std::optional<int> progress,
                                                    std::optional<QString> errorMessage,
                                                    std::optional<qint64> completedAt)
{
    // Held from the read to the last announcement, so two status changes made through here neither
    // overwrite each other's fields nor are told in a different order than they were written.
    auto guard = co_await _statusLock.scopedLock();
    const QString path = co_await databasePath();
    const auto dao = [&]() -> local_store::SyncTaskDao & { return local_store::SyncTaskDao::getInstance(path); };
    auto row = co_await dao().queryByTaskId(taskId);
    // The task was removed meanwhile: there is nothing to change and nobody is told.
    if (!row)
        co_return;
    row->status = local_store::SyncTaskStatus(int(status));
    // A null argument leaves the stored value as it is. A task that completes without a progress
    // value therefore keeps its last percent.
    if (progress)
        row->progress = *progress;
    if (errorMessage)
        row->errorMessage = errorMessage;
    if (completedAt)
        row->completedAt = completedAt;
    co_await dao().update(*row);
    const auto stored = co_await dao().queryByTaskId(taskId);
    // Falls back to the local copy if the row was deleted right after the update, so the change is
    // still announced.
    const SyncTask task = fromSyncTaskRow(stored ? *stored : *row);
    co_await publishTaskChanged(task);
    co_await publishFinished(task);
}

QCoro::Task<void> SyncServiceImpl::publishFinished(SyncTask task)
{
    // Pending, running and cancelled tasks send no totals from here.
    if (task.status != SyncTaskStatus::completed && task.status != SyncTaskStatus::failed)
        co_return;
    const QString path = co_await databasePath();
    // Counted from all rows after the task's own row was written, so the totals already include
    // this outcome.
    const SyncTaskStats stats = SyncTaskStats::fromTasks(
        fromRows(co_await local_store::SyncTaskDao::getInstance(path).queryAll()));
    if (task.status == SyncTaskStatus::completed)
        co_await stateNotifier().notifyCompleted(stats.completed, stats.total, stats.failed);
    else
        co_await stateNotifier().notifyFailed(stats.completed, task.errorMessage, stats.failed, task, stats.total);
}

// Deletes without checking the deletable flag and without telling listeners. Ordinary errors are
// only printed: executeTask() calls this inside its try, where a failed delete would otherwise
// turn a completed round into a failed one.
QCoro::Task<void> SyncServiceImpl::removeTaskSilently(QString taskId)
{
    try {
        const QString path = co_await databasePath();
        co_await local_store::SyncTaskDao::getInstance(path).deleteByTaskId(taskId);
        base::printLine(QStringLiteral("🔄 [SyncService] 已自动清除定时同步任务: taskId=") + taskId);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("🔄 [SyncService] 清除定时同步任务失败: ") + what(e));
    }
}

// A best-effort copy: a missing record, path, file, uploader or host id ends it early, and
// ordinary errors are only logged, so the caller cannot tell whether the file was sent.
QCoro::Task<void> SyncServiceImpl::uploadFileToLan(QString fileId)
{
    try {
        const QString path = co_await databasePath();
        // With no current user the lookup is made for user id 0.
        const qint64 user = cloud_client::UserServiceImpl::instance().currentLocalUserId().value_or(0);
        const auto info = co_await local_store::LocalZoltFileInfoService::getInstance(path, user).queryFileInfo(fileId);
        const QString localPath = info ? info->path.value_or(QString()) : QString();
        if (localPath.isEmpty()) {
            LogUtil::warn(QStringLiteral("[LanSync] 文件不存在或路径为空: ") + fileId);
            co_return;
        }
        if (!QFileInfo::exists(localPath)) {
            LogUtil::warn(QStringLiteral("[LanSync] 本地文件不存在: ") + localPath);
            co_return;
        }
        // Without a LAN layer there is no host to be connected to.
        const auto uploader = lanUploader();
        if (!uploader)
            co_return;
        co_await Sha256Util::sha256File(localPath);
        const auto hostFileId = co_await uploader(_spaceId, localPath);
        if (!hostFileId)
            co_return;
        LogUtil::info(QStringLiteral("[LanSync] 文件上传成功: ") + info->name.value_or(QString())
                      + QStringLiteral(", serverFileId=") + *hostFileId);
    } catch (const std::exception &e) {
        LogUtil::error(QStringLiteral("[LanSync] 上传文件到局域网失败: ") + what(e));
    }
}

// --- the scheduled timer ---

QCoro::Task<void> SyncServiceImpl::startSyncTimer()
{
    const auto alive = keepAlive();
    if (!co_await checkSpaceConfigured()) {
        base::printLine(QStringLiteral("🔄 [SyncService] 未配置同步服务，不启动定时器"));
        // Also ends a timer started while the space still had a server.
        stopSyncTimer();
        co_return;
    }
    // A running timer keeps the interval it was started with. A changed setting takes effect only
    // after a stop, as in restartAllSyncTimers().
    if (_timerId)
        co_return;
    qint64 minutes = kDefaultScheduledMinutes;
    try {
        minutes = ConfigServiceImpl::instance()
                      .readConfig<qint64>(QString::fromLatin1(kScheduledIntervalKey), kDefaultScheduledMinutes)
                      .value_or(kDefaultScheduledMinutes);
    } catch (const std::exception &e) {
        // The default assigned above is still in place, so an unreadable setting does not leave
        // the space without a timer.
        base::printLine(QStringLiteral("🔄 [SyncService] 定时间隔设置无效: ") + what(e));
    }
    // A start that raced this one while the store was read.
    if (_timerId)
        co_return;
    // A stored 0 or negative number is no usable interval and gives way to the default as well.
    if (minutes <= 0)
        minutes = kDefaultScheduledMinutes;
    std::weak_ptr<SyncServiceImpl> weak = weak_from_this();
    // The interval is passed in milliseconds, so 10 minutes become 600000. Each tick goes through
    // syncData(), which checks the configuration again, and a tick after the service is gone does
    // nothing.
    _timerId = SyncTimers::current().startPeriodic(minutes * 60 * 1000, [weak] {
        if (auto self = weak.lock())
            detachedText(self->syncData(SyncOperation::syncTimer));
    });
    base::printLine(QStringLiteral("🔄 [SyncService] 定时器已启动，间隔: ") + QString::number(minutes)
                    + QStringLiteral(" 分钟"));
}

void SyncServiceImpl::stopSyncTimer()
{
    // The id is set to 0 before the cancel runs, so a second stop does nothing and a later start
    // is free to create a new timer.
    if (_timerId)
        SyncTimers::current().cancel(std::exchange(_timerId, 0));
}

void SyncServiceImpl::restartAllSyncTimers()
{
    const auto &r = registry();
    for (const QString &id : r.order) {
        auto service = r.byId.value(id);
        if (!service)
            continue;
        // The stop has to come first, because startSyncTimer() returns early while a timer is set
        // and would keep the old interval. Services that had no timer get one too, provided their
        // space is configured.
        service->stopSyncTimer();
        detached(service->startSyncTimer(), QStringLiteral("🔄 [SyncService] 启动定时器失败: "));
    }
}

} // namespace tavrio
