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

    static AgentStateSnapshot idle() { return {}; }

    base::Json toMap() const;
    // Unknown or absent status reads as idle; a retryProgress that is not a map
    // is ignored. Throws TypeError for other entries of the wrong kind and
    // FormatError for an unreadable timestamp.
    static AgentStateSnapshot fromMap(const base::Json &map);
};

} // namespace agent

Q_DECLARE_METATYPE(agent::AgentStateSnapshot)
