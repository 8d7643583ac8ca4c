#pragma once

#include "app/service/employee_chat/message_group.h"

namespace tavrio {

// Groups a sorted chat list into turns: a user text with the files sent right
// before it, an assistant reply with its tool calls and errors, runs of files,
// lone errors; the tool calls of a reply end up in a panel before its text.
class MessageGrouper final
{
public:
    static inline const QString kPlaceholderText = QStringLiteral("处理中...");

    static GroupedMessages group(const QList<ChatMessage> &messages);
    static bool hasRealText(const ChatMessage &message);
};

} // namespace tavrio
