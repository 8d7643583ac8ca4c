/*
 * Marks items and the task itself completed or open again, and records the events that go with it.
 * An item's change is written onto the row as stored now, followed by a record of the event. A
 * toggle from the tree then counts the nodes, and when all are done it asks whether the task
 * should be completed too. That answer goes through the detail page when there is one, otherwise
 * straight to the task's own completion. The coroutines hold a guarded pointer to the controller
 * and test it after a suspension, because the controller can be destroyed while they wait.
 */
#include "app/view/desktop/task/tree/task_node_list_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_detail_host.h"
#include "app/view/desktop/task/tree/task_node_list_prompts.h"
#include "base/date_time.h"

#include <QTimer>

// Completing items and the task.

namespace tavrio {

namespace {

cloud_client::ZoltTaskNodeRecord makeRecord(const QString &taskId, std::optional<QString> itemId, QString eventType,
                                            bool stamped)
{
    // An event for the whole task passes no item id. Without `stamped` the event time stays unset,
    // as it does for the stop-timer event.
    cloud_client::ZoltTaskNodeRecord record;
    record.uuid = cloud_client::UuidValue::generate();
    record.taskId = taskId;
    record.taskNodeId = std::move(itemId);
    record.eventType = std::move(eventType);
    if (stamped)
        record.eventTime = base::DateTime::now();
    return record;
}

} // namespace

QCoro::Task<void> TaskNodeListController::writeCompletion(TaskItemPtr item, bool completed)
{
    QPointer<TaskNodeListController> self(this);
    auto stored = co_await storedItem(item->uuid.toString());
    if (!self || !stored)
        co_return;
    // The tree's copy changes only once the stored row was found, so an item deleted meanwhile
    // gets neither a new state nor a record.
    item->isCompleted = completed;
    stored->isCompleted = completed;
    co_await _taskService->updateTaskNodeStatus(*stored);
    if (!self)
        co_return;
    co_await _taskService->createTaskNodeRecord(makeRecord(item->taskId.value_or(QString()), item->uuid.toString(),
                                                           completed ? kCompletedEvent : kCancelEvent, true));
    if (self)
        self->updateProgress();
}

QCoro::Task<void> TaskNodeListController::changeTaskCompleted(TaskTreeNodePtr node)
{
    if (!node)
        co_return;
    QPointer<TaskNodeListController> self(this);
    // The new state is worked out from the node before anything suspends, so a reload during the
    // write cannot turn the toggle round.
    co_await writeCompletion(node->taskNode, !node->isCompleted());
    if (self)
        self->checkAndShowTaskCompleteDialog();
}

QCoro::Task<void> TaskNodeListController::setCurrentTaskNodeCompleted(bool completed)
{
    QPointer<TaskNodeListController> self(this);
    if (const auto node = currentSelection())
        co_await writeCompletion(node->taskNode, completed);
    if (self)
        emit self->updateView();
}

void TaskNodeListController::checkAndShowTaskCompleteDialog()
{
    if (taskNodes.isEmpty() || !task || task->isCompleted)
        return;
    int total = 0, done = 0;
    for (const auto &root : rootNodes)
        root->visit([&](const TaskTreeNodePtr &n) {
            ++total;
            // An open item under a completed parent counts as done. With 5 nodes, 3 completed and
            // 1 more covered by its parent, done is 4 and no question comes.
            done += n->isCompleted() || n->hasParentCompleted() ? 1 : 0;
            return true;
        });
    if (total == 0 || done != total)
        return;
    QPointer<TaskNodeListController> self(this);
    // The question waits for the next turn of the event loop, and the prompts are tested again
    // there because the view may have detached by then. `showTaskCompleteDialog` relies on that
    // test.
    QTimer::singleShot(0, this, [self] {
        if (self && self->_prompts)
            content::startDetached(self->showTaskCompleteDialog(), QStringLiteral("[TaskNodeList] task complete"));
    });
}

QCoro::Task<void> TaskNodeListController::showTaskCompleteDialog()
{
    QPointer<TaskNodeListController> self(this);
    const bool confirmed = co_await _prompts->confirmTaskComplete();
    if (!self || !confirmed)
        co_return;
    if (self->_detail)
        co_await self->_detail->setTaskCompleted(true);
    else
        co_await self->setTaskCompleted(true);
}

QCoro::Task<void> TaskNodeListController::setTaskCompleted(bool completed)
{
    if (!task)
        co_return;
    QPointer<TaskNodeListController> self(this);
    const QString taskUuid = task->uuid.toString();
    if (completed) {
        auto &config = ConfigServiceImpl::instance();
        const QVariant timerTask = config.readValue(ZoltTaskTimerController::kTaskIdKey);
        const QVariant running = config.readValue(ZoltTaskTimerController::kRunningKey);
        if (!timerTask.isNull() && timerTask.toString() == taskUuid && running.toBool()) {
            // Three outcomes: false gives up the completion, true stops the timer first, and no
            // value completes the task with the timer left running. The last also holds when there
            // are no prompts to ask.
            std::optional<bool> answer;
            if (_prompts)
                answer = co_await _prompts->askStopTimer();
            if (!self)
                co_return;
            if (answer == false)
                co_return;
            if (answer == true) {
                ZoltTaskTimerController timer(taskUuid);
                timer.stopTimer();
                co_await _taskService->createTaskNodeRecord(makeRecord(taskUuid, std::nullopt, kStopTimerEvent, false));
                if (!self)
                    co_return;
            }
        }
    }
    // Another task may have been set while the question was open; the uuid taken at the start
    // keeps the answer from landing on it. The same test follows the query below.
    if (!task || task->uuid.toString() != taskUuid)
        co_return;
    // The task as stored now: a rename made elsewhere meanwhile stays.
    auto stored = co_await _taskService->queryTask(taskUuid);
    if (!self || !self->task || self->task->uuid.toString() != taskUuid)
        co_return;
    task->isCompleted = completed;
    // Reopening clears the date. The stored row takes this same value, so both copies agree.
    task->completeDate = completed ? std::optional(base::DateTime::now()) : std::nullopt;
    if (stored) {
        stored->isCompleted = completed;
        stored->completeDate = task->completeDate;
        co_await self->_taskService->updateTaskStatus(*stored);
        if (!self)
            co_return;
    }
    co_await reload();
    if (self)
        emit self->updateView();
}

} // namespace tavrio
