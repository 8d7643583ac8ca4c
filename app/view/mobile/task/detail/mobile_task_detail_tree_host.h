#pragma once

#include "app/view/desktop/task/tree/task_node_detail_host.h"

#include <QPointer>

namespace tavrio {

class TaskDetailController;

// What the item tree asks of the mobile detail page: completing the task goes
// through the page's controller (timer question, reload) and a rebuilt tree
// refreshes the task's used time. The mobile page has no item panes or terminal.
class MobileTaskDetailTreeHost final : public TaskNodeDetailHost
{
public:
    explicit MobileTaskDetailTreeHost(TaskDetailController *controller) : _controller(controller) {}

    void openTaskNode(const cloud_client::ZoltTaskNode &) override {}
    QCoro::Task<void> setTaskCompleted(bool completed) override;
    void refreshActualTime() override;
    void openTerminalTab() override {}

private:
    QPointer<TaskDetailController> _controller;
};

} // namespace tavrio
