/*
 * Sends conversations to a chat-completions server and turns the answer into an LlmResponse,
 * reporting the pieces to the event sink on the way. Both public calls run through _request, which
 * builds the JSON with _body and posts it through StreamingPost. A streamed answer is gathered
 * delta by delta in _request, and an answer read whole goes to _readWhole; both end with a
 * completion event carrying the full response. AbortHandle is implemented here too: its shared
 * state links the caller who aborts with the running reply or the wait in progress.
 */
#include "agent/src/agent/client/openai_chat_client.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/reply_bound.h"
#include "agent/src/agent/client/streaming_post.h"
#include "agent/src/persistence/state_error.h"
#include "base/signal_within.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace agent {

// Shared between copies of a handle, so an abort through one copy is seen by the coroutine holding
// another.
struct AbortHandle::State
{
    // Set once and never reset here: an aborted handle stays aborted, and later waits on it return
    // false at once.
    bool aborted = false;
    // Both pointers are QPointers, so a reply or timer destroyed elsewhere reads as null in
    // abort() instead of dangling.
    QPointer<QNetworkReply> reply;
    QPointer<QTimer> waiting;
};

AbortHandle::AbortHandle() : _state(std::make_shared<State>()) {}

void AbortHandle::abort()
{
    // The flag goes first: QNetworkReply::abort() emits finished() before it returns, and code run
    // by that signal must already see isAborted() as true.
    _state->aborted = true;
    if (_state->reply)
        _state->reply->abort();
    // Fires the wait's timer on the next turn, so its waiter resumes outside this call.
    if (_state->waiting)
        _state->waiting->start(0);
}

bool AbortHandle::isAborted() const
{
    return _state->aborted;
}

void AbortHandle::attach(QNetworkReply *reply)
{
    _state->reply = reply;
}

// Forgets the reply without touching it; a later abort() still sets the flag and ends a wait.
void AbortHandle::detach()
{
    _state->reply.clear();
}

// Sleeps for `ms` and gives true when the time ran out, false when the handle was aborted before
// or during the wait. The state holds one timer, so a handle carries one wait at a time.
QCoro::Task<bool> AbortHandle::wait(qint64 ms) const
{
    // A copy of the pointer keeps the state alive across the co_await, even if the handle itself
    // is gone by the time the coroutine resumes.
    const std::shared_ptr<State> state = _state;
    // An abort that came earlier found no timer to fire, so without this check the full time would
    // be waited out.
    if (state->aborted)
        co_return false;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    state->waiting = timer.get();
    // QTimer takes an int: -5 becomes 0, and 3000000000 is cut to 2147483647 instead of wrapping
    // to a negative value.
    timer->start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    co_await base::signalWithin(timer.get(), &QTimer::timeout, std::nullopt);
    state->waiting.clear();
    // The timer fires both on expiry and on abort, so the flag is what tells the two apart.
    co_return !state->aborted;
}

namespace {

// In a tool-result message the call's `arguments` field carries the tool's output. A string under
// "result", or failing that under "error", is sent bare: {"result":"ok"} gives ok. Anything else,
// such as {"result":{"n":1}} or text that is not JSON, goes out unchanged.
QString resultText(const LlmToolCall &call)
{
    const auto parsed = base::tryParseJson(call.arguments);
    if (parsed && parsed->is_object()) {
        for (const char *key : {"result", "error"})
            if (parsed->contains(key) && (*parsed)[key].is_string())
                return base::fromStd((*parsed)[key].get<std::string>());
    }
    return call.arguments;
}

} // namespace

OpenAiChatClient::OpenAiChatClient(LlmClientSettings settings, QNetworkAccessManager *network, bool streamed,
                                   QString defaultBaseUrl, QString logTag)
    : _settings(std::move(settings)), _network(network), _streamed(streamed),
      _defaultBaseUrl(std::move(defaultBaseUrl)), _logTag(std::move(logTag))
{
}

