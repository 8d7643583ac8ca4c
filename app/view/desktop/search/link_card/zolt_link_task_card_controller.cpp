/*
 * Sends the user from the card to the task's detail page, found by the task's uuid.
 */
#include "app/view/desktop/search/link_card/zolt_link_task_card_controller.h"

#include "app/service/nav/navigation_helper.h"

namespace tavrio {

void ZoltLinkTaskCardController::openOriginalTask(QObject *context) const
{
    NavigationHelper::navigateToTaskDetail(context, task.uuid.toString());
}

} // namespace tavrio
