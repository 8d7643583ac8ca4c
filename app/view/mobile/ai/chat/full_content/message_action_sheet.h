#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio::mobile {

enum class MessageAction { copy, saveToNote, forward, deleteMessage, resend };

// The page's part of the actions; the sheet copies and saves by itself.
struct MessageActionHandlers
{
    std::function<void()> onCopy;
    std::function<void()> onForward;
    std::function<void()> onDelete; // may be empty: "删除" then does nothing more
    std::function<void()> onResend; // may be empty
};

// The "消息操作" sheet of a long-pressed chat message.
class MessageActionSheet final
{
public:
    static inline const QString kTitle = QStringLiteral("消息操作");
    static inline const QString kCopy = QStringLiteral("复制");
    static inline const QString kSaveToNote = QStringLiteral("存到笔记");
    static inline const QString kForward = QStringLiteral("转发");
    static inline const QString kResend = QStringLiteral("重新发送");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");

    struct ActionItem
    {
        QString icon;
        QString label;
        MessageAction action;
        bool destructive = false;
    };

    // The actions offered for a message, in the sheet's order.
    static QList<ActionItem> actionsFor(bool isUser, const ChatMessage &message);

    // The chosen action, or none when the sheet was dismissed. The sheet has
    // closed when the action runs, so toasts and pages appear over the chat.
    static QCoro::Task<std::optional<MessageAction>> show(QWidget *context, bool isUser, ChatMessage message,
                                                          MessageActionHandlers handlers);

    // Runs one chosen action for the message over `context`.
    static QCoro::Task<void> handleAction(QWidget *context, MessageAction action, ChatMessage message,
                                          MessageActionHandlers handlers);
};

} // namespace tavrio::mobile
