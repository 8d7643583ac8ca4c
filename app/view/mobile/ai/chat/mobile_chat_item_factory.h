#pragma once

#include "app/service/ai/chat_message.h"
#include "app/theme/app_theme.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"
#include "app/widgets/ai/chat_cards/summary_items.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace tavrio {
class ChatPageActions;
}

namespace tavrio::mobile {

class ChatViewController;

// What the list's renderings ask of the page.
struct MobileChatItemHandlers
{
    // A long press on a message: the message and whether it counts as the user's.
    std::function<void(const ChatMessage &, bool isUser)> longPress;
    std::function<void(const QString &)> toast;
    std::function<void(const TodoSummaryItem &)> openTodo;
    std::function<void(const SpecSummaryItem &)> openSpec;
};

// Turns one row of the mobile chat list into its widget: bubbles, file cards,
// summary and tool cards with the avatars around them, the pending requests
// and the tail status line.
class MobileChatItemFactory final
{
public:
    static constexpr double kUserWidth = 0.78;
    static constexpr double kEmployeeWidth = 0.94;
    static constexpr int kLongPressMs = 500;

    MobileChatItemFactory(ChatViewController *chat, ChatPageActions *actions, MobileChatItemHandlers handlers);

    QWidget *build(const MobileChatListItem &item) const;
    // The app's theme with the chat palette's roles in its scheme: what the rows are built with.
    static AppTheme chatTheme();

    // The parts, named for the tests.
    QWidget *statusIndicator(const ChatMessage &message) const;
    QWidget *aiAvatar() const;
    QWidget *tailStatus(const QString &text) const;
    // Long presses anywhere on the card reach the handler.
    static void wrapLongPress(QWidget *card, std::function<void()> onLongPress);

private:
    QWidget *groupItem(const MobileChatListItem &item) const;
    QWidget *bubble(const ChatMessage &message, const QList<ToolCallEntry> &toolCalls, const QList<ChatMessage> &errors,
                    bool streaming, double maxWidth, bool isUser, QWidget *status = nullptr) const;
    QWidget *userMessage(const MessageGroup &group) const;
    QWidget *assistantMessage(const MessageGroup &group, bool sending) const;
    QWidget *employeeRow(QWidget *content) const;
    QWidget *fileCard(const ChatMessage &message, bool isUser) const;
    QWidget *fileGroup(const MessageGroup &group) const;
    QWidget *completedAction(const MessageGroup &group, bool sending) const;
    QWidget *summary(const ChatMessage &message) const;
    QWidget *permission(const ChatMessage &message) const;
    std::function<void()> longPressOf(const ChatMessage &message, bool isUser) const;

    QPointer<ChatViewController> _chat;
    ChatPageActions *_actions;
    MobileChatItemHandlers _handlers;
};

} // namespace tavrio::mobile
