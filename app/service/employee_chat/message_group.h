#pragma once

#include "app/service/ai/chat_message.h"

#include <QList>

#include <optional>

namespace tavrio {

enum class MessageGroupType { user, assistant, permission, confirm, error, completedAction, file };

// One tool call of a reply with the result matched to it.
struct ToolCallEntry
{
    ChatMessage toolCall;
    std::optional<ChatMessage> result;

    bool isRunning() const;
    QString displayName() const;
    bool isSuccess() const;
    std::optional<QString> errorMessage() const;
    QString resultSummary() const;
};

struct MessageGroup
{
    MessageGroup(ChatMessage message, MessageGroupType type, QList<ToolCallEntry> toolCalls = {},
                 QList<ChatMessage> errors = {}, QList<ChatMessage> attachments = {});
    static MessageGroup assistant(ChatMessage message, QList<ToolCallEntry> toolCalls = {}, QList<ChatMessage> errors = {});
    static MessageGroup confirm(ChatMessage message);
    static MessageGroup permission(ChatMessage message);

    MessageGroupType type;
    ChatMessage message;
    QList<ToolCallEntry> toolCalls;
    QList<ChatMessage> errors;
    QList<ChatMessage> attachments;
};

// What a chat page draws: closed groups, then the open reply, then the pending questions.
struct GroupedMessages
{
    QList<MessageGroup> groups;
    std::optional<MessageGroup> activeGroup;
    std::optional<ChatMessage> pendingPermissionMessage;
    std::optional<ChatMessage> pendingConfirmMessage;
};

} // namespace tavrio
