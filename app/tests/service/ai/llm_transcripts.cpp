/*
 * Builds scripted model replies in the OpenAI and Anthropic streaming formats and checks request
 * bodies against rules of those formats. The builders paste their arguments into JSON text
 * unescaped, so a quote or backslash in them must already be escaped. The two checkers return the
 * first broken rule as text, or nothing if they find none.
 */
#include "app/tests/service/ai/llm_transcripts.h"

#include <QSet>

namespace tavrio::test {

using agent::test::FakeLlmServer;

// delta must be a complete JSON value. Without finish the reason is a bare null; with "stop" it
// becomes a quoted string.
QByteArray oaChunk(const QByteArray &delta, const char *finish)
{
    return R"({"choices":[{"index":0,"delta":)" + delta + R"(,"finish_reason":)"
           + (finish ? "\"" + QByteArray(finish) + "\"" : QByteArray("null")) + "}]}";
}
Reply oaText(const QByteArray &text)
{
    return Reply{200, FakeLlmServer::sse({oaChunk(R"({"content":")" + text + "\"}"), oaChunk("{}", "stop"), "[DONE]"})};
}
// Streams one create_note call. Its arguments are JSON inside a JSON string, hence the escaped
// quotes.
Reply oaCall(const QByteArray &id)
{
    return Reply{200, FakeLlmServer::sse({oaChunk(R"({"tool_calls":[{"index":0,"id":")" + id
                                                  + R"(","type":"function","function":{"name":"create_note","arguments":"{\"title\":\"a\"}"}}]})"),
                                          oaChunk("{}", "tool_calls"), "[DONE]"})};
}
Reply status(int code) { return Reply{code, {R"({"error":{"message":"refused"}})"}, {{"Content-Type", "application/json"}}}; }

QByteArray event(const QByteArray &json)
{
    // The event name is read from the payload, so the two cannot disagree. The payload must be
    // valid JSON with a string type.
    const auto type = base::parseJson(json)["type"].get<std::string>();
    return "event: " + QByteArray::fromStdString(type) + "\ndata: " + json + "\n\n";
}
Reply anText(const QByteArray &text)
{
    return Reply{200,
                 {event(R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
                  event(R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})"),
                  event(R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + text + "\"}}"),
                  event(R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":2}})"),
                  event(R"({"type":"message_stop"})")}};
}
Reply anCall(const QByteArray &id)
{
    return Reply{200,
                 {event(R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
                  event(R"({"type":"content_block_start","index":0,"content_block":{"type":"tool_use","id":")" + id
                        + R"(","name":"create_note","input":{}}})"),
                  event(R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"{\"title\":\"a\"}"}})"),
                  event(R"({"type":"message_delta","delta":{"stop_reason":"tool_use"},"usage":{"output_tokens":2}})"),
                  event(R"({"type":"message_stop"})")}};
}
Reply anThinkingCall(const QByteArray &id, const QByteArray &signature)
{
    Reply r = anCall(id);
    // Positions 1 to 3 put the thinking block after message_start and before the tool call. Its
    // index 9 keeps it apart from the tool block, which uses 0.
    r.chunks.insert(1, event(R"({"type":"content_block_start","index":9,"content_block":{"type":"thinking","thinking":""}})"));
    r.chunks.insert(2, event(R"({"type":"content_block_delta","index":9,"delta":{"type":"thinking_delta","thinking":"先想"}})"));
    r.chunks.insert(3, event(R"({"type":"content_block_delta","index":9,"delta":{"type":"signature_delta","signature":")" + signature + "\"}}"));
    return r;
}

std::optional<QString> invalidOpenAi(const base::Json &body)
{
    QSet<QString> open;
    for (const base::Json &m : body["messages"]) {
        if (m["role"] == "assistant") {
            // Each assistant message starts a new set, so a tool message may only answer calls of
            // the latest assistant message. Other roles in between leave the set alone.
            open.clear();
            if (m.contains("tool_calls"))
                for (const base::Json &c : m["tool_calls"])
                    open.insert(base::fromStd(c["id"].get<std::string>()));
        } else if (m["role"] == "tool" && !open.contains(base::fromStd(m["tool_call_id"].get<std::string>()))) {
            return QStringLiteral("tool message without its call");
        }
    }
    return std::nullopt;
}

std::optional<QString> invalidAnthropic(const base::Json &body)
{
    // 64000 itself is still accepted.
    if (body["max_tokens"].get<int>() > 64000)
        return QStringLiteral("max_tokens too large");
    // Starting from assistant means that a conversation opening with an assistant message is
    // rejected as well.
    QString role = QStringLiteral("assistant");
    QSet<QString> open;
    for (const base::Json &m : body["messages"]) {
        const QString r = base::fromStd(m["role"].get<std::string>());
        if (r == role)
            return QStringLiteral("roles must alternate");
        role = r;
        // Calls of the current message are collected apart from open, so a tool_result counts only
        // if its tool_use stands in the message directly before.
        QSet<QString> next;
        if (m["content"].is_array())
            for (const base::Json &b : m["content"]) {
                if (b["type"] == "tool_use")
                    next.insert(base::fromStd(b["id"].get<std::string>()));
                if (b["type"] == "tool_result" && !open.contains(base::fromStd(b["tool_use_id"].get<std::string>())))
                    return QStringLiteral("tool_result without tool_use");
            }
        if (m["content"].is_array() && m["content"].empty())
            return QStringLiteral("empty content");
        // Replaces the set rather than adding to it; after a message with plain string content no
        // call is open.
        open = next;
    }
    return std::nullopt;
}

} // namespace tavrio::test
