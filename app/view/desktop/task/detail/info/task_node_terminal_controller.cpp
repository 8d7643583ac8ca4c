/*
 * Maps the selected item's uuid to its terminal and tells the view to redraw.
 */
#include "app/view/desktop/task/detail/info/task_node_terminal_controller.h"

#include "app/view/desktop/terminal/terminal_controller.h"

namespace tavrio {

TaskNodeTerminalController::TaskNodeTerminalController(QObject *parent) : ui_kit::MvcController(parent) {}

// The generation is not needed: the lookup finishes within the call, so no late answer can arrive.
void TaskNodeTerminalController::openTaskNode(const cloud_client::ZoltTaskNode &node, quint64)
{
    setTaskNodeId(node.uuid.toString());
}

void TaskNodeTerminalController::setTaskNodeId(const QString &uuid)
{
    taskNodeId = uuid;
    // Set together with the id before the redraw, because the view reads both.
    terminalController = &TerminalController::instance(uuid);
    updateView();
}

void TaskNodeTerminalController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<TaskNodeTerminalController *>(old)) {
        taskNodeId = previous->taskNodeId;
        terminalController = previous->terminalController;
    }
}

} // namespace tavrio
