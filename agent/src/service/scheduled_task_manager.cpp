/*
 * Keeps a device's scheduled tasks in step between the store and an in-memory scheduler, and runs
 * them when the scheduler calls back. Starting loads the runnable tasks and gives each a next
 * time; a due task goes through _doExecute to the employee's agent, as a reminder or as work, and
 * comes back as a result. The scheduler then reports the task to _saveReported, which stores it
 * and emits events. Deleting and saving an outcome share one async mutex, so a deletion cannot
 * slip in between the check of the deleted flag and the save. Coroutines recheck a QPointer after
 * waits because the manager may be gone.
 */
#include "agent/src/service/scheduled_task_manager.h"

#include "agent/src/agent/i_agent.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/scheduler/cron_expression.h"
#include "agent/src/scheduler/iso_duration.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <QPointer>

namespace agent {

namespace {

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

// A text member of the task config; a member of another kind fails the run.
std::optional<QString> textMember(const base::Json &config, const char *key)
{
    const auto it = config.find(key);
    // A missing key and an explicit null count alike, so firstText moves on to the next key.
    if (it == config.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw TypeError(QStringLiteral("taskConfig.") + QString::fromLatin1(key) + QStringLiteral(" 不是文本"));
    return base::fromStd(it->get<std::string>());
}

// Returns the first key that holds a string, even an empty one: {"message": "", "taskPrompt": "x"}
// gives an empty text, not "x". With no such key the result is empty too, and callers turn that
// into a failed run.
QString firstText(const base::Json &config, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto text = textMember(config, key))
            return *text;
    }
    return {};
}

const QString kRunCut = QStringLiteral("任务执行被打断，未完成");
const QString kNoModel = QStringLiteral("任务未执行: AI未配置，请先在 设置 → AI 中添加模型");

// Only a completed turn is a success. The default branch takes every status not named here, so a
// turn that ended in some other state is reported as interrupted.
TaskRunResult outcomeOf(const AgentImpl::TurnEnd &end)
{
    switch (end.status) {
    case AgentMessageStatus::completed: return TaskRunResult();
    case AgentMessageStatus::failed:
        return TaskRunResult::failed(QStringLiteral("任务执行失败: ") + end.error.value_or(QStringLiteral("未知错误")));
    case AgentMessageStatus::revoked: return TaskRunResult::failed(QStringLiteral("任务已撤回，未完成"));
    default: return TaskRunResult::failed(kRunCut);
    }
}

// Marks a message sent to an agent with what triggered it, so that it can be traced back to its
// task by id.
base::Json triggerMetadata(const char *trigger, const AiScheduledTaskEntity &task)
{
    return base::Json{
        {"trigger", trigger}, {"scheduledTaskId", base::toStd(task.uuid)}, {"taskName", base::toStd(task.name)}};
}

} // namespace

ScheduledTaskManagerImpl::ScheduledTaskManagerImpl(const QString &deviceId, std::chrono::milliseconds tickInterval,
                                                   QObject *parent)
    : QObject(parent), _store(DatabaseManager::getInstance(deviceId)), _scheduler(tickInterval)
{
}

// Does nothing when already started, and nothing after a stop, because stop leaves _stopped set.
// The callbacks are installed before the scheduler starts, so the first due task already finds
// them.
QCoro::Task<void> ScheduledTaskManagerImpl::start()
{
    if (_started || _stopped)
        co_return;
    _scheduler.onExecute = [this](AiScheduledTaskEntity task) { return _doExecute(std::move(task)); };
    _scheduler.onTaskUpdated = [this](const AiScheduledTaskEntity &task) { _saveReported(task); };

    // The manager can be dropped (its space closed) while the store answers.
    QPointer<ScheduledTaskManagerImpl> self(this);
    QList<AiScheduledTaskEntity> loaded;
    const QList<AiScheduledTaskEntity> stored = co_await _store.findAll();
    if (!self)
        co_return;
    for (const AiScheduledTaskEntity &task : stored) {
        // Disabled, deleted and expired tasks stay in the store but are not scheduled.
        if (task.enabled != 1 || task.deleted != 0 || task.isExpired())
            continue;
        // A next time still in the future is kept; one that passed while the manager was not
        // running is computed anew and stored before scheduling.
        AiScheduledTaskEntity next = _recalcNextExecution(task);
        co_await _store.save(next);
        if (!self)
            co_return;
        loaded.append(next);
    }
    // A stop may have come during the waits above; without this check the scheduler would be
    // started after it.
    if (_stopped)
        co_return;
    _scheduler.start(loaded);
    _started = true;
    _log.info(QStringLiteral("已启动，加载 ") + QString::number(loaded.size()) + QStringLiteral(" 个定时任务"));
}

