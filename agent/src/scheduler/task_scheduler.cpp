/*
 * Keeps scheduled tasks in memory and runs each one when its time comes. A tick frees runs that
 * took too long, drops expired tasks, fills in absent execution times and then launches what is
 * due. Each launch is a coroutine that awaits onExecute, writes the outcome into a copy of the
 * task, computes the next time or disables the task, and reports the copy. The watched tasks and
 * the marks of running ones are shared between ticks and unfinished runs, so a run must check what
 * is left after its wait.
 */
#include "agent/src/scheduler/task_scheduler.h"

#include "agent/src/scheduler/cron_expression.h"
#include "agent/src/scheduler/iso_duration.h"

#include "base/clock.h"
#include "base/error.h"

#include <QPointer>

namespace agent {

namespace {

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

// Cron fields and intervals are reckoned in the zone of the shared clock, the same clock that
// supplies the milliseconds.
QDateTime localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, base::Clock::current().zone());
}

} // namespace

TaskRunResult TaskRunResult::failed(QString reason)
{
    TaskRunResult result(false);
    result.error = std::move(reason);
    return result;
}

TaskScheduler::TaskScheduler(std::chrono::milliseconds tickInterval, QObject *parent)
    : QObject(parent), _tickInterval(tickInterval)
{
    connect(&_timer, &QTimer::timeout, this, &TaskScheduler::_tick);
}

void TaskScheduler::start(const QList<AiScheduledTaskEntity> &tasks)
{
    // stop() is final: _stopped is not cleared again, so a later start() or addTask() does
    // nothing.
    if (_running || _stopped)
        return;
    for (const AiScheduledTaskEntity &task : tasks)
        addTask(task);
    _running = true;
    if (_tickInterval.count() > 0)
        _timer.start(_tickInterval);
}

void TaskScheduler::stop()
{
    _stopped = true;
    _running = false;
    _timer.stop();
    // With the tasks gone, a run that ends later finds nothing to replace, and _report() stays
    // silent because of _stopped.
    _tasks.clear();
    _order.clear();
}

void TaskScheduler::addTask(const AiScheduledTaskEntity &task)
{
    if (_stopped)
        return;
    // A known uuid keeps its place in the order and only its copy is replaced, so a duplicate does
    // not appear twice.
    if (!_tasks.contains(task.uuid))
        _order.append(task.uuid);
    _tasks.insert(task.uuid, task);
}

void TaskScheduler::removeTask(const QString &uuid)
{
    _tasks.remove(uuid);
    _order.removeAll(uuid);
    _executing.remove(uuid);
    _executionStartedAt.remove(uuid);
}

QList<AiScheduledTaskEntity> TaskScheduler::tasks() const
{
    QList<AiScheduledTaskEntity> out;
    for (const QString &uuid : _order)
        out.append(_tasks.value(uuid));
    return out;
}

void TaskScheduler::_tick()
{
    const qint64 now = nowMs();

    // keys() returns a separate list, which lets the loop remove entries from the hash. Dropping
    // the marks does not cancel the coroutine; it only lets the task become due again.
    for (const QString &uuid : _executionStartedAt.keys()) {
        if (now - _executionStartedAt.value(uuid) > kRunTimeoutMs) {
            _executing.remove(uuid);
            _executionStartedAt.remove(uuid);
            _log.warn(QStringLiteral("任务执行超时: ") + uuid);
        }
    }

    QList<AiScheduledTaskEntity> due;
    // Iterates over a copy, since removeTask() and the update handler can change _order during the
    // loop. For the same reason each uuid is looked up again before use.
    const QList<QString> order = _order;
    for (const QString &uuid : order) {
        if (!_tasks.contains(uuid))
            continue;
        const AiScheduledTaskEntity task = _tasks.value(uuid);
        if (task.enabled != 1 || task.deleted != 0)
            continue;
        // The end is inclusive: a task whose time is exactly endAt may still run, and one
        // millisecond later it is disabled, dropped and reported.
        if (task.endAt && now > *task.endAt) {
            AiScheduledTaskEntity expired = task;
            expired.enabled = 0;
            expired.lastExecutionError = QStringLiteral("任务已过期");
            expired.updateTime = now;
            removeTask(uuid);
            _report(expired);
            continue;
        }
        if (task.startAt && now < *task.startAt)
            continue;
        if (task.nextExecutionAt) {
            if (!_executing.contains(uuid) && now >= *task.nextExecutionAt)
                due.append(task);
        } else {
            // A task without a time only gets one in this tick; it can run from the next tick on.
            // If its expression is invalid, the stored copy is disabled, so later ticks skip it
            // and do not parse it again.
            const AiScheduledTaskEntity next = _ensureNextExecutionAt(task);
            _tasks.insert(uuid, next);
            _report(next);
        }
    }

    // Runs start after the scan, because an executor works synchronously up to its first wait and
    // could change the tasks being scanned.
    for (const AiScheduledTaskEntity &task : due)
        _executeTask(task);
}

