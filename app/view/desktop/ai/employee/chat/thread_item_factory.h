#pragma once

#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class ChatPageActions;
class ChatViewController;

// Turns one thread entry into its widgets: bubbles, file cards, summary and
// tool cards, the avatars around them and the tail status line.
class ThreadItemFactory final
{
public:
    ThreadItemFactory(ChatViewController *controller, ChatPageActions *actions);

    // The user retried a failed message.
    std::function<void(const QString &text)> onRetry;

    QWidget *build(const ThreadEntry &entry) const;
    // What a row of that entry holds, without the row around it.
    QWidget *content(const ThreadEntry &entry) const;

    // The parts, named for the tests.
    QWidget *groupWidget(const ThreadEntry &entry) const;
    QWidget *tailLine(const QString &text) const;
    QWidget *aiAvatar() const;
    static QWidget *userAvatar();
    QWidget *statusIndicatorFor(const ChatMessage &message) const;

private:
    QWidget *assistantShell(QWidget *content) const;
    QWidget *sideCard(QWidget *content) const;
    QWidget *bubble(const ChatMessage &message, const QList<ToolCallEntry> &toolCalls, const QList<ChatMessage> &errors,
                    bool streaming, QWidget *statusIndicator = nullptr) const;
    QWidget *assistantGroup(const ThreadEntry &entry) const;
    QWidget *userGroup(const MessageGroup &group) const;
    QWidget *fileGroup(const MessageGroup &group) const;
    QWidget *fileCard(const ChatMessage &message, bool withAvatar, bool alignRight) const;
    QWidget *completedAction(const ThreadEntry &entry) const;
    QWidget *summary(const ChatMessage &message) const;

    QPointer<ChatViewController> _controller;
    ChatPageActions *_actions;
};

} // namespace tavrio
