/*
 * Builds the chat page's popups and shows them over that page. Each function creates a view around
 * its controller, hands it to a sheet or a dialog frame with the view's own size limit, and passes
 * the result to showDesktopDialog. The page's actions are moved into the controllers, or captured
 * by a callback, so they last as long as the popup needs them. Only the clear-session dialog is
 * awaited for an answer; the others return to the caller while the popup is open.
 */
#include "app/view/mobile/ai/chat/popup/chat_popups.h"

#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_dialog.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_view.h"
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_view.h"
#include "app/view/mobile/ai/chat/popup/model_selector_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/pending_files_sheet_view.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio::mobile {

void showChatToolsSheet(QWidget *page, ChatViewController *chat, ChatToolsSheetActions actions)
{
    // Has to come before the next statement, which reads agentProxy through the pointer.
    if (!chat)
        return;
    auto *view = new ChatToolsSheetView(new ChatToolsSheetController(chat, chat->agentProxy, std::move(actions)));
    showDesktopDialog(ChatPopupSheet::openOver(page, view, ChatToolsSheetView::kMaxShare));
}

void showModelSelectorSheet(QWidget *page, ChatViewController *chat, std::function<void()> manage)
{
    if (!chat)
        return;
    // Null when the chat's selector is of another type; the fallback below then does nothing.
    auto *selector = dynamic_cast<ModelSelectorController *>(&chat->modelSelectorController());
    // The callback runs later, once the sheet is closing, when the page or the selector may
    // already be gone; guarded pointers turn null then instead of dangling.
    QPointer<QWidget> context(page);
    QPointer<ModelSelectorController> guarded(selector);
    auto *view = new ModelSelectorSheetView(selector, [manage, context, guarded](QWidget *sheet) {
        // Without a page action the sheet opens the settings itself, over the page.
        chat_popup_route::closeAndRun(sheet, [manage, context, guarded] {
            if (manage)
                manage();
            else if (guarded && context)
                guarded->openSettings(context);
        });
    });
    showDesktopDialog(ChatPopupSheet::openOver(page, view, ModelSelectorSheetView::kMaxShare));
}

void showPendingFilesSheet(QWidget *page, ChatViewController *chat, std::function<void()> pickFiles)
{
    // With nothing pending there is no list to show, so the call does nothing.
    if (!chat || chat->pendingFiles().isEmpty())
        return;
    auto *view = new PendingFilesSheetView(new PendingFilesSheetController(chat, std::move(pickFiles)));
    showDesktopDialog(ChatPopupSheet::openOver(page, view, PendingFilesSheetView::kMaxShare));
}

void showMoreActionsSheet(QWidget *page, ChatViewController *chat, MoreActionsSheetActions actions)
{
    auto *view = new MoreActionsSheetView(new MoreActionsSheetController(chat, std::move(actions)));
    showDesktopDialog(ChatPopupSheet::openOver(page, view, MoreActionsSheetView::kMaxShare));
}

QCoro::Task<bool> showClearSessionDialog(QWidget *page, ChatViewController *chat)
{
    auto *view = new ClearSessionDialogView(new ClearSessionDialogController(chat));
    // The optional is empty when the dialog ends without a result. Confirming yields true once the
    // clearing worked, cancelling yields false, and an empty result also becomes false.
    const std::optional<QVariant> result = co_await showDesktopDialog(
        ChatPopupDialog::openOver(page, view, ClearSessionDialogView::kContentWidth));
    co_return result && result->toBool();
}

void showDeviceSwitchDialog(QWidget *page, const agent::AiEmployeeEntity &employee,
                            std::function<QCoro::Task<void>()> afterSwitch)
{
    // The controller takes the employee by value, so the caller's reference need not outlive this
    // call while the dialog stays open.
    auto *view = new DeviceSwitchDialogView(new DeviceSwitchDialogController(employee, std::move(afterSwitch)));
    showDesktopDialog(ChatPopupDialog::openOver(page, view, DeviceSwitchDialogView::kContentWidth));
}

} // namespace tavrio::mobile