// Sets _stopped as well as clearing _started, so that a start still waiting on the store gives up
// when it resumes.
void ScheduledTaskManagerImpl::stop()
{
    _scheduler.stop();
    _started = false;
    _stopped = true;
}

QCoro::Task<QList<AiScheduledTaskEntity>> ScheduledTaskManagerImpl::getTasks(QString employeeId)
{
    co_return co_await _store.findByEmployee(employeeId);
}

// Checks the schedule before anything is stored, so a bad expression throws and leaves neither row
// nor event. Returns the task with its times filled in.
QCoro::Task<AiScheduledTaskEntity> ScheduledTaskManagerImpl::createTask(AiScheduledTaskEntity task)
{
    _validateSchedule(task.scheduleType, task.scheduleExpression);
    const qint64 now = nowMs();
    task.createTime = now;
    task.updateTime = now;
    task = _computeFirstExecution(task);
    QPointer<ScheduledTaskManagerImpl> self(this);
    co_await _store.save(task);
    if (!self)
        co_return task;
    // Before the start has finished the task is only stored.
    if (_started && task.enabled == 1 && task.deleted == 0)
        _scheduler.addTask(task);
    _emit(ScheduledTaskEventType::created, task.uuid, task.employeeId);
    co_return task;
}

QCoro::Task<void> ScheduledTaskManagerImpl::deleteTask(QString taskId)
{
    QPointer<ScheduledTaskManagerImpl> self(this);
    // The mutex and the store are copied into this coroutine's frame, so both outlive the manager
    // if it is dropped while waiting for the lock.
    const std::shared_ptr<base::AsyncMutex> lock = _writeLock;
    const ScheduledTaskStore store = _store;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    // Read before the removal because the event needs the task's employee. An unknown id ends
    // here, without an event.
    const std::optional<AiScheduledTaskEntity> stored = co_await store.find(taskId);
    if (!stored || !self)
        co_return;
    co_await _store.remove(taskId);
    if (!self)
        co_return;
    if (_started)
        _scheduler.removeTask(taskId);
    // Released before the event, so that a listener starting another delete does not have to queue
    // behind this one.
    guard.unlock();
    _emit(ScheduledTaskEventType::deleted, taskId, stored->employeeId);
}

// The scheduler's update function. A task deleted while it ran keeps its
// deletion: the stored flag is read again before the outcome is written.
QCoro::Task<void> ScheduledTaskManagerImpl::_saveReported(AiScheduledTaskEntity task)
{
    // The exit waits for a run's outcome to be stored.
    const auto pending = base::PendingWork::begin(QStringLiteral("scheduled task save ") + task.uuid
                                                  + QStringLiteral(" of ") + _store.manager().deviceId());
    QPointer<ScheduledTaskManagerImpl> self(this);
    // The shared pointer keeps the mutex alive until the guard is released, even if the manager
    // goes first.
    const std::shared_ptr<base::AsyncMutex> lock = _writeLock;
    try {
        auto guard = co_await lock->scopedLock();
        if (!self)
            co_return;
        const std::optional<AiScheduledTaskEntity> stored = co_await _store.find(task.uuid);
        if (!self)
            co_return;
        // Only a row marked as deleted blocks the save. If a delete takes the lock first, this
        // read sees its flag and the outcome is dropped; if the save comes first, the delete
        // follows it and still wins.
        if (stored && stored->deleted == 1) {
            _log.debug(QStringLiteral("任务已删除，忽略执行结果: ") + task.uuid);
            co_return;
        }
        co_await _store.save(task);
        if (!self)
            co_return;
        guard.unlock();
        _emit(ScheduledTaskEventType::executed, task.uuid, task.employeeId);
        // A run can also end the task's schedule, for example when it comes back with enabled set
        // to 0; listeners then get executed first and disabled second.
        if (task.enabled != 1 || task.deleted != 0)
            _emit(ScheduledTaskEventType::disabled, task.uuid, task.employeeId);
    } catch (const std::exception &e) {
        // The error ends here and is only logged, so the scheduler does not see it; no event was
        // sent if the save itself failed.
        _log.error(QStringLiteral("保存任务失败: ") + task.uuid, base::errorMessage(e));
    }
}

// Every type other than "cron" is checked as an ISO duration, the same split that
// _recalcNextExecution makes.
void ScheduledTaskManagerImpl::_validateSchedule(const QString &type, const QString &expression)
{
    if (type == QLatin1String("cron")) {
        if (!CronExpression::isValid(expression))
            throw base::InvalidArgumentError(QStringLiteral("非法的 Cron 表达式: ") + expression);
    } else if (!IsoDuration::isValid(expression)) {
        throw base::InvalidArgumentError(QStringLiteral("非法的 Duration 表达式: ") + expression);
    }
}

