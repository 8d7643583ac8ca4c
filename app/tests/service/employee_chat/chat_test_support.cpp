/*
 * Builds the messages that the chat tests use as input, in two shapes: agent messages as a store
 * holds them, and chat messages. One base builder per shape sets id, role, content and time, and
 * the call and result builders start from it and add the tool fields. A result belongs to a call
 * through the call id, which is separate from the ids of the two messages. Times are offsets from
 * one constant, so the clock plays no part.
 */
#include "app/tests/service/employee_chat/chat_test_support.h"

namespace tavrio::test {

namespace {
// Milliseconds since the epoch; second 2 gives this value plus 2000.
constexpr qint64 kBaseMs = 1'773'316'800'000;
}

agent::AgentMessage stored(const QString &id, const QString &role, std::optional<QString> content, int second,
                           base::Json extra)
{
    agent::AgentMessage m;
    m.id = id;
    m.role = role;
    m.content = std::move(content);
    m.createdAt = base::DateTime::fromMs(kBaseMs + second * 1000);
    // A key that is absent leaves the field as the message type sets it, and a key not looked up
    // here is ignored. A value that isn't a string throws from get.
    if (extra.contains("type"))
        m.type = base::fromStd(extra["type"].get<std::string>());
    if (extra.contains("status"))
        m.status = base::fromStd(extra["status"].get<std::string>());
    if (extra.contains("metadata"))
        m.metadata = extra["metadata"];
    if (extra.contains("toolName"))
        m.toolName = base::fromStd(extra["toolName"].get<std::string>());
    return m;
}

agent::AgentMessage storedCall(const QString &id, int second, QList<std::pair<QString, QString>> calls,
                               std::optional<QString> content)
{
    agent::AgentMessage m = stored(id, QStringLiteral("assistant"), std::move(content), second);
    QList<agent::ToolCall> list;
    // The calls differ only in id and name; the arguments are the same for each.
    for (const auto &[callId, name] : calls)
        list << agent::ToolCall{callId, name, base::Json{{"path", "/tmp/a"}}};
    m.toolCalls = list;
    return m;
}

agent::AgentMessage storedResult(const QString &id, const QString &callId, const QString &content, int second,
                                 base::Json metadata)
{
    agent::AgentMessage m = stored(id, QStringLiteral("tool"), content, second);
    m.toolCallId = callId;
    // Assigned even when the caller passes none, so a result then carries an empty object, whereas
    // stored leaves metadata untouched without that key.
    m.metadata = std::move(metadata);
    return m;
}

ChatMessage chat(const QString &id, ChatMessageRole role, ChatMessageType type, const QString &content, int second)
{
    return ChatMessage(id, role, type, content, QDateTime::fromMSecsSinceEpoch(kBaseMs + second * 1000));
}

ChatMessage chatCall(const QString &id, const QString &callId, const QString &name, int second, const QString &arguments)
{
    ChatMessage m = chat(id, ChatMessageRole::assistant, ChatMessageType::functionCall,
                         QStringLiteral("Calling function: ") + name, second);
    m.functionName = name;
    m.functionArguments = arguments;
    // The link to the result is kept in metadata; m.id stays the message's own id.
    m.metadata = base::Json{{"toolCallId", base::toStd(callId)}};
    m.processingStatus = MessageProcessingStatus::completed;
    return m;
}

ChatMessage chatResult(const QString &id, const QString &callId, const QString &name, const QString &result, int second,
                       bool isError)
{
    // The role is assistant here, while a stored result has the role "tool".
    ChatMessage m = chat(id, ChatMessageRole::assistant, ChatMessageType::functionResult,
                         QStringLiteral("Function result: ") + name, second);
    m.functionName = name;
    m.functionResult = result;
    // isError is written as a JSON boolean in both cases, so a successful result holds an explicit
    // false.
    m.metadata = base::Json{{"toolCallId", base::toStd(callId)}, {"isError", isError}};
    return m;
}

} // namespace tavrio::test
