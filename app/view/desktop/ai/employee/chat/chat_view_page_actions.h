#pragma once

#include "app/widgets/ai/chat_cards/summary_items.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"

#include <QPointer>

#include <functional>

namespace tavrio {

class ChatControllerBase;

// What the bubbles and cards of an employee chat (desktop or mobile) ask,
// answered by its controller; summary rows go to the page's callbacks.
class ChatViewPageActions final : public ChatPageActions
{
public:
    // Does not take ownership; the controller may be null or be destroyed first.
    explicit ChatViewPageActions(ChatControllerBase *controller) : _controller(controller) {}

    // Both callbacks may stay empty, and taps on those rows are then ignored.
    std::function<void(const SpecSummaryItem &)> onSpecTap;
    std::function<void(const TodoSummaryItem &)> onTodoTap;

    QCoro::Task<void> sendMessage(QString text) override;
    QCoro::Task<void> handleConfirmDecision(QString requestId, QString selectedOption) override;
    QCoro::Task<void> handlePermissionDecision(QString requestId, PermissionDecision decision,
                                               std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                               std::optional<QString> customPattern = std::nullopt) override;
    std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &key,
                                                                        const MarkdownFactory &factory) override;
    std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &key) const override;
    void openSpecItem(const base::Json &item) override;
    void openTodoItem(const base::Json &item) override;

private:
    // Turns null by itself when the controller is destroyed, so a bubble that lives longer can
    // still call in; the methods test it before use.
    QPointer<ChatControllerBase> _controller;
};

} // namespace tavrio
