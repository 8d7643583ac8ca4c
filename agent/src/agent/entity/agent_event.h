#pragma once

#include "agent/src/agent/adapter/stream_response.h"

#include "base/json_util.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace agent {

enum class AgentEventType {
    agentStatusChanged,
    messageStatusChanged,
    messageReadStatusChanged,
    toolCallStart,
    toolCallResult,
    toolPermissionRequest,
    toolPermissionResponse,
    confirmRequest,
    confirmResponse,
    messageStarted,
    streamDelta,
    thinkingDelta,
    sessionCleared,
    sessionSummaryChanged,
    todoTopicChanged,
    todoTaskItemChanged,
    specChanged,
    configChanged,
    tokenUsageUpdated,
    llmRetrying,
    unknown
};

QString agentEventTypeName(AgentEventType type);
// Any text that names no type, the empty text included, reads as unknown.
AgentEventType agentEventTypeFromString(const QString &text);

// One event of an agent. Its map form crosses devices, so it is a wire format.
struct AgentEvent
{
    AgentEventType type = AgentEventType::unknown;
    base::Json data = base::Json::object();
    std::optional<QString> employeeId;
    std::optional<QString> fromDeviceId;

    base::Json toMap() const;
    static AgentEvent fromMap(const base::Json &map);
    // Never shows the payload: a provider change carries its API key there.
    QString toString() const;
};

// Tool events of the tool-calling loop as event maps.
struct ToolEventMapper
{
    static std::optional<base::Json> toMap(const ToolEvent &event);
};

} // namespace agent

Q_DECLARE_METATYPE(agent::AgentEvent)