// A next time set by the caller is kept, even a past one. Otherwise a future startAt is itself the
// first run, for cron tasks too, whether or not it matches the expression; only then is the
// schedule consulted.
AiScheduledTaskEntity ScheduledTaskManagerImpl::_computeFirstExecution(const AiScheduledTaskEntity &task)
{
    if (task.nextExecutionAt)
        return task;
    if (task.startAt && *task.startAt > nowMs()) {
        AiScheduledTaskEntity out = task;
        out.nextExecutionAt = task.startAt;
        return out;
    }
    return _recalcNextExecution(task);
}

// Keeps a next time that lies ahead, otherwise derives one from the schedule. The result is held
// to startAt but not compared with now, so after a long pause it can still lie in the past.
AiScheduledTaskEntity ScheduledTaskManagerImpl::_recalcNextExecution(const AiScheduledTaskEntity &task)
{
    const qint64 now = nowMs();
    if (task.nextExecutionAt && *task.nextExecutionAt > now)
        return task;
    // Counts from the last run, or from startAt if the task never ran, or from now if it has
    // neither.
    const qint64 baseMs = task.lastExecutedAt.value_or(task.startAt.value_or(now));
    // The clock's zone matters for cron, whose hours and days are read in local time.
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(baseMs, base::Clock::current().zone());
    try {
        qint64 next = 0;
        if (task.scheduleType == QLatin1String("cron")) {
            const auto found = CronExpression::parse(task.scheduleExpression).next(base);
            // A cron expression with no further match is tried again in a minute: at now =
            // 1'000'000 the next time is 1'060'000.
            next = found ? found->toMSecsSinceEpoch() : now + 60'000;
        } else {
            next = IsoDuration::parse(task.scheduleExpression).next(base).toMSecsSinceEpoch();
        }
        // Never earlier than startAt: with a computed 5000 and a startAt of 9000, the result is
        // 9000.
        if (task.startAt && next < *task.startAt)
            next = *task.startAt;
        AiScheduledTaskEntity out = task;
        out.nextExecutionAt = next;
        return out;
    } catch (const std::exception &e) {
        Logger(QStringLiteral("ScheduledTaskManager"))
            .debug(QStringLiteral("recalculate next execution failed: ") + base::errorMessage(e));
        // On a failed calculation the task comes back unchanged, with its old next time or none.
        return task;
    }
}

// Turns every outcome into a result: missing fields, unreadable config and exceptions from the run
// all become a failure with a text. It also guarantees the employeeId that the two run functions
// dereference unchecked.
QCoro::Task<TaskRunResult> ScheduledTaskManagerImpl::_doExecute(AiScheduledTaskEntity task)
{
    // A task's name is the person's words: its id stands for it in the log.
    _log.info(QStringLiteral("执行任务: ") + task.uuid + QStringLiteral(", taskType: ") + task.taskType);
    if (!task.employeeId || task.employeeId->isEmpty()) {
        _log.warn(QStringLiteral("任务无 employeeId，跳过"));
        co_return TaskRunResult::failed(QStringLiteral("任务没有所属的员工"));
    }
    if (!task.taskConfig || task.taskConfig->isEmpty()) {
        _log.warn(QStringLiteral("任务无 taskConfig，跳过"));
        co_return TaskRunResult::failed(QStringLiteral("任务没有内容"));
    }
    try {
        const base::Json config = base::parseJson(*task.taskConfig);
        if (!config.is_object())
            throw FormatError(QStringLiteral("taskConfig 不是 JSON 对象"));
        // Any type other than "task" runs as a reminder. Both calls are awaited inside the try;
        // handing back the unawaited coroutine would let its exceptions pass this handler by.
        if (task.taskType == QLatin1String("task"))
            co_return co_await _executeTask(task, config);
        co_return co_await _executeReminder(task, config);
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        _log.error(QStringLiteral("任务执行异常"), message);
        co_return TaskRunResult::failed(QStringLiteral("任务执行出错: ") + message);
    }
}

// Finds the employee's agent or says why there is none; whenever agent is null, whyNot holds a
// text for the failed result.
QCoro::Task<ScheduledTaskManagerImpl::FoundAgent> ScheduledTaskManagerImpl::_lookUpAgent(QString employeeId)
{
    if (!getAgent) {
        _log.error(QStringLiteral("getAgent 未注入"));
        co_return FoundAgent{nullptr, QStringLiteral("定时任务服务未就绪")};
    }
    QPointer<ScheduledTaskManagerImpl> self(this);
    // Called through a local copy, which stays valid if the manager, and getAgent with it, is
    // destroyed during the lookup.
    const AgentLookup lookup = getAgent;
    FoundAgent found;
    try {
        found.agent = co_await lookup(employeeId);
    } catch (const std::exception &e) {
        found.whyNot = base::errorMessage(e);
    }
    if (!found.agent) {
        // The lookup returned null without throwing, so a general reason is filled in.
        if (found.whyNot.isEmpty())
            found.whyNot = QStringLiteral("找不到员工的 Agent");
        if (self)
            _log.warn(QStringLiteral("Agent ") + employeeId + QStringLiteral(" 不存在: ") + found.whyNot);
    }
    co_return found;
}

