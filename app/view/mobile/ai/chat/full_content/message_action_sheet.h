#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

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
    std::function<void()> onDelete; // may be empty: no "删除"
    std::function<void()> onResend; // may be empty
};

// The "消息操作" sheet of a long-pressed chat message.
class MessageActionSheet final
{
public:
    // The chosen action, or none when the sheet was dismissed.
    static QCoro::Task<std::optional<MessageAction>> show(QWidget *context, bool isUser, ChatMessage message,
                                                           MessageActionHandlers handlers);
};

} // namespace tavrio::mobile
