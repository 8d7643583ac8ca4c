#pragma once

#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/agent_status.h"

namespace agent {

struct MessageInput;

// A message a proxy sent to an agent on another device, kept while delivery is pending.
struct PendingMessage : AgentMessage
{
    base::DateTime sentAt = base::DateTime::now();
    PendingMessageStatus pendingStatus = PendingMessageStatus::pending;
    QString deviceId;
    QString employeeId;

    static PendingMessage fromInput(const MessageInput &input, const QString &messageId, const QString &deviceId,
                                    const QString &employeeId);
    base::Json toMap() const;
    PendingMessage copyWith(std::optional<base::Json> newMetadata, std::optional<QString> newToolResult) const;
    QString toString() const;
};

} // namespace agent
