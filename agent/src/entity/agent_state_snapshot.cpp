/*
 * Writes an agent's state as JSON and reads it back. toMap gives currentProcessingMessageId a null
 * when there is none but leaves out an absent retryProgress. fromMap starts from a default
 * snapshot and overwrites it entry by entry, so a missing entry ends at its idle default.
 */
#include "agent/src/entity/agent_state_snapshot.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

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
    // The number comes from its own field and is not counted from queuedMessageIds. Neither
    // direction compares the two, so whoever fills the snapshot has to keep them in step.
    map["queueLength"] = queueLength;
    if (retryProgress)
        map["retryProgress"] = retryProgress->toMap();
    map["timestamp"] = base::toStd(timestamp.toIso8601());
    return map;
}

AgentStateSnapshot AgentStateSnapshot::fromMap(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("AgentStateSnapshot is not a map"));
    AgentStateSnapshot snapshot;
    snapshot.status = agentStatusFromString(map_read::optText(map, "status").value_or(QString()));
    snapshot.currentProcessingMessageId = map_read::optText(map, "currentProcessingMessageId");
    if (const auto it = map.find("queuedMessageIds"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("queuedMessageIds is not a list"));
        for (const auto &id : *it) {
            // One entry of another kind rejects the whole snapshot, so a queue is never read with
            // some of its ids dropped.
            if (!id.is_string())
                throw TypeError(QStringLiteral("queuedMessageIds holds a value that is not text"));
            snapshot.queuedMessageIds << base::fromStd(id.get<std::string>());
        }
    }
    snapshot.isStreaming = map_read::optBool(map, "isStreaming").value_or(false);
    snapshot.queueLength = int(map_read::optInt(map, "queueLength").value_or(0));
    // Only a wrong kind is passed over here: an object goes to AgentRetryProgress::fromMap, and
    // whatever that throws reaches the caller.
    if (const auto it = map.find("retryProgress"); it != map.end() && it->is_object())
        snapshot.retryProgress = AgentRetryProgress::fromMap(*it);
    // Without this entry the snapshot keeps the time its member initializer took when it was
    // created above, which is the time of reading.
    if (const auto time = map_read::optText(map, "timestamp")) {
        const auto parsed = base::DateTime::parse(*time);
        if (!parsed)
            throw FormatError(QStringLiteral("timestamp is not ISO 8601: ") + *time);
        snapshot.timestamp = *parsed;
    }
    return snapshot;
}

} // namespace agent
