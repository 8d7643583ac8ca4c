#include "app/view/desktop/task/list/task_timer_toggle.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"

namespace tavrio {

TaskTimerState TaskTimerState::read(const QString &taskUuid)
{
    auto &config = ConfigServiceImpl::instance();
    bool running = false;
    std::optional<QString> stored;
    try {
        running = config.readConfig<bool>(ZoltTaskTimerController::kRunningKey).value_or(false);
        stored = config.readConfig<QString>(ZoltTaskTimerController::kTaskIdKey);
    } catch (const std::exception &) {
        return {};
    }
    TaskTimerState state;
    state.thisTaskRuns = running && stored && *stored == taskUuid;
    state.otherTaskRuns = running && stored && !stored->isEmpty() && *stored != taskUuid;
    return state;
}

void toggleTaskTimer(const QString &taskUuid, TaskService &service)
{
    if (taskUuid.isEmpty())
        return;
    const TaskTimerState state = TaskTimerState::read(taskUuid);
    if (state.otherTaskRuns)
        return;
    ZoltTaskTimerController timer(taskUuid);
    timer.read();
    QString event;
    if (state.thisTaskRuns) {
        timer.stopTimer();
        event = QStringLiteral("stopTimer");
    } else {
        if (!timer.startTimer())
            return;
        event = QStringLiteral("startTimer");
    }
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = taskUuid;
    record.eventType = event;
    content::startDetached(service.createTaskNodeRecord(record), QStringLiteral("[TaskTimer] ") + event);
}

} // namespace tavrio
