/*
 * Carries out the menu and completion actions of a task row. The running timer is known through
 * two config values, its task id and a running flag, which timerState() reads and which decide
 * whether a start is allowed or a completion needs a question first. Changes go through the task
 * service, followed by a detached refresh. The coroutines take their strings by value, so the text
 * outlives the caller, and hold the controller in a QPointer that they check after waiting.
 */
#include "app/view/mobile/task/task_row_actions.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/task/edit/mobile_task_edit_page.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "base/date_time.h"

namespace tavrio::task_row_actions {

namespace {

cloud_client::ZoltTaskNodeRecord timerRecord(const QString &taskId, const QString &type)
{
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = taskId;
    record.eventType = type;
    record.eventTime = base::DateTime::now();
    return record;
}

// Accepts null, so callers can pass a QPointer straight after a wait. The refresh is detached, so
// an action finishes without waiting for the reload.
void refreshLater(MobileTaskController *tasks)
{
    if (tasks)
        content::startDetached(tasks->refresh(), QStringLiteral("刷新任务失败"));
}

} // namespace

TimerState timerState(const QString &uuid)
{
    auto &config = ConfigServiceImpl::instance();
    const QVariant stored = config.readValue(ZoltTaskTimerController::kTaskIdKey);
    const QString timerTask = stored.isNull() ? QString() : stored.toString();
    const bool running = config.readValue(ZoltTaskTimerController::kRunningKey).toBool();
    // At most one flag is true. With the timer running for A, asking for A sets thisRuns and
    // asking for B sets otherRuns; a running flag without a stored task id sets neither.
    return {running && !timerTask.isEmpty() && timerTask == uuid, running && !timerTask.isEmpty() && timerTask != uuid};
}

// The result tells whether the timer started, not whether the record was stored: it is still true
// when the controller is already gone and no record is written.
QCoro::Task<bool> startTimer(MobileTaskController *tasks, QString uuid)
{
    QPointer<MobileTaskController> self(tasks);
    // A fresh timer: it stores its own default limit and total.
    ZoltTaskTimerController timer(uuid);
    if (!timer.startTimer())
        co_return false;
    if (!self)
        co_return true;
    co_await self->taskService()->createTaskNodeRecord(timerRecord(uuid, QStringLiteral("startTimer")));
    refreshLater(self);
    co_return true;
}

QCoro::Task<void> stopTimer(MobileTaskController *tasks, QString uuid)
{
    QPointer<MobileTaskController> self(tasks);
    // The stored id is read before the stop so that the record names the task the timer ran for.
    // The given uuid is only the fallback when no id is stored.
    const QVariant stored = ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kTaskIdKey);
    const QString running = stored.isNull() || stored.toString().isEmpty() ? uuid : stored.toString();
    ZoltTaskTimerController timer(running);
    timer.stopTimer();
    if (!self)
        co_return;
    co_await self->taskService()->createTaskNodeRecord(timerRecord(running, QStringLiteral("stopTimer")));
    refreshLater(self);
}

// An unknown key matches no branch and does nothing.
QCoro::Task<void> handleMenuAction(QWidget *context, MobileTaskController *tasks, QString key, QString uuid)
{
    QPointer<MobileTaskController> self(tasks);
    QPointer<QWidget> page(context);
    if (!self)
        co_return;
    if (key == kEdit) {
        const auto task = co_await self->taskService()->queryTask(uuid);
        // The edit page needs a living widget, so the page is checked here along with the
        // controller and the task.
        if (!self || !page || !task)
            co_return;
        const bool saved = co_await MobileTaskEditPage::open(page, *task);
        // Leaving the editor without saving changes nothing, so the refresh is skipped.
        if (self && saved)
            refreshLater(self);
    } else if (key == kStartTimer) {
        // The state is read again at the tap because the row may have been built before another
        // timer started. While another task's timer runs, nothing happens.
        if (!timerState(uuid).otherRuns)
            co_await startTimer(self, uuid);
    } else if (key == kStopTimer) {
        co_await stopTimer(self, uuid);
    } else if (key == kCopy) {
        co_await self->taskService()->copyTask(uuid);
        refreshLater(self);
    } else if (key == kDelete) {
        const auto answer = co_await MobileDialog::showDeleteConfirm(page, QStringLiteral("确定要删除这个任务吗？"));
        // Only an explicit yes deletes; a dismissed dialog counts as a no.
        if (!self || answer != true)
            co_return;
        co_await self->taskService()->deleteTask({uuid});
        refreshLater(self);
    }
}

QCoro::Task<void> toggleCompleted(QWidget *context, MobileTaskController *tasks, QString uuid, bool completed)
{
    QPointer<MobileTaskController> self(tasks);
    QPointer<QWidget> page(context);
    if (!self)
        co_return;
    // The question appears only when completing the task whose own timer runs. Reopening a task,
    // or completing one while another task's timer runs, leaves the timer alone.
    if (completed && timerState(uuid).thisRuns) {
        const auto answer = co_await DesktopConfirmDialog::show(
            page, QStringLiteral("停止计时"), QStringLiteral("标记任务为已完成将停止计时，是否继续？"),
            QStringLiteral("停止计时并完成"));
        if (!self || answer != true)
            co_return;
        // The timer stops before the task is marked, so its stop record is created ahead of the
        // status change.
        co_await stopTimer(self, uuid);
        if (!self)
            co_return;
    }
    // Loaded after the question and the stop, so the update works on a fresh record and not on one
    // read before the wait.
    auto task = co_await self->taskService()->queryTask(uuid);
    if (!self || !task)
        co_return;
    task->isCompleted = completed;
    // Reopening clears the date, so an open task doesn't keep an old completion time.
    task->completeDate = completed ? std::optional(base::DateTime::now()) : std::nullopt;
    co_await self->taskService()->updateTaskStatus(*task);
    refreshLater(self);
}

} // namespace tavrio::task_row_actions