bool OpenAiChatClient::sendsReasoningBack() const
{
    // Decided by the default base URL given at construction, not by a base URL in the settings, so
    // a DeepSeek client pointed at another host still sends reasoning back.
    return _defaultBaseUrl == QLatin1String(kDeepSeekBaseUrl);
}

// Reads an answer that came as one JSON object. A body without a non-empty "choices" array throws
// StateError; only the first choice is used.
LlmResponse OpenAiChatClient::_readWhole(const QByteArray &body, const EventSink &onEvent) const
{
    const auto json = base::tryParseJson(QString::fromUtf8(body));
    if (!json || !json->is_object() || !json->contains("choices") || !(*json)["choices"].is_array()
        || (*json)["choices"].empty())
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    const base::Json &choice = (*json)["choices"][0];
    const base::Json message = choice.value("message", base::Json::object());
    LlmResponse r;
    if (message.contains("content") && message["content"].is_string())
        r.text = base::fromStd(message["content"].get<std::string>());
    if (message.contains("reasoning_content") && message["reasoning_content"].is_string())
        r.thinking = base::fromStd(message["reasoning_content"].get<std::string>());
    if (message.contains("tool_calls") && message["tool_calls"].is_array()) {
        for (const auto &tc : message["tool_calls"]) {
            const base::Json fn = tc.value("function", base::Json::object());
            // A call without arguments gets "{}", so its arguments still parse as an object; a
            // missing id or name becomes an empty string.
            r.toolCalls.append({base::fromStd(tc.value("id", std::string())), QStringLiteral("function"),
                                base::fromStd(fn.value("name", std::string())),
                                base::fromStd(fn.value("arguments", std::string("{}")))});
        }
    }
    if (choice.contains("finish_reason") && choice["finish_reason"].is_string())
        r.finishReason = base::fromStd(choice["finish_reason"].get<std::string>());
    if (auto u = json->find("usage"); u != json->end() && u->is_object())
        r.usage = LlmUsage{u->value("prompt_tokens", 0), u->value("completion_tokens", 0)};
    // Replays the whole answer as events, so a sink sees the same kinds as with a stream:
    // thinking, text, one delta per tool call with its full arguments, and completion last.
    if (onEvent) {
        if (!r.thinking.isEmpty())
            onEvent({LlmStreamEvent::Kind::thinkingDelta, r.thinking, {}, {}});
        if (!r.text.isEmpty())
            onEvent({LlmStreamEvent::Kind::textDelta, r.text, {}, {}});
        for (const LlmToolCall &c : r.toolCalls)
            onEvent({LlmStreamEvent::Kind::toolCallDelta, {}, c, {}});
        onEvent({LlmStreamEvent::Kind::completion, {}, {}, r});
    }
    return r;
}

// The body streamChat sends for this client; chat() differs by always asking for an unstreamed
// answer.
base::Json OpenAiChatClient::requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const
{
    return _body(messages, tools, _streamed);
}

