#pragma once

#include "agent/src/persistence/stores/scheduled_task_store.h"
#include "agent/src/scheduler/task_scheduler.h"
#include "agent/src/service/scheduled_task_event.h"
#include "agent/src/utils/logger.h"

#include "base/async_mutex.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <chrono>
#include <functional>

namespace agent {

class IAgent;

// The scheduled tasks of every AI employee of one device: validates and stores
// them, feeds them to its scheduler and runs due ones through the employee's agent.
class ScheduledTaskManagerImpl final : public QObject
{
    Q_OBJECT

public:
    // The employee's agent on this device, built when needed; none, or a
    // raised error whose text says why, when the task cannot run here.
    using AgentLookup = std::function<QCoro::Task<IAgent *>(QString employeeId)>;

    explicit ScheduledTaskManagerImpl(const QString &deviceId,
                                      std::chrono::milliseconds tickInterval = std::chrono::seconds(1),
                                      QObject *parent = nullptr);

    AgentLookup getAgent;

    QCoro::Task<void> start();
    // No task runs or is written any more: the device's store is going.
    void stop();
    QCoro::Task<QList<AiScheduledTaskEntity>> getTasks(QString employeeId);
    // Throws base::InvalidArgumentError for a schedule that does not parse.
    QCoro::Task<AiScheduledTaskEntity> createTask(AiScheduledTaskEntity task);
    QCoro::Task<void> deleteTask(QString taskId);

    TaskScheduler &scheduler() { return _scheduler; }
    bool isStarted() const { return _started; }

signals:
    void onEvent(const agent::ScheduledTaskEvent &event);

private:
    static void _validateSchedule(const QString &type, const QString &expression);
    static AiScheduledTaskEntity _computeFirstExecution(const AiScheduledTaskEntity &task);
    static AiScheduledTaskEntity _recalcNextExecution(const AiScheduledTaskEntity &task);
    QCoro::Task<void> _saveReported(AiScheduledTaskEntity task);
    QCoro::Task<TaskRunResult> _doExecute(AiScheduledTaskEntity task);
    QCoro::Task<TaskRunResult> _executeReminder(AiScheduledTaskEntity task, base::Json config);
    QCoro::Task<TaskRunResult> _executeTask(AiScheduledTaskEntity task, base::Json config);
    struct FoundAgent
    {
        IAgent *agent = nullptr;
        QString whyNot; // when there is none
    };
    QCoro::Task<FoundAgent> _lookUpAgent(QString employeeId);
    void _emit(ScheduledTaskEventType type, const QString &taskId, const std::optional<QString> &employeeId);

    ScheduledTaskStore _store;
    TaskScheduler _scheduler;
    // Reported outcomes and deletions write one at a time, so a run's outcome
    // cannot overwrite a deletion made while it was saving. Shared: a write
    // that outlives the manager still unlocks a live mutex.
    std::shared_ptr<base::AsyncMutex> _writeLock = std::make_shared<base::AsyncMutex>();
    bool _started = false;
    bool _stopped = false;
    Logger _log{QStringLiteral("ScheduledTaskManager")};
};

} // namespace agent
