#pragma once

#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/agent_status.h"

namespace agent {

// A message inside an agent's processor, with its processing state and times.
struct QueuedMessage : AgentMessage
{
    MessageProcessingStatus processingStatus = MessageProcessingStatus::queued;
    std::optional<QString> processingError;
    base::DateTime enqueuedAt = base::DateTime::now();
    std::optional<base::DateTime> startedAt;
    std::optional<base::DateTime> completedAt;

    base::Json toMap() const;
    static QueuedMessage fromMap(const base::Json &map);

    struct Changes
    {
        std::optional<base::DateTime> completedAt;
        std::optional<base::Json> metadata;
        std::optional<MessageProcessingStatus> processingStatus;
        std::optional<base::DateTime> startedAt;
        std::optional<QString> toolResult;
    };
    QueuedMessage copyWith(const Changes &changes) const;
    // Stamps startedAt on processing and completedAt on an end state; a revoke gets no completion time.
    QueuedMessage updateStatus(MessageProcessingStatus status) const;
    QString toString() const;
};

} // namespace agent
