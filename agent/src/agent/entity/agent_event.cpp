#include "agent/src/agent/entity/agent_event.h"

#include "base/record_fields.h"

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

// Events read leniently: a value of another kind is absent.
struct EventTextCodec
{
    static void write(base::Json &m, const char *k, const std::optional<QString> &v)
    {
        if (v)
            m[k] = base::toStd(*v);
    }
    static void read(const base::Json &m, const char *k, std::optional<QString> &v) { v = textAt(m, k); }
};

struct EventTypeCodec
{
    static void write(base::Json &m, const char *k, AgentEventType v) { m[k] = base::toStd(agentEventTypeName(v)); }
    static void read(const base::Json &m, const char *k, AgentEventType &v)
    {
        v = agentEventTypeFromString(textAt(m, k).value_or(QString()));
    }
};

struct EventDataCodec
{
    static void write(base::Json &m, const char *k, const base::Json &v) { m[k] = v; }
    static void read(const base::Json &m, const char *k, base::Json &v)
    {
        if (auto it = m.find(k); it != m.end() && it->is_object())
            v = *it;
    }
};

constexpr auto kEventFields = base::fields::table<AgentEvent>(
    base::fields::codec<EventTypeCodec>("type", &AgentEvent::type),
    base::fields::codec<EventDataCodec>("data", &AgentEvent::data),
    base::fields::codec<EventTextCodec>("employeeId", &AgentEvent::employeeId),
    base::fields::codec<EventTextCodec>("fromDeviceId", &AgentEvent::fromDeviceId));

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
    return kEventFields.write(*this);
}

AgentEvent AgentEvent::fromMap(const base::Json &map)
{
    AgentEvent event;
    if (!map.is_object())
        return event;
    kEventFields.readInto(map, event);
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
