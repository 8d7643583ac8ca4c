#pragma once

#include "app/service/ai/chat_message.h"

#include "agent/src/agent/entity/agent_message.h"

#include <QList>
#include <QSet>

namespace tavrio {

struct ConvertStats
{
    int userMessages = 0;
    int assistantMessages = 0;
    int toolMessages = 0;
    int skippedMessages = 0;
    int duplicateMessages = 0;
};

struct ConvertResult
{
    QList<ChatMessage> messages;
    ConvertStats stats;
};

// Turns an agent's stored session into chat messages: each tool call and each
// tool result becomes a message of its own; calls whose results were lost with
// a restarted session get a synthetic result unless they are still running.
class AgentMessageConverter final
{
public:
    static inline const QString kLostResultText = QStringLiteral("(结果不可用：会话重启后工具调用结果未持久化)");

    static ConvertResult convert(const QList<agent::AgentMessage> &messages, const QSet<QString> &callingToolIds);

    // The stored status of a user or assistant message; unknown texts read as completed.
    static MessageProcessingStatus statusFromStored(const std::optional<QString> &status);
};

} // namespace tavrio
