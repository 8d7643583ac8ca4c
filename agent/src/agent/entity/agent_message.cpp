#include "agent/src/agent/entity/agent_message.h"

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/map_fields.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

struct ToolCallsCodec
{
    static void write(base::Json &m, const char *k, const std::optional<QList<ToolCall>> &v)
    {
        if (!v)
            return;
        base::Json list = base::Json::array();
        for (const ToolCall &call : *v)
            list.push_back(call.toMap());
        m[k] = std::move(list);
    }
    static void read(const base::Json &m, const char *k, std::optional<QList<ToolCall>> &v)
    {
        auto it = m.find(k);
        if (it == m.end() || it->is_null())
            return;
        if (!it->is_array())
            throw TypeError(QStringLiteral("toolCalls: expected a list"));
        QList<ToolCall> calls;
        for (const auto &element : *it) {
            if (!element.is_object())
                throw TypeError(QStringLiteral("toolCalls: expected a list of maps"));
            calls.append(ToolCall::fromMap(element));
        }
        v = std::move(calls);
    }
};

using namespace map_fields;
using MessageRow = AgentMessage;

// Metadata is written here but read by each record in its own way.
constexpr auto kCommonFields = base::fields::table<MessageRow>(
    requiredText("id", &MessageRow::id), text("role", &MessageRow::role), text("type", &MessageRow::type),
    omitText("content", &MessageRow::content),
    base::fields::codec<RecordDateTimeCodec>("createdAt", &MessageRow::createdAt),
    omitText("toolCallId", &MessageRow::toolCallId), omitText("toolName", &MessageRow::toolName),
    omitObject("toolArguments", &MessageRow::toolArguments), omitText("toolResult", &MessageRow::toolResult),
    base::fields::codec<ToolCallsCodec>("toolCalls", &MessageRow::toolCalls),
    base::fields::codec<base::fields::WriteOnly<OmitObjectCodec>>("metadata", &MessageRow::metadata));

} // namespace

QString shortContent(const std::optional<QString> &content)
{
    return content ? content->left(20) : QString();
}

void AgentMessage::_readCommon(AgentMessage &message, const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("message is not a map"));
    kCommonFields.readInto(map, message);
}

void AgentMessage::_writeCommon(base::Json &map) const
{
    kCommonFields.writeInto(map, *this);
}

base::Json AgentMessage::toMap() const
{
    base::Json map = base::Json::object();
    _writeCommon(map);
    map_fields::OmitTextCodec::write(map, "status", status);
    return map;
}

AgentMessage AgentMessage::fromMap(const base::Json &map)
{
    AgentMessage message;
    _readCommon(message, map);
    base::Json metadata = base::Json::object();
    if (auto it = map.find("metadata"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("metadata: expected a map"));
        metadata = *it;
    }
    // Older maps carry the tool results beside the metadata.
    if (auto it = map.find("toolResults"); it != map.end() && !it->is_null() && !metadata.contains("toolResults"))
        metadata["toolResults"] = *it;
    if (!metadata.empty())
        message.metadata = std::move(metadata);
    map_fields::OmitTextCodec::read(map, "status", message.status);
    return message;
}

AgentMessage AgentMessage::copyWith(std::optional<QString> newToolResult, std::optional<QString> newStatus,
                                    std::optional<base::Json> newMetadata) const
{
    AgentMessage copy = *this;
    if (newToolResult)
        copy.toolResult = std::move(newToolResult);
    copy.status = std::move(newStatus);
    copy.metadata = std::move(newMetadata);
    return copy;
}

QString AgentMessage::toString() const
{
    return QStringLiteral("AgentMessage(id: ") + id + QStringLiteral(", role: ") + role + QStringLiteral(", type: ")
           + type + QStringLiteral(", content: ") + shortContent(content) + QStringLiteral(")");
}

} // namespace agent
