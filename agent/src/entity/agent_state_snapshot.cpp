#include "agent/src/entity/agent_state_snapshot.h"

namespace agent {

base::Json AgentStateSnapshot::toMap() const
{
    base::Json map = base::Json::object();
    map["status"] = base::toStd(agentStatusName(status));
    map["currentProcessingMessageId"] =
        currentProcessingMessageId ? base::Json(base::toStd(*currentProcessingMessageId)) : base::Json();
    base::Json ids = base::Json::array();
    for (const QString &id : queuedMessageIds)
        ids.push_back(base::toStd(id));
    map["queuedMessageIds"] = std::move(ids);
    map["isStreaming"] = isStreaming;
    map["queueLength"] = queueLength;
    if (retryProgress)
        map["retryProgress"] = retryProgress->toMap();
    map["timestamp"] = base::toStd(timestamp.toIso8601());
    return map;
}

} // namespace agent
