/*
 * Talks to an Ollama server's /api/chat, either streamed or as one whole answer. Both public calls
 * meet in _request, which builds the JSON with _body, posts it and feeds what comes back to a
 * single line handler. That handler gathers text, thinking and tool calls into one response and
 * passes them to the event sink if there is one. The response is returned once a line with "done"
 * has been seen and no error was reported.
 */
#include "agent/src/agent/client/ollama_chat_client.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/reply_bound.h"
#include "agent/src/agent/client/streaming_post.h"
#include "agent/src/persistence/state_error.h"

#include <memory>

namespace agent {

OllamaChatClient::OllamaChatClient(LlmClientSettings settings, QNetworkAccessManager *network)
    : _settings(std::move(settings)), _network(network)
{
}

base::Json OllamaChatClient::requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const
{
    return _body(messages, tools, true);
}

base::Json OllamaChatClient::_body(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools,
                                   bool streamed) const
{
    base::Json list = base::Json::array();
    for (const LlmMessage &m : messages) {
        // One message of ours can hold several results, and each becomes a "tool" message of its
        // own. The result text travels in the call's arguments field, so m.text isn't used here.
        if (m.kind == LlmMessage::Kind::toolResult) {
            for (const LlmToolCall &c : m.toolCalls) {
                const auto parsed = base::tryParseJson(c.arguments);
                QString text = c.arguments;
                // The wrapper object is removed: {"result":"ok"} is sent as "ok". If both keys
                // hold strings, "error" wins because it is read last. Anything else goes out as
                // the original text.
                if (parsed && parsed->is_object())
                    for (const char *key : {"result", "error"})
                        if (parsed->contains(key) && (*parsed)[key].is_string())
                            text = base::fromStd((*parsed)[key].get<std::string>());
                list.push_back(base::Json{{"role", "tool"}, {"content", base::toStd(text)}});
            }
            continue;
        }
        base::Json j{{"role", base::toStd(m.role())}, {"content", base::toStd(m.text)}};
        if (m.kind == LlmMessage::Kind::toolUse) {
            base::Json calls = base::Json::array();
            for (const LlmToolCall &c : m.toolCalls) {
                const auto args = base::tryParseJson(c.arguments);
                // Ollama takes arguments as a JSON object, while LlmToolCall holds them as text.
                // Text that doesn't parse to an object is sent as {}, so the request keeps its
                // form.
                calls.push_back(
                    base::Json{{"function",
                                {{"name", base::toStd(c.name)},
                                 {"arguments", args && args->is_object() ? *args : base::Json::object()}}}});
            }
            j["tool_calls"] = std::move(calls);
        }
        list.push_back(std::move(j));
    }
    base::Json options{{"temperature", _settings.temperature}};
    // Limits that aren't set are left out, so the server's own defaults apply.
    if (_settings.maxTokens)
        options["num_predict"] = *_settings.maxTokens;
    if (_settings.topP)
        options["top_p"] = *_settings.topP;
    if (_settings.stop) {
        base::Json stop = base::Json::array();
        for (const QString &s : *_settings.stop)
            stop.push_back(base::toStd(s));
        options["stop"] = std::move(stop);
    }
    base::Json body{{"model", base::toStd(_settings.model)},
                    {"messages", std::move(list)},
                    {"stream", streamed},
                    {"options", options}};
    // Thinking models otherwise think by default.
    if (!_settings.reasoning)
        body["think"] = false;
    if (!tools.isEmpty()) {
        base::Json defs = base::Json::array();
        for (const LlmToolDefinition &t : tools)
            defs.push_back(base::Json{{"type", "function"},
                                      {"function",
                                       {{"name", base::toStd(t.name)},
                                        {"description", base::toStd(t.description)},
                                        {"parameters", t.parameters}}}});
        body["tools"] = std::move(defs);
    }
    return body;
}

QCoro::Task<LlmResponse> OllamaChatClient::streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                      EventSink onEvent, AbortHandle abort)
{
    co_return co_await _request(std::move(messages), std::move(tools), std::move(onEvent), std::move(abort), true);
}

QCoro::Task<LlmResponse> OllamaChatClient::chat(QList<LlmMessage> messages, AbortHandle abort)
{
    // The empty sink tests false, which is why _request checks onEvent before each use.
    co_return co_await _request(std::move(messages), {}, {}, std::move(abort), false);
}

