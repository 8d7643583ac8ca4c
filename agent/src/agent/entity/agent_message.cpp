#include "agent/src/agent/entity/agent_message.h"

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

QString shortContent(const std::optional<QString> &content)
{
    return content ? content->left(20) : QString();
}

void AgentMessage::_readCommon(AgentMessage &message, const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("message is not a map"));
    message.id = map_read::requireText(map, "id");
    message.role = map_read::optText(map, "role").value_or(QStringLiteral("user"));
    message.type = map_read::optText(map, "type").value_or(QStringLiteral("text"));
    message.content = map_read::optText(map, "content");
    auto created = map.find("createdAt");
    message.createdAt = parseRecordDateTime(created == map.end() ? nullptr : &*created);
    message.toolCallId = map_read::optText(map, "toolCallId");
    message.toolName = map_read::optText(map, "toolName");
    if (auto it = map.find("toolArguments"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("toolArguments: expected a map"));
        message.toolArguments = *it;
    }
    message.toolResult = map_read::optText(map, "toolResult");
    if (auto it = map.find("toolCalls"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("toolCalls: expected a list"));
        QList<ToolCall> calls;
        for (const auto &element : *it) {
            if (!element.is_object())
                throw TypeError(QStringLiteral("toolCalls: expected a list of maps"));
            calls.append(ToolCall::fromMap(element));
        }
        message.toolCalls = std::move(calls);
    }
}

void AgentMessage::_writeCommon(base::Json &map) const
{
    map["id"] = base::toStd(id);
    map["role"] = base::toStd(role);
    map["type"] = base::toStd(type);
    if (content)
        map["content"] = base::toStd(*content);
    map["createdAt"] = base::toStd(createdAt.toIso8601());
    if (toolCallId)
        map["toolCallId"] = base::toStd(*toolCallId);
    if (toolName)
        map["toolName"] = base::toStd(*toolName);
    if (toolArguments)
        map["toolArguments"] = *toolArguments;
    if (toolResult)
        map["toolResult"] = base::toStd(*toolResult);
    if (toolCalls) {
        base::Json list = base::Json::array();
        for (const ToolCall &call : *toolCalls)
            list.push_back(call.toMap());
        map["toolCalls"] = std::move(list);
    }
    if (metadata)
        map["metadata"] = *metadata;
}

base::Json AgentMessage::toMap() const
{
    base::Json map = base::Json::object();
    _writeCommon(map);
    if (status)
        map["status"] = base::toStd(*status);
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
    message.status = map_read::optText(map, "status");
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