QCoro::Task<void> TaskScheduler::_executeTask(AiScheduledTaskEntity task)
{
    if (!onExecute)
        co_return;
    const QString uuid = task.uuid;
    // Marked before the wait, so ticks that come while the run is under way do not launch it a
    // second time.
    _executing.insert(uuid);
    _executionStartedAt.insert(uuid, nowMs());
    QPointer<TaskScheduler> self(this);

    // The executor is copied so a replaced or cleared one cannot vanish mid-run.
    const Executor execute = onExecute;
    AiScheduledTaskEntity result = task;
    try {
        const TaskRunResult outcome = co_await execute(task);
        const bool ok = outcome.succeeded;
        // The scheduler may be destroyed during the wait; from here on members are used only if it
        // still exists.
        if (!self)
            co_return;
        const qint64 t = nowMs();
        result.lastExecutedAt = t;
        result.updateTime = t;
        if (ok) {
            result.lastExecutionResult = QStringLiteral("success");
            result.lastExecutionError.reset();
            result.consecutiveFailures = 0;
            if (task.repeatType == QLatin1String("once")) {
                result.enabled = 0;
                // Removing the task first keeps _replaceIfWatched() from putting it back, while
                // _report() below still passes on the disabled copy.
                _tasks.remove(uuid);
                _order.removeAll(uuid);
            } else {
                result = _ensureNextExecutionAt(result);
                // A next time past the end means no run is left, so the task is retired now and
                // not at a later tick.
                if (result.endAt && result.nextExecutionAt && *result.nextExecutionAt > *result.endAt) {
                    result.enabled = 0;
                    _tasks.remove(uuid);
                    _order.removeAll(uuid);
                }
            }
        } else {
            const int n = task.consecutiveFailures + 1;
            result.lastExecutionResult = QStringLiteral("failed");
            if (outcome.error)
                result.lastExecutionError = outcome.error;
            result.consecutiveFailures = n;
            // A limit below 1 means no limit. With a limit of 3, the second failure in a row (n =
            // 2) is scheduled again and the third disables the task.
            if (task.maxConsecutiveFailures < 1 || n < task.maxConsecutiveFailures)
                result = _ensureNextExecutionAt(result);
            else
                result = _autoDisable(result, n);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        const QString message = base::errorMessage(e);
        _log.error(QStringLiteral("任务执行异常: ") + uuid, message);
        const qint64 t = nowMs();
        // Starts again from the task as it was launched, discarding whatever the try block had
        // already changed.
        result = task;
        result.lastExecutedAt = t;
        result.lastExecutionResult = QStringLiteral("failed");
        result.lastExecutionError = message;
        result.consecutiveFailures = task.consecutiveFailures + 1;
        result.updateTime = t;
    }
    _replaceIfWatched(result);
    _report(result);
    _executing.remove(uuid);
    _executionStartedAt.remove(uuid);
}

AiScheduledTaskEntity TaskScheduler::_ensureNextExecutionAt(const AiScheduledTaskEntity &task) const
{
    const qint64 now = nowMs();
    // A time still ahead is kept, so calling this again does not push the execution back.
    if (task.nextExecutionAt && now < *task.nextExecutionAt)
        return task;
    // Counting from the last run, else the start, else now: a run at 10:00 with "PT1H" gives
    // 11:00. The result can lie in the past, and the task is then due at once.
    const qint64 base = task.lastExecutedAt.value_or(task.startAt.value_or(now));
    AiScheduledTaskEntity out = task;
    if (task.scheduleType == QLatin1String("cron")) {
        try {
            const CronExpression cron = CronExpression::parse(task.scheduleExpression);
            const auto next = cron.next(localTime(base));
            out.nextExecutionAt = next ? next->toMSecsSinceEpoch() : now + 60'000;
        } catch (const std::exception &e) {
            const QString message = base::errorMessage(e);
            _log.error(QStringLiteral("Cron 解析失败: ") + task.scheduleExpression, message);
            out.enabled = 0;
            out.lastExecutionError = QStringLiteral("Cron 表达式非法: ") + message;
            out.updateTime = now;
        }
    } else {
        try {
            const IsoDuration duration = IsoDuration::parse(task.scheduleExpression);
            out.nextExecutionAt = duration.next(localTime(base)).toMSecsSinceEpoch();
        } catch (const std::exception &e) {
            const QString message = base::errorMessage(e);
            _log.debug(QStringLiteral("Duration 解析失败: ") + task.scheduleExpression + QStringLiteral(", ")
                       + message);
            out.enabled = 0;
            out.lastExecutionError = QStringLiteral("Duration 表达式非法: ") + message;
            out.updateTime = now;
        }
    }
    return out;
}

AiScheduledTaskEntity TaskScheduler::_autoDisable(AiScheduledTaskEntity task, int failures)
{
    const QString count = QString::number(failures);
    _log.debug(QStringLiteral("任务连续失败 ") + count + QStringLiteral(" 次，自动禁用: ") + task.uuid);
    task.enabled = 0;
    // Replaces the reason of the last run with the count of failures.
    task.lastExecutionError = QStringLiteral("连续失败 ") + count + QStringLiteral(" 次，自动禁用");
    _tasks.remove(task.uuid);
    _order.removeAll(task.uuid);
    return task;
}

void TaskScheduler::_replaceIfWatched(const AiScheduledTaskEntity &task)
{
    // A task removed while it ran must not come back through its result.
    if (_tasks.contains(task.uuid))
        _tasks.insert(task.uuid, task);
}

void TaskScheduler::_report(const AiScheduledTaskEntity &task) const
{
    if (onTaskUpdated && !_stopped)
        onTaskUpdated(task);
}

} // namespace agent