base::Json OpenAiChatClient::_body(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools,
                                   bool streamed) const
{
    base::Json list = base::Json::array();
    for (const LlmMessage &m : messages) {
        // A message holding two answered calls becomes two "tool" entries, matched to their calls
        // by tool_call_id. Its own text is not sent.
        if (m.kind == LlmMessage::Kind::toolResult) {
            // One tool message per answered call.
            for (const LlmToolCall &c : m.toolCalls)
                list.push_back(base::Json{
                    {"role", "tool"}, {"tool_call_id", base::toStd(c.id)}, {"content", base::toStd(resultText(c))}});
            continue;
        }
        base::Json j{{"role", base::toStd(m.role())}, {"content", base::toStd(m.text)}};
        if (m.kind == LlmMessage::Kind::toolUse) {
            base::Json calls = base::Json::array();
            for (const LlmToolCall &c : m.toolCalls)
                calls.push_back(
                    base::Json{{"id", base::toStd(c.id)},
                               {"type", "function"},
                               {"function", {{"name", base::toStd(c.name)}, {"arguments", base::toStd(c.arguments)}}}});
            j["tool_calls"] = std::move(calls);
            // DeepSeek in thinking mode refuses a tool round whose assistant message lost its reasoning.
            const auto deepseek = m.extensions.find(QStringLiteral("deepseek"));
            if (sendsReasoningBack() && deepseek != m.extensions.end() && deepseek->is_object()
                && deepseek->contains("reasoning_content"))
                j["reasoning_content"] = (*deepseek)["reasoning_content"];
        }
        list.push_back(std::move(j));
    }
    base::Json body{{"model", base::toStd(_settings.model)}, {"messages", std::move(list)}, {"stream", streamed}};
    // Asks for token counts in the stream, which _request reads into `usage`.
    if (streamed)
        body["stream_options"] = {{"include_usage", true}};
    body["temperature"] = _settings.temperature;
    // Settings that are unset leave their key out of the body, so the server applies its own
    // default.
    if (_settings.maxTokens)
        body["max_tokens"] = *_settings.maxTokens;
    if (_settings.topP)
        body["top_p"] = *_settings.topP;
    if (_settings.reasoningEffort)
        body["reasoning_effort"] = base::toStd(*_settings.reasoningEffort);
    if (_settings.stop) {
        base::Json stop = base::Json::array();
        for (const QString &s : *_settings.stop)
            stop.push_back(base::toStd(s));
        body["stop"] = std::move(stop);
    }
    // With no tools, as in chat(), the key is left out rather than sent as an empty array.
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

QCoro::Task<LlmResponse> OpenAiChatClient::streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                      EventSink onEvent, AbortHandle abort)
{
    // A turn answered whole may think for long before its first byte.
    co_return co_await _request(std::move(messages), std::move(tools), std::move(onEvent), std::move(abort), _streamed,
                                _streamed);
}

QCoro::Task<LlmResponse> OpenAiChatClient::chat(QList<LlmMessage> messages, AbortHandle abort)
{
    // A one-shot question keeps the silence bound: a server that takes it and
    // never answers must not hold its caller for the whole-request limit.
    co_return co_await _request(std::move(messages), {}, {}, std::move(abort), false, true);
}