// Delivers the reminder's text, preferring preRenderedMessage over message and taskPrompt. A
// missing agent is reported before an empty text, as the lookup comes first.
QCoro::Task<TaskRunResult> ScheduledTaskManagerImpl::_executeReminder(AiScheduledTaskEntity task, base::Json config)
{
    const QString text = firstText(config, {"preRenderedMessage", "message", "taskPrompt"});
    const FoundAgent found = co_await _lookUpAgent(*task.employeeId);
    if (!found.agent)
        co_return TaskRunResult::failed(found.whyNot);
    if (text.isEmpty())
        co_return TaskRunResult::failed(QStringLiteral("提醒没有内容"));
    // An in-process AgentImpl takes the reminder by direct injection and answers with a message
    // id, or nothing if it was not delivered. Other agents get an ordinary message, below.
    if (auto *local = dynamic_cast<AgentImpl *>(found.agent)) {
        const std::optional<QString> id = co_await local->injectReminderMessage(text, task.uuid, task.name);
        _log.debug(QStringLiteral("injectReminderMessage: msgId=") + id.value_or(QStringLiteral("null")));
        if (!id)
            co_return TaskRunResult::failed(QStringLiteral("员工的 Agent 已关闭，提醒未送达"));
        co_return TaskRunResult();
    }
    MessageInput input;
    input.content = text;
    input.type = QStringLiteral("text");
    input.employeeId = task.employeeId;
    input.metadata = triggerMetadata("scheduled_reminder", task);
    // Success here means that the send returned without throwing.
    co_await found.agent->sendMessage(input);
    co_return TaskRunResult();
}

// Runs the prompt as a turn of the employee's agent. With an AgentImpl it waits for that turn to
// end and reports how it ended; with any other agent it reports only that the message was sent.
QCoro::Task<TaskRunResult> ScheduledTaskManagerImpl::_executeTask(AiScheduledTaskEntity task, base::Json config)
{
    const QString prompt = firstText(config, {"message", "taskPrompt"});
    const FoundAgent found = co_await _lookUpAgent(*task.employeeId);
    if (!found.agent)
        co_return TaskRunResult::failed(found.whyNot);
    if (prompt.isEmpty())
        co_return TaskRunResult::failed(QStringLiteral("任务没有要执行的内容"));
    const QString heading = QStringLiteral("【定时任务执行：") + task.name + QStringLiteral("】\n\n");
    if (auto *raw = dynamic_cast<AgentImpl *>(found.agent)) {
        // The agent may be destroyed while the turn is being started, and a raw pointer would not
        // show it.
        const QPointer<AgentImpl> local(raw);
        // Neither the employee nor its device has a model: the run cannot
        // start, and the task says why without a record in the chat.
        if (!local->getProviderConfig())
            co_return TaskRunResult::failed(kNoModel);
        const QString text = heading + QStringLiteral("以下是需要执行的定时任务，请根据任务资料和要求开始执行：\n\n")
                             + prompt;
        const std::optional<QString> id = co_await local->triggerSystemTask(text, task.name);
        _log.debug(QStringLiteral("triggerSystemTask (task): msgId=") + id.value_or(QStringLiteral("null")));
        // No id means that no turn was started, so there is no end to wait for.
        if (!id)
            co_return TaskRunResult::failed(QStringLiteral("员工的 Agent 已关闭，任务未执行"));
        // The turn was started but its agent is gone, so the run counts as interrupted.
        if (!local)
            co_return TaskRunResult::failed(kRunCut);
        // The run's outcome is its turn's: a turn that failed, was stopped or
        // was cut by the app's exit is no success, and the task runs again.
        const AgentImpl::TurnEnd end = co_await local->turnEnd(*id);
        co_return outcomeOf(end);
    }
    // Here the task's name and prompt travel as a plain text message, and the metadata tells it
    // from one typed by a person.
    MessageInput input;
    input.content = heading + prompt;
    input.type = QStringLiteral("text");
    input.employeeId = task.employeeId;
    input.metadata = triggerMetadata("scheduled_task", task);
    co_await found.agent->sendMessage(input);
    co_return TaskRunResult();
}

void ScheduledTaskManagerImpl::_emit(ScheduledTaskEventType type, const QString &taskId,
                                     const std::optional<QString> &employeeId)
{
    emit onEvent(ScheduledTaskEvent{type, taskId, employeeId});
}

} // namespace agent
