/*
 * Forwards the item tree's requests to the page's controller, and does nothing once that is gone.
 */
#include "app/view/mobile/task/detail/mobile_task_detail_tree_host.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_controller.h"

namespace tavrio {

QCoro::Task<void> MobileTaskDetailTreeHost::setTaskCompleted(bool completed)
{
    // The copy lives in the coroutine frame, so nothing after the wait reads this host.
    if (QPointer<TaskDetailController> controller = _controller)
        co_await controller->setTaskCompleted(completed);
}

void MobileTaskDetailTreeHost::refreshActualTime()
{
    // Detached: the caller returns before the refresh is done.
    if (_controller)
        content::startDetached(_controller->panes.taskInfoController->refreshTaskActualTimer(),
                               QStringLiteral("[MobileTaskDetail] task time"));
}

} // namespace tavrio
