/*
 * Holds the shown task, loads its used times and saves its completion, then asks the view to
 * refresh. The slow work runs in coroutines, and each keeps its own shared_ptr to the record it
 * began with. After a wait the controller may be gone or show another task, so members are touched
 * only after a check.
 */
#include "app/view/desktop/task/detail/info/task_info_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"

#include <QPointer>

namespace tavrio {

namespace {

std::optional<QDateTime> asDate(const std::optional<base::DateTime> &value)
{
    if (!value)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(value->ms());
}

} // namespace

TaskInfoController::TaskInfoController(QObject *parent) : ui_kit::MvcController(parent) {}

TaskService &TaskInfoController::taskService()
{
    // Looked up on first use and then kept for the life of this controller.
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_taskService;
}

void TaskInfoController::setTask(std::shared_ptr<Task> value)
{
    task = std::move(value);
    // The view refreshes with the data at hand first; the queried times follow in a second
    // refresh.
    updateView();
    content::startDetached(refreshTaskActualTimer(), QStringLiteral("[TaskInfo] used time"));
}

QCoro::Task<void> TaskInfoController::refreshTaskActualTimer()
{
    QPointer<TaskInfoController> self(this);
    const std::shared_ptr<Task> shown = task;
    const QString uuid = shown ? shown->uuid.toString() : QString();
    if (shown) {
        const auto total = co_await taskService().queryTaskActualTime(uuid);
        if (!self)
            co_return;
        // The total belongs to the record, so it is stored even if another task is shown by now.
        shown->actualTime = total;
    }
    std::optional<qint64> today;
    if (shown)
        today = co_await taskService().queryTaskTodayActualTime(uuid);
    // Today's time lives in the controller, so a late answer for an earlier task must be dropped
    // here. With no task nothing is queried and today's time is cleared.
    if (!self || self->task != shown)
        co_return;
    self->todayActualTime = today;
    self->updateView();
}

QCoro::Task<void> TaskInfoController::toggleCompleted()
{
    if (!task)
        co_return;
    QPointer<TaskInfoController> self(this);
    const std::shared_ptr<Task> shown = task;
    // The shared record is flipped before the save, and the completion date is set or cleared with
    // it so the two agree.
    shown->isCompleted = !shown->isCompleted;
    shown->completeDate = shown->isCompleted ? std::optional(base::DateTime::now()) : std::nullopt;
    co_await taskService().updateTaskStatus(*shown);
    if (!self)
        co_return;
    self->updateView();
    if (self->_onChanged)
        self->_onChanged();
}

QString TaskInfoController::description() const
{
    const QString text = task ? task->description.value_or(QString()) : QString();
    // A missing and an empty description both give the placeholder.
    return text.isEmpty() ? kNoDescription : text;
}

QString TaskInfoController::createSimpleDate() const
{
    return ZoltDateUtils::formateSimpleDateTime(task ? asDate(task->createTime) : std::nullopt);
}

QString TaskInfoController::completedSimpleDate() const
{
    return ZoltDateUtils::formateSimpleDateTime(task ? asDate(task->completeDate) : std::nullopt);
}

QString TaskInfoController::usedText() const
{
    return QStringLiteral("已用: ") + ZoltDateUtils::formatDuration(task ? task->actualTime : std::nullopt);
}

QString TaskInfoController::todayText() const
{
    return QStringLiteral("今日: ") + ZoltDateUtils::formatDuration(todayActualTime);
}

QString TaskInfoController::estimateText() const
{
    return QStringLiteral("预计: ") + ZoltDateUtils::formatDuration(task ? task->estimatedTime : std::nullopt);
}

} // namespace tavrio
