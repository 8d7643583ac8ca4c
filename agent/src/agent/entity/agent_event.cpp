#include "agent/src/agent/entity/agent_event.h"

#include <array>

namespace agent {
namespace {

constexpr std::array<const char *, 21> kTypeNames{
    "agentStatusChanged", "messageStatusChanged",  "messageReadStatusChanged", "toolCallStart",
    "toolCallResult",     "toolPermissionRequest", "toolPermissionResponse",   "confirmRequest",
    "confirmResponse",    "messageStarted",        "streamDelta",              "thinkingDelta",
    "sessionCleared",     "sessionSummaryChanged", "todoTopicChanged",         "todoTaskItemChanged",
    "specChanged",        "configChanged",         "tokenUsageUpdated",        "llmRetrying",
    "unknown"};

std::optional<QString> textAt(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return base::fromStd(it->get<std::string>());
}

} // namespace

QString agentEventTypeName(AgentEventType type)
{
    return QLatin1String(kTypeNames[std::size_t(type)]);
}

AgentEventType agentEventTypeFromString(const QString &text)
{
    for (std::size_t i = 0; i + 1 < kTypeNames.size(); ++i) {
        if (text == QLatin1String(kTypeNames[i]))
            return AgentEventType(i);
    }
    return AgentEventType::unknown;
}

base::Json AgentEvent::toMap() const
{
    base::Json map = base::Json::object();
    map["type"] = base::toStd(agentEventTypeName(type));
    map["data"] = data;
    if (employeeId)
        map["employeeId"] = base::toStd(*employeeId);
    if (fromDeviceId)
        map["fromDeviceId"] = base::toStd(*fromDeviceId);
    return map;
}

AgentEvent AgentEvent::fromMap(const base::Json &map)
{
    AgentEvent event;
    if (!map.is_object())
        return event;
    event.type = agentEventTypeFromString(textAt(map, "type").value_or(QString()));
    if (auto it = map.find("data"); it != map.end() && it->is_object())
        event.data = *it;
    event.employeeId = textAt(map, "employeeId");
    event.fromDeviceId = textAt(map, "fromDeviceId");
    if (!event.fromDeviceId)
        event.fromDeviceId = textAt(map, "fromId");
    return event;
}

QString AgentEvent::toString() const
{
    return QStringLiteral("AgentEvent(type: AgentEventType.") + agentEventTypeName(type)
           + QStringLiteral(", employeeId: ") + employeeId.value_or(QStringLiteral("null")) + QStringLiteral(")");
}

std::optional<base::Json> ToolEventMapper::toMap(const ToolEvent &event)
{
    if (const auto *start = std::get_if<ToolCallStartEvent>(&event)) {
        return base::Json{{"type", "toolCallStart"},
                          {"data",
                           {{"toolCallId", base::toStd(start->toolCallId)},
                            {"toolName", base::toStd(start->toolName)},
                            {"arguments", start->arguments}}}};
    }
    if (const auto *result = std::get_if<ToolCallResultEvent>(&event)) {
        return base::Json{{"type", "toolCallResult"},
                          {"data",
                           {{"toolCallId", base::toStd(result->toolCallId)},
                            {"toolName", base::toStd(result->toolName)},
                            {"result", base::toStd(result->result)},
                            {"isError", result->isError}}}};
    }
    return std::nullopt;
}

} // namespace agent
