#pragma once

#include "agent/src/agent/adapter/retry_config.h"
#include "agent/src/agent/entity/agent_status.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QMetaType>
#include <QStringList>

#include <optional>

namespace agent {

// What an agent is doing at one moment, as it publishes it.
struct AgentStateSnapshot
{
    AgentStatus status = AgentStatus::idle;
    std::optional<QString> currentProcessingMessageId;
    QStringList queuedMessageIds;
    bool isStreaming = false;
    int queueLength = 0;
    std::optional<AgentRetryProgress> retryProgress;
    base::DateTime timestamp = base::DateTime::now();

    base::Json toMap() const;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::AgentStateSnapshot)
