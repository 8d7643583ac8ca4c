#include "agent/src/agent/entity/pending_message.h"

#include "agent/src/agent/entity/message_input.h"

namespace agent {

PendingMessage PendingMessage::fromInput(const MessageInput &input, const QString &messageId,
                                         const QString &deviceId, const QString &employeeId)
{
    PendingMessage message;
    message.id = messageId;
    message.role = input.role.value_or(QStringLiteral("user"));
    message.type = input.type;
    message.content = input.content;
    message.createdAt = input.createdAt.value_or(base::DateTime::now());
    message.toolCallId = input.toolCallId;
    message.toolName = input.toolName;
    message.toolArguments = input.toolArguments;
    message.toolResult = input.toolResult;
    message.metadata = input.metadata;
    message.deviceId = deviceId;
    message.employeeId = employeeId;
    return message;
}

base::Json PendingMessage::toMap() const
{
    base::Json map = AgentMessage::toMap();
    map.erase("status");
    map["sentAt"] = base::toStd(sentAt.toIso8601());
    map["status"] = base::toStd(pendingMessageStatusName(pendingStatus));
    map["deviceId"] = base::toStd(deviceId);
    map["employeeId"] = base::toStd(employeeId);
    return map;
}

PendingMessage PendingMessage::copyWith(std::optional<base::Json> newMetadata,
                                        std::optional<QString> newToolResult) const
{
    PendingMessage copy = *this;
    copy.metadata = std::move(newMetadata);
    if (newToolResult)
        copy.toolResult = std::move(newToolResult);
    return copy;
}

QString PendingMessage::toString() const
{
    return QStringLiteral("PendingMessage(id: ") + id + QStringLiteral(", status: ")
           + status.value_or(QStringLiteral("null")) + QStringLiteral(", content: ") + shortContent(content)
           + QStringLiteral(")");
}

} // namespace agent
