/*
 * Talks to Google's generateContent API: turns the neutral message list into its JSON body, posts
 * it, and folds the reply into one `LlmResponse`. `streamChat` and `chat` both go through
 * `_request`, which differs between them in endpoint, Accept header and how data is gathered. One
 * handler parses both forms, called per event when streaming and once on the whole body otherwise.
 * Errors found in the data are held and thrown after the transfer ends, and a reply without a
 * finish reason counts as failed.
 */
#include "agent/src/agent/client/google_chat_client.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/reply_bound.h"
#include "agent/src/agent/client/streaming_post.h"
#include "agent/src/persistence/state_error.h"

#include <QUrl>

#include <memory>

namespace agent {

GoogleChatClient::GoogleChatClient(LlmClientSettings settings, QNetworkAccessManager *network)
    : _settings(std::move(settings)), _network(network)
{
}

// Order is kept for all messages except system ones, which are pulled out wherever they stand and
// joined into one instruction. Optional settings that are unset are left out of the body
// altogether.
base::Json GoogleChatClient::requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const
{
    QStringList system;
    base::Json contents = base::Json::array();
    for (const LlmMessage &m : messages) {
        base::Json parts = base::Json::array();
        // Stays "user" for tool results as well as user text; the model's own text and calls
        // switch it to "model".
        std::string role = "user";
        switch (m.kind) {
        // `continue` acts on the loop, not the switch, so a system message adds no entry to
        // `contents`.
        case LlmMessage::Kind::system: system.append(m.text); continue;
        case LlmMessage::Kind::userText: parts.push_back(base::Json{{"text", base::toStd(m.text)}}); break;
        case LlmMessage::Kind::assistantText:
            role = "model";
            parts.push_back(base::Json{{"text", base::toStd(m.text)}});
            break;
        case LlmMessage::Kind::toolUse:
            role = "model";
            // Text beside tool calls is often blank; such text is skipped so that no empty part is
            // sent.
            if (!m.text.trimmed().isEmpty())
                parts.push_back(base::Json{{"text", base::toStd(m.text)}});
            for (const LlmToolCall &c : m.toolCalls) {
                // `args` has to be a JSON object, so arguments that don't parse, or parse to
                // something else such as `[1]`, are sent as `{}`.
                const auto args = base::tryParseJson(c.arguments);
                parts.push_back(base::Json{{"functionCall",
                                            {{"name", base::toStd(c.name)},
                                             {"args", args && args->is_object() ? *args : base::Json::object()}}}});
            }
            break;
        case LlmMessage::Kind::toolResult:
            for (const LlmToolCall &c : m.toolCalls) {
                // For a tool result, `arguments` carries the tool's output. An object goes through
                // as it is; anything else is wrapped as text, so `ok` becomes `{"result":"ok"}`
                // and `[1,2]` becomes `{"result":"[1,2]"}`.
                const auto response = base::tryParseJson(c.arguments);
                parts.push_back(base::Json{{"functionResponse",
                                            {{"name", base::toStd(c.name)},
                                             {"response", response && response->is_object()
                                                              ? *response
                                                              : base::Json{{"result", base::toStd(c.arguments)}}}}}});
            }
            break;
        }
        contents.push_back(base::Json{{"role", role}, {"parts", std::move(parts)}});
    }
    base::Json config{{"temperature", _settings.temperature}};
    if (_settings.maxTokens)
        config["maxOutputTokens"] = *_settings.maxTokens;
    if (_settings.topP)
        config["topP"] = *_settings.topP;
    if (_settings.stop) {
        base::Json stop = base::Json::array();
        for (const QString &s : *_settings.stop)
            stop.push_back(base::toStd(s));
        config["stopSequences"] = std::move(stop);
    }
    base::Json body{{"contents", std::move(contents)}, {"generationConfig", config}};
    if (!system.isEmpty())
        body["systemInstruction"] = {
            {"parts", base::Json::array({base::Json{{"text", base::toStd(system.join(QStringLiteral("\n\n")))}}})}};
    if (!tools.isEmpty()) {
        base::Json decls = base::Json::array();
        for (const LlmToolDefinition &t : tools)
            decls.push_back(base::Json{{"name", base::toStd(t.name)},
                                       {"description", base::toStd(t.description)},
                                       {"parameters", t.parameters}});
        // All declarations share a single entry of the `tools` array.
        body["tools"] = base::Json::array({base::Json{{"functionDeclarations", std::move(decls)}}});
    }
    return body;
}

QCoro::Task<LlmResponse> GoogleChatClient::streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                      EventSink onEvent, AbortHandle abort)
{
    co_return co_await _request(std::move(messages), std::move(tools), std::move(onEvent), std::move(abort), true);
}

QCoro::Task<LlmResponse> GoogleChatClient::chat(QList<LlmMessage> messages, AbortHandle abort)
{
    // Passes no tools and an empty sink, which is why `_request` tests `onEvent` before each call
    // to it.
    co_return co_await _request(std::move(messages), {}, {}, std::move(abort), false);
}

