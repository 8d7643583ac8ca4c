/*
 * Offers the actions for one chat message in a bottom sheet and carries out the one chosen. show
 * builds the view from actionsFor and waits for the dialog; a tap closes the host with the action
 * as an integer, which is turned back into an action and passed to handleAction. Copy and save are
 * done here, while forward, resend and delete go to the caller's handlers.
 */
#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"

#include "app/view/mobile/ai/chat/full_content/message_action_sheet_view.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QPointer>

namespace tavrio::mobile {

namespace {
// The sheet may take most of the screen; four actions need far less.
constexpr double kMaxShare = 0.9;
} // namespace

// A user's message that failed gives copy, forward, resend, delete; a reply with visible text
// gives copy, save, forward. A reply without visible text keeps only copy and forward.
QList<MessageActionSheet::ActionItem> MessageActionSheet::actionsFor(bool isUser, const ChatMessage &message)
{
    QList<ActionItem> items;
    items.append({QStringLiteral("content_copy"), kCopy, MessageAction::copy});
    if (!isUser && !message.visibleText().isEmpty())
        items.append({QStringLiteral("note_add"), kSaveToNote, MessageAction::saveToNote});
    items.append({QStringLiteral("forward"), kForward, MessageAction::forward});
    const bool failed = message.processingStatus == MessageProcessingStatus::failed
                        || message.processingStatus == MessageProcessingStatus::exhausted;
    if (isUser && failed)
        items.append({QStringLiteral("refresh"), kResend, MessageAction::resend});
    if (isUser)
        items.append({QStringLiteral("delete_outline"), kDelete, MessageAction::deleteMessage, true});
    return items;
}

QCoro::Task<std::optional<MessageAction>> MessageActionSheet::show(QWidget *context, bool isUser, ChatMessage message,
                                                                   MessageActionHandlers handlers)
{
    QPointer<QWidget> guard(context);
    auto *view = new MessageActionSheetView(actionsFor(isUser, message));
    QPointer<DesktopDialogHost> host = BottomSheetHost::fitting(context, view, kMaxShare);
    // Must be connected before the await below, which does not resume until the dialog has a
    // result. The host is captured weakly, so a tap that comes after it has gone does nothing.
    QObject::connect(view, &MessageActionSheetView::actionChosen, host.data(), [host](MessageAction action) {
        if (host)
            host->closeWith(int(action));
    });
    const std::optional<QVariant> result = co_await showDesktopDialog(host);
    // No result means the sheet was dismissed, and no handler runs.
    if (!result)
        co_return std::nullopt;
    const auto action = MessageAction(result->toInt());
    // The page went while the sheet was open: its handlers went with it.
    if (!guard)
        co_return action;
    // Both were taken by value, so they lived in this coroutine's frame while the sheet was open
    // and can be moved on now.
    co_await handleAction(guard.data(), action, std::move(message), std::move(handlers));
    co_return action;
}

QCoro::Task<void> MessageActionSheet::handleAction(QWidget *context, MessageAction action, ChatMessage message,
                                                   MessageActionHandlers handlers)
{
    switch (action) {
    case MessageAction::copy:
        copyWithToast(context, message.visibleText(), kCopied);
        // Calling an empty std::function throws, so each handler is tested before its call.
        if (handlers.onCopy)
            handlers.onCopy();
        break;
    // The one branch that suspends; the message is a by-value parameter and so lasts until the
    // save is done.
    case MessageAction::saveToNote: co_await BubbleActionButtons::saveMessageToNote(context, message); break;
    case MessageAction::forward:
        if (handlers.onForward)
            handlers.onForward();
        break;
    case MessageAction::resend:
        if (handlers.onResend)
            handlers.onResend();
        break;
    case MessageAction::deleteMessage:
        if (handlers.onDelete)
            handlers.onDelete();
        break;
    }
}

} // namespace tavrio::mobile
