/*
 * Passes requests from chat bubbles and cards to the chat controller, and taps on summary rows to
 * the page's callbacks. When the controller is gone, sends and decisions finish without doing
 * anything.
 */
#include "app/view/desktop/ai/employee/chat/chat_view_page_actions.h"

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

namespace tavrio {

QCoro::Task<void> ChatViewPageActions::sendMessage(QString text)
{
    QPointer<ChatControllerBase> chat = _controller;
    if (!chat)
        co_return;
    // Only the not-ready case ends here; other errors from the send go on to the caller.
    try {
        // Pending files, if any, go with the text.
        co_await chat->sendMessage(text);
    } catch (const SessionNotReadyError &) {
        // Already told; nothing was dropped.
    }
}

QCoro::Task<void> ChatViewPageActions::handleConfirmDecision(QString requestId, QString selectedOption)
{
    if (QPointer<ChatControllerBase> chat = _controller)
        co_await chat->handleConfirmDecision(requestId, selectedOption);
}

QCoro::Task<void> ChatViewPageActions::handlePermissionDecision(QString requestId, PermissionDecision decision,
                                                                std::optional<CommandApprovalMode> commandMode,
                                                                std::optional<QString> customPattern)
{
    if (QPointer<ChatControllerBase> chat = _controller)
        co_await chat->handlePermissionDecision(requestId, decision, commandMode, customPattern);
}

std::shared_ptr<MarkdownViewerHandle> ChatViewPageActions::getOrCreateMarkdownController(const QString &key,
                                                                                         const MarkdownFactory &factory)
{
    // With no controller to keep it, the viewer is built anew on each call, so the bubble can
    // still show its text. The result is null if there is no factory either.
    if (!_controller)
        return factory ? factory() : nullptr;
    return _controller->getOrCreateMarkdownController(key, factory);
}

std::shared_ptr<MarkdownViewerHandle> ChatViewPageActions::getMarkdownController(const QString &key) const
{
    return _controller ? _controller->getMarkdownController(key) : nullptr;
}

void ChatViewPageActions::openSpecItem(const base::Json &item)
{
    // The item is parsed only when a callback is set; otherwise the tap does nothing.
    if (onSpecTap)
        onSpecTap(SpecSummaryItem::fromMap(item));
}

void ChatViewPageActions::openTodoItem(const base::Json &item)
{
    if (onTodoTap)
        onTodoTap(TodoSummaryItem::fromMap(item));
}

} // namespace tavrio