// The model name is percent-encoded into the path, so a slash in it cannot split the path.
// Streaming asks for server-sent events with `alt=sse`.
QCoro::Task<LlmResponse> GoogleChatClient::_request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                    EventSink onEvent, AbortHandle abort, bool streamed)
{
    StreamingPost::Headers headers{{"Content-Type", "application/json"},
                                   {"Accept", streamed ? "text/event-stream" : "application/json"}};
    if (_settings.apiKey && !_settings.apiKey->isEmpty())
        headers.append({"x-goog-api-key", _settings.apiKey->toUtf8()});
    // The settings' silence bound holds for a one-shot answer too: a server
    // that takes the question and never answers must not hold its caller.
    StreamingPost post = StreamingPost::forSettings(
        _settings, _network, QString::fromLatin1(kDefaultBaseUrl),
        QStringLiteral("/v1beta/models/") + QString::fromUtf8(QUrl::toPercentEncoding(_settings.model))
            + (streamed ? QStringLiteral(":streamGenerateContent?alt=sse") : QStringLiteral(":generateContent")),
        headers, QByteArray::fromStdString(requestBody(messages, tools).dump()), QStringLiteral("GoogleChatClient"));

    // Filled piece by piece by `onData` below, which captures these locals by reference; they live
    // in the coroutine frame until both the transfer and the final checks are over.
    LlmResponse state;
    std::optional<HttpClientError> streamError;
    ReplyBound bound;
    const auto onData = [&](const QByteArray &data) {
        auto json = base::tryParseJson(QString::fromUtf8(data));
        // A reply may arrive wrapped in an array; only its first element is read.
        if (json && json->is_array() && !json->empty())
            json = base::Json((*json)[0]);
        // Data that isn't a JSON object is passed over without an error. If nothing usable ever
        // arrives, the finish reason check at the end reports it.
        if (!json || !json->is_object())
            return;
        // Once a payload is taken as an error, nothing else in it is read.
        if (HttpClientError::takeStreamError(*json, data, streamError, _settings.apiKey))
            return;
        // Read before the candidates check, so an event with usage alone still counts. Figures
        // replace the earlier ones and are not added up: 12/5 followed by 12/9 ends as 12/9.
        if (auto u = json->find("usageMetadata"); u != json->end() && u->is_object())
            state.usage = LlmUsage{u->value("promptTokenCount", 0), u->value("candidatesTokenCount", 0)};
        auto candidates = json->find("candidates");
        if (candidates == json->end() || !candidates->is_array() || candidates->empty())
            return;
        const base::Json &cand = (*candidates)[0];
        // Missing content gives an empty list, so a closing event without parts still reaches the
        // finish reason below.
        const base::Json parts = cand.value("content", base::Json::object()).value("parts", base::Json::array());
        for (const auto &part : parts) {
            if (part.contains("functionCall") && part["functionCall"].is_object()) {
                const auto &fc = part["functionCall"];
                // Google gives no call ids; ours must not repeat in a later round of the turn.
                LlmToolCall call{newLlmCallId(), QStringLiteral("function"),
                                 base::fromStd(fc.value("name", std::string())),
                                 base::fromStd(fc.value("args", base::Json::object()).dump())};
                // Counted before the call is stored, as text is further down, so the bound sees a
                // piece before the reply grows by it. Arguments are kept as JSON text, `{}` when
                // absent, the form `requestBody` parses again in the next round.
                bound.take(call.name.size() + call.arguments.size());
                state.toolCalls.append(call);
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::toolCallDelta, {}, call, {}});
            } else if (part.contains("text") && part["text"].is_string()) {
                const QString t = base::fromStd(part["text"].get<std::string>());
                // Thought parts are collected apart from the answer and reported under their own
                // event kind; a part without the flag is answer text.
                const bool thought = part.value("thought", false);
                bound.take(t.size());
                (thought ? state.thinking : state.text) += t;
                if (onEvent)
                    onEvent(
                        {thought ? LlmStreamEvent::Kind::thinkingDelta : LlmStreamEvent::Kind::textDelta, t, {}, {}});
            }
        }
        // A later reason overwrites an earlier one.
        if (cand.contains("finishReason") && cand["finishReason"].is_string())
            state.finishReason = base::fromStd(cand["finishReason"].get<std::string>());
    };
    if (streamed) {
        co_await post.runEvents(onData, abort);
    } else {
        // A one-shot body may spread its JSON over several lines, so the lines are joined first
        // and parsed once.
        QByteArray whole;
        co_await post.run([&whole](const QByteArray &line) { ReplyBound::appendLine(whole, line); }, abort);
        onData(whole);
    }
    // Checked before the finish reason: an error payload usually leaves that empty, and the
    // generic message below would then hide the real cause.
    if (streamError)
        throw *streamError;
    // Without a finish reason the reply may have been cut short, so the partial text is not
    // returned as an answer. This applies to one-shot replies too.
    if (state.finishReason.isEmpty())
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    // Sent last and only on success, with the full response that is also returned.
    if (onEvent)
        onEvent({LlmStreamEvent::Kind::completion, {}, {}, state});
    co_return state;
}

} // namespace agent