QCoro::Task<LlmResponse> OpenAiChatClient::_request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                    EventSink onEvent, AbortHandle abort, bool streamed,
                                                    bool silenceBound)
{
    StreamingPost::Headers headers{{"Content-Type", "application/json"},
                                   {"Accept", streamed ? "text/event-stream" : "application/json"}};
    // An empty key counts as no key: no Authorization header is sent.
    if (_settings.apiKey && !_settings.apiKey->isEmpty())
        headers.append({"Authorization", "Bearer " + _settings.apiKey->toUtf8()});
    StreamingPost post = StreamingPost::forSettings(
        _settings, _network, _defaultBaseUrl, QStringLiteral("/chat/completions"), headers,
        QByteArray::fromStdString(_body(messages, tools, streamed).dump()), _logTag);
    // Zero lifts the idle limit for this request.
    if (!silenceBound)
        post.idleTimeoutMs = 0;

    LlmResponse state;
    // Ids come only on a call's first delta; the index maps the later ones back.
    std::map<int, LlmToolCall> calls;
    bool done = false;
    QByteArray whole;
    // An error reported inside the stream is kept here and thrown after the stream has ended.
    std::optional<HttpClientError> streamError;
    ReplyBound bound;
    const auto onData = [&](const QByteArray &data) {
        if (data.trimmed() == "[DONE]") {
            done = true;
            return;
        }
        const auto json = base::tryParseJson(QString::fromUtf8(data));
        if (!json || !json->is_object())
            return;
        if (HttpClientError::takeStreamError(*json, data, streamError, _settings.apiKey))
            return;
        // Read before the choices check, because the chunk that carries the usage comes with an
        // empty "choices" array and would otherwise be skipped.
        if (auto u = json->find("usage"); u != json->end() && u->is_object())
            state.usage = LlmUsage{u->value("prompt_tokens", 0), u->value("completion_tokens", 0)};
        auto choices = json->find("choices");
        if (choices == json->end() || !choices->is_array() || choices->empty())
            return;
        const base::Json &choice = (*choices)[0];
        if (choice.contains("finish_reason") && choice["finish_reason"].is_string())
            state.finishReason = base::fromStd(choice["finish_reason"].get<std::string>());
        const base::Json delta = choice.value("delta", base::Json::object());
        if (delta.contains("content") && delta["content"].is_string()) {
            const QString text = base::fromStd(delta["content"].get<std::string>());
            // Text, thinking, tool names and arguments all count towards one bound, and each piece
            // is counted before it is appended.
            bound.take(text.size());
            state.text += text;
            if (onEvent && !text.isEmpty())
                onEvent({LlmStreamEvent::Kind::textDelta, text, {}, {}});
        }
        if (delta.contains("reasoning_content") && delta["reasoning_content"].is_string()) {
            const QString text = base::fromStd(delta["reasoning_content"].get<std::string>());
            bound.take(text.size());
            state.thinking += text;
            if (onEvent && !text.isEmpty())
                onEvent({LlmStreamEvent::Kind::thinkingDelta, text, {}, {}});
        }
        if (delta.contains("tool_calls") && delta["tool_calls"].is_array()) {
            for (const auto &tc : delta["tool_calls"]) {
                // Creates the call on its first delta and finds it again later: index 0 with id
                // "a" and arguments {"x": followed by index 0 with 1} gives call "a" with {"x":1}.
                // A delta without an index counts as index 0.
                const int index = tc.value("index", 0);
                LlmToolCall &call = calls[index];
                if (tc.contains("id") && tc["id"].is_string())
                    call.id = base::fromStd(tc["id"].get<std::string>());
                QString piece;
                if (tc.contains("function") && tc["function"].is_object()) {
                    const auto &fn = tc["function"];
                    if (fn.contains("name") && fn["name"].is_string()) {
                        const QString name = base::fromStd(fn["name"].get<std::string>());
                        bound.take(name.size());
                        call.name += name;
                    }
                    if (fn.contains("arguments") && fn["arguments"].is_string())
                        piece = base::fromStd(fn["arguments"].get<std::string>());
                }
                bound.take(piece.size());
                call.arguments += piece;
                // The event carries the id and name gathered so far but only the new piece of the
                // arguments, so a sink has to join the pieces itself.
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::toolCallDelta,
                             {},
                             {call.id, QStringLiteral("function"), call.name, piece},
                             {}});
            }
        }
    };
    if (!streamed) {
        // The lines are put together again with their line ends, since the JSON object may span
        // several of them.
        co_await post.run([&](const QByteArray &line) { ReplyBound::appendLine(whole, line); }, abort);
        const auto json = base::tryParseJson(QString::fromUtf8(whole));
        // Checked before _readWhole, where an error object without choices would surface as the
        // generic StateError and lose the server's own message.
        if (json && HttpClientError::takeStreamError(*json, whole, streamError, _settings.apiKey))
            throw *streamError;
        co_return _readWhole(whole, onEvent);
    }
    co_await post.runEvents(onData, abort);
    if (streamError)
        throw *streamError;
    // [DONE] is only the end of the transport: without a finish reason it ends
    // an answer only when one came before it.
    const bool answered = !state.text.isEmpty() || !state.thinking.isEmpty() || !calls.empty();
    // A finish reason is enough even without [DONE]. Text followed by [DONE] also passes, while
    // [DONE] alone, or text whose stream just breaks off, throws.
    if (state.finishReason.isEmpty() && !(done && answered))
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    // The map is ordered by index, so the calls keep the model's order even when their deltas were
    // interleaved.
    for (const auto &[index, call] : calls)
        state.toolCalls.append(call);
    if (onEvent)
        onEvent({LlmStreamEvent::Kind::completion, {}, {}, state});
    co_return state;
}

} // namespace agent
