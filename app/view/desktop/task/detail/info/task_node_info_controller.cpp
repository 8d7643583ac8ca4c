/*
 * Holds the selected item and turns its figures into display text for the view. Opening an item
 * stores the shared record and its generation, asks for the actual time in a detached task and
 * redraws at once, so the time can appear later through a second redraw. Edits are written into
 * that same record. An estimate change stores the record, while a difficulty change only redraws.
 */
#include "app/view/desktop/task/detail/info/task_node_info_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"

#include <QPointer>

#include <algorithm>

namespace tavrio {

TaskNodeInfoController::TaskNodeInfoController(QObject *parent) : ui_kit::MvcController(parent) {}

// Looked up on first use and then kept, so later calls do not ask for the current space again.
TaskService &TaskNodeInfoController::taskService()
{
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_taskService;
}

void TaskNodeInfoController::openTaskNode(const Item &node, quint64 generation)
{
    openTaskNode(std::make_shared<Item>(node), generation);
}

void TaskNodeInfoController::openTaskNode(ItemPtr node, quint64 generation)
{
    taskNode = std::move(node);
    _generation = generation;
    // The record and generation must be set first, because the fetch reads both to recognise its
    // own answer.
    content::startDetached(fetchActualTime(), QStringLiteral("[TaskNodeInfo] actual time"));
    updateView();
}

// Asks the service only when the record has no actual time yet. A recorded 0 counts as present.
QCoro::Task<void> TaskNodeInfoController::fetchActualTime()
{
    if (taskNode && !taskNode->actualTime)
        co_await queryActualTime();
    else
        updateView();
}

QCoro::Task<void> TaskNodeInfoController::refreshActualTime()
{
    if (taskNode)
        co_await queryActualTime();
    else
        updateView();
}

// Needs an open item, which both callers check. The local pointer keeps the record alive across
// the wait even if another item is opened.
QCoro::Task<void> TaskNodeInfoController::queryActualTime()
{
    QPointer<TaskNodeInfoController> self(this);
    const ItemPtr shown = taskNode;
    const quint64 asked = _generation;
    const auto value = co_await taskService().queryTaskNodeActualTime(shown->taskId.value_or(QString()),
                                                                      shown->uuid.toString());
    // An answer for an item opened before the current one is dropped.
    if (!self || asked != self->_generation || self->taskNode != shown)
        co_return;
    shown->actualTime = value;
    self->updateView();
}

void TaskNodeInfoController::updateInfo()
{
    if (!taskNode)
        return;
    content::startDetached(taskService().updateTaskNode(*taskNode), QStringLiteral("[TaskNodeInfo] store"));
    updateView();
}

QString TaskNodeInfoController::actualTime() const
{
    return ZoltDateUtils::formatDuration(taskNode ? taskNode->actualTime : std::nullopt);
}

QString TaskNodeInfoController::estimatedTime() const
{
    return ZoltDateUtils::formatDuration(taskNode ? taskNode->estimatedTime : std::nullopt);
}

// A missing level reads as 3 and a stored one is held to 1 to 5, so 0 gives 1 and 9 gives 5. The
// record itself is not corrected.
int TaskNodeInfoController::difficulty() const
{
    if (!taskNode || !taskNode->difficulty)
        return kDefaultDifficulty;
    return int(std::clamp<qint64>(*taskNode->difficulty, 1, 5));
}

void TaskNodeInfoController::setDifficulty(int value)
{
    if (!taskNode)
        return;
    taskNode->difficulty = value;
    updateView();
}

// The whole record is handed over for storing, so a difficulty set earlier in memory goes with it.
void TaskNodeInfoController::setEstimatedTime(qint64 milliseconds)
{
    if (!taskNode)
        return;
    taskNode->estimatedTime = milliseconds;
    updateInfo();
}

void TaskNodeInfoController::toggleTaskNode()
{
    if (_toggleTree)
        _toggleTree();
}

// Carries the open item over from the controller being replaced. A toggle already set on this one
// wins over the old one.
void TaskNodeInfoController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<TaskNodeInfoController *>(old)) {
        taskNode = previous->taskNode;
        _generation = previous->_generation;
        if (!_toggleTree)
            _toggleTree = previous->_toggleTree;
    }
}

} // namespace tavrio
