/*
 * Holds the chat through a guarded pointer and the page's callbacks by value, and leaves the
 * closing of the sheet and the later call to the popup route.
 */
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_controller.h"

#include "app/service/employee_chat/chat_controller_base.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"

namespace tavrio::mobile {

MoreActionsSheetController::MoreActionsSheetController(ChatControllerBase *chat, MoreActionsSheetActions actions,
                                                       QObject *parent)
    : MvcContextController(parent), _chat(chat), _actions(std::move(actions))
{
}

// True while the chat is sending or streaming; a destroyed chat counts as idle.
bool MoreActionsSheetController::canStopTask() const
{
    return _chat && (_chat->isSending() || _chat->isStreaming());
}

void MoreActionsSheetController::runAction(QWidget *context, std::function<void()> action)
{
    chat_popup_route::closeAndRun(context, std::move(action));
}

} // namespace tavrio::mobile