QCoro::Task<LlmResponse> OllamaChatClient::_request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                    EventSink onEvent, AbortHandle abort, bool streamed)
{
    StreamingPost::Headers headers{{"Content-Type", "application/json"}};
    // The key is optional: without one no Authorization header is sent.
    if (_settings.apiKey && !_settings.apiKey->isEmpty())
        headers.append({"Authorization", "Bearer " + _settings.apiKey->toUtf8()});
    // The settings' silence bound holds for a one-shot answer too: a server
    // that takes the question and never answers must not hold its caller.
    StreamingPost post = StreamingPost::forSettings(
        _settings, _network, QString::fromLatin1(kDefaultBaseUrl), QStringLiteral("/api/chat"), headers,
        QByteArray::fromStdString(_body(messages, tools, streamed).dump()), QStringLiteral("OllamaChatClient"));

    // The handler below holds references to these locals. They live in the coroutine's frame,
    // which lasts through the awaited run.
    LlmResponse state;
    bool done = false;
    std::optional<HttpClientError> streamError;
    ReplyBound bound;
    const auto onLine = [&](const QByteArray &line) {
        const auto json = base::tryParseJson(QString::fromUtf8(line.trimmed()));
        // Blank lines and ones that aren't a JSON object are skipped without failing the stream.
        if (!json || !json->is_object())
            return;
        // Errors are taken out before any content is read. The line ends here, so it can't set
        // done, and the error is thrown after the run.
        if (HttpClientError::takeStreamError(*json, line, streamError, _settings.apiKey))
            return;
        const base::Json message = json->value("message", base::Json::object());
        if (message.contains("thinking") && message["thinking"].is_string()) {
            const QString t = base::fromStd(message["thinking"].get<std::string>());
            // Thinking, text and tool calls draw on the same bound, and each piece is counted
            // before it is added to the response.
            bound.take(t.size());
            state.thinking += t;
            if (onEvent && !t.isEmpty())
                onEvent({LlmStreamEvent::Kind::thinkingDelta, t, {}, {}});
        }
        if (message.contains("content") && message["content"].is_string()) {
            const QString t = base::fromStd(message["content"].get<std::string>());
            bound.take(t.size());
            state.text += t;
            if (onEvent && !t.isEmpty())
                onEvent({LlmStreamEvent::Kind::textDelta, t, {}, {}});
        }
        if (message.contains("tool_calls") && message["tool_calls"].is_array()) {
            // A call arrives whole here, not in pieces, so its one toolCallDelta event already has
            // the full name and arguments. The arguments object is turned back into JSON text, and
            // a missing one becomes "{}".
            for (const auto &tc : message["tool_calls"]) {
                const base::Json fn = tc.value("function", base::Json::object());
                // Ollama gives no call ids; ours must not repeat in a later round of the turn.
                LlmToolCall call{newLlmCallId(), QStringLiteral("function"),
                                 base::fromStd(fn.value("name", std::string())),
                                 base::fromStd(fn.value("arguments", base::Json::object()).dump())};
                bound.take(call.name.size() + call.arguments.size());
                state.toolCalls.append(call);
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::toolCallDelta, {}, call, {}});
            }
        }
        // Checked after the message fields, so content carried by the final line is kept. Missing
        // counts become 0 and a missing reason becomes "stop".
        if (json->value("done", false)) {
            done = true;
            state.finishReason = base::fromStd(json->value("done_reason", std::string("stop")));
            state.usage = LlmUsage{json->value("prompt_eval_count", 0), json->value("eval_count", 0)};
        }
    };
    if (streamed) {
        co_await post.run(onLine, abort);
    } else {
        // The answer may be spread over several lines, none of them valid JSON alone. They are
        // joined first and then handled as if they were one stream line.
        QByteArray whole;
        co_await post.run([&whole](const QByteArray &line) { ReplyBound::appendLine(whole, line); }, abort);
        onLine(whole);
    }
    // This must come before the done check: a stream that ended in an error usually has no final
    // line, and StateError would then hide the provider's reason.
    if (streamError)
        throw *streamError;
    if (!done)
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    // Sent last, after both checks, so a sink that gets a completion has the full response, the
    // same one the caller receives.
    if (onEvent)
        onEvent({LlmStreamEvent::Kind::completion, {}, {}, state});
    co_return state;
}

} // namespace agent
