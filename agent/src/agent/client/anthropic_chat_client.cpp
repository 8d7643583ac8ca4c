/*
 * Turns the agent's neutral message list into Anthropic Messages API requests and the replies back
 * into an LlmResponse. Both entry points share requestBody: streamChat reads server-sent events
 * and reports the pieces as they arrive, while chat switches streaming off and parses one JSON
 * body. Either runs its single attempt directly or through the retry policy, passing a shared flag
 * that the attempt sets once reply data arrives. Both paths yield the same shape, with tool
 * arguments as JSON text, and a reply that is cut short or lacks its content ends in an exception
 * instead of a partial answer.
 */
#include "agent/src/agent/client/anthropic_chat_client.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/reply_bound.h"
#include "agent/src/agent/client/streaming_post.h"
#include "agent/src/persistence/state_error.h"

#include <map>
#include <memory>

namespace agent {

namespace {

// In a tool-result message the call's arguments field carries the tool's output. {"error":"no
// file"} gives "no file" with isError set, {"result":"ok"} gives "ok", and an error wins when both
// are present. Output of another shape, such as plain text or {"result":5}, goes to the model
// unchanged.
QString resultText(const LlmToolCall &call, bool *isError)
{
    // Output that is not JSON is a normal case here, hence the parse that reports failure through
    // an empty value.
    const auto parsed = base::tryParseJson(call.arguments);
    *isError = false;
    if (parsed && parsed->is_object()) {
        if (parsed->contains("error") && (*parsed)["error"].is_string()) {
            *isError = true;
            return base::fromStd((*parsed)["error"].get<std::string>());
        }
        if (parsed->contains("result") && (*parsed)["result"].is_string())
            return base::fromStd((*parsed)["result"].get<std::string>());
    }
    return call.arguments;
}

// With thinking on, the assistant message of a tool round must open with its
// thinking block as signed; an unsigned one would be refused, so it is left out.
base::Json signedThinking(const LlmMessage &m)
{
    // Stays an empty array when the message has no stored Anthropic blocks, so the caller can
    // append to the result without a check.
    base::Json blocks = base::Json::array();
    const auto ext = m.extensions.find(QStringLiteral("anthropic"));
    if (ext == m.extensions.end() || !ext->is_object() || !ext->contains("contentBlocks")
        || !(*ext)["contentBlocks"].is_array())
        return blocks;
    // Each block is rebuilt from its three known fields, so extra fields kept in the extension
    // don't reach the request. The signature is copied as it stands because the API verifies it
    // against the thinking text.
    for (const auto &block : (*ext)["contentBlocks"])
        if (block.is_object() && block.value("type", std::string()) == "thinking"
            && !block.value("signature", std::string()).empty())
            blocks.push_back(base::Json{{"type", "thinking"},
                                        {"thinking", block.value("thinking", std::string())},
                                        {"signature", block["signature"]}});
    return blocks;
}

} // namespace

// The network manager is held as a plain pointer and not owned, so it has to outlive the client
// and its running requests.
AnthropicChatClient::AnthropicChatClient(LlmClientSettings settings, QNetworkAccessManager *network,
                                         std::optional<ClientRetryPolicy> retry)
    : _settings(std::move(settings)), _network(network), _retry(std::move(retry))
{
}

base::Json AnthropicChatClient::requestBody(const QList<LlmMessage> &messages,
                                            const QList<LlmToolDefinition> &tools) const
{
    // The API has no system role inside the message list. System texts are gathered here, wherever
    // they stand in the conversation, and sent as one top-level field.
    QStringList system;
    base::Json list = base::Json::array();
    for (const LlmMessage &m : messages) {
        switch (m.kind) {
        case LlmMessage::Kind::system: system.append(m.text); break;
        case LlmMessage::Kind::userText:
            list.push_back(base::Json{{"role", "user"}, {"content", base::toStd(m.text)}});
            break;
        case LlmMessage::Kind::assistantText:
            list.push_back(base::Json{{"role", "assistant"}, {"content", base::toStd(m.text)}});
            break;
        case LlmMessage::Kind::toolUse: {
            // Block order matters: signed thinking comes first, then the text, then the tool
            // calls.
            base::Json blocks = signedThinking(m);
            // The API refuses blank text blocks, and a model often calls a tool without saying
            // anything. The trimmed copy is just for the test; the text itself is sent with its
            // spaces.
            if (!m.text.trimmed().isEmpty())
                blocks.push_back(base::Json{{"type", "text"}, {"text", base::toStd(m.text)}});
            for (const LlmToolCall &c : m.toolCalls) {
                // The input must be a JSON object. Arguments that are empty, malformed or of
                // another type, such as "[1]", are replaced by {} so that one bad call doesn't
                // make the whole request invalid.
                const auto input = base::tryParseJson(c.arguments);
                blocks.push_back(base::Json{{"type", "tool_use"},
                                            {"id", base::toStd(c.id)},
                                            {"name", base::toStd(c.name)},
                                            {"input", input && input->is_object() ? *input : base::Json::object()}});
            }
            list.push_back(base::Json{{"role", "assistant"}, {"content", std::move(blocks)}});
            break;
        }
        // Tool results travel in a user message. Those of one round stay together in it, each tied
        // by tool_use_id to the tool_use block it answers.
        case LlmMessage::Kind::toolResult: {
            base::Json blocks = base::Json::array();
            for (const LlmToolCall &c : m.toolCalls) {
                bool isError = false;
                const QString text = resultText(c, &isError);
                base::Json block{
                    {"type", "tool_result"}, {"tool_use_id", base::toStd(c.id)}, {"content", base::toStd(text)}};
                // Written just for failures, as the API takes a missing is_error to mean success.
                if (isError)
                    block["is_error"] = true;
                blocks.push_back(std::move(block));
            }
            list.push_back(base::Json{{"role", "user"}, {"content", std::move(blocks)}});
            break;
        }
        }
    }
    // The API requires max_tokens, so a default stands in when the settings give none. Streaming
    // is on by default here; _answerOnce flips it afterwards.
    base::Json body{{"model", base::toStd(_settings.model)},
                    {"max_tokens", _settings.maxTokens.value_or(kDefaultMaxTokens)},
                    {"messages", std::move(list)},
                    {"stream", true},
                    {"temperature", _settings.temperature}};
    // Two system texts "A" and "B" become "A", a blank line, then "B". Without one the field is
    // left out, like the other optional fields below, and the server's defaults apply.
    if (!system.isEmpty())
        body["system"] = base::toStd(system.join(QStringLiteral("\n\n")));
    if (_settings.topP)
        body["top_p"] = *_settings.topP;
    if (_settings.stop) {
        base::Json stop = base::Json::array();
        for (const QString &s : *_settings.stop)
            stop.push_back(base::toStd(s));
        body["stop_sequences"] = std::move(stop);
    }
    // An empty list sends no tools field at all, which is also how chat() asks for a plain answer.
    if (!tools.isEmpty()) {
        base::Json defs = base::Json::array();
        for (const LlmToolDefinition &t : tools)
            defs.push_back(base::Json{{"name", base::toStd(t.name)},
                                      {"description", base::toStd(t.description)},
                                      {"input_schema", t.parameters}});
        body["tools"] = std::move(defs);
    }
    return body;
}

QCoro::Task<LlmResponse> AnthropicChatClient::streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                         EventSink onEvent, AbortHandle abort)
{
    // Nobody reads the flag without a retry policy, but the attempt writes to it, so it still
    // needs a real one.
    if (!_retry)
        co_return co_await _streamOnce(std::move(messages), std::move(tools), std::move(onEvent), abort,
                                       std::make_shared<bool>(false));
    // The lambda keeps its own copies because the policy may call it more than once. It isn't a
    // coroutine itself: it passes the copies into the frame of _streamOnce, so the running task
    // doesn't depend on the lambda's captures. It does use this, so the client must live until the
    // task ends.
    co_return co_await _retry->run(
        [this, messages, tools, onEvent, abort](std::shared_ptr<bool> started) {
        return _streamOnce(messages, tools, onEvent, abort, std::move(started));
        },
        abort);
}

QCoro::Task<LlmResponse> AnthropicChatClient::chat(QList<LlmMessage> messages, AbortHandle abort)
{
    if (!_retry)
        co_return co_await _answerOnce(std::move(messages), abort, std::make_shared<bool>(false));
    co_return co_await _retry->run(
        [this, messages, abort](std::shared_ptr<bool> started) {
        return _answerOnce(messages, abort, std::move(started));
        },
        abort);
}

QCoro::Task<LlmResponse> AnthropicChatClient::_answerOnce(QList<LlmMessage> messages, AbortHandle abort,
                                                          std::shared_ptr<bool> started)
{
    StreamingPost::Headers headers{
        {"Content-Type", "application/json"}, {"Accept", "application/json"}, {"anthropic-version", kApiVersion}};
    // Without a key the header is left out instead of being sent empty, which suits endpoints that
    // ask for none.
    if (_settings.apiKey && !_settings.apiKey->isEmpty())
        headers.append({"x-api-key", _settings.apiKey->toUtf8()});
    base::Json body = requestBody(messages, {});
    // Has to happen before body.dump() below, or the server would answer with events that the
    // single parse can't read.
    body["stream"] = false;
    // The settings' silence bound holds for a one-shot answer too: a server
    // that takes the question and never answers must not hold its caller.
    StreamingPost post = StreamingPost::forSettings(
        _settings, _network, QString::fromLatin1(kDefaultBaseUrl), QStringLiteral("/v1/messages"), headers,
        QByteArray::fromStdString(body.dump()), QStringLiteral("AnthropicChatClient"));
    // The body arrives in lines and is joined again, since the JSON can be parsed just as a whole.
    QByteArray whole;
    co_await post.run(
        [&](const QByteArray &line) {
        *started = true;
        ReplyBound::appendLine(whole, line);
        },
        abort);
    const auto json = base::tryParseJson(QString::fromUtf8(whole));
    // Tested before the content check, so that the provider's own error reaches the caller and not
    // the general message thrown below.
    if (json && json->is_object() && json->value("type", std::string()) == "error")
        throw HttpClientError::fromStreamError(json->value("error", base::Json::object()), whole, _settings.apiKey);
    if (!json || !json->is_object() || !json->contains("content") || !(*json)["content"].is_array())
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    LlmResponse r;
    // Blocks of one kind are joined in the order received; kinds not named here are skipped.
    for (const auto &block : (*json)["content"]) {
        const std::string type = block.value("type", std::string());
        if (type == "text") {
            r.text += base::fromStd(block.value("text", std::string()));
        } else if (type == "thinking") {
            r.thinking += base::fromStd(block.value("thinking", std::string()));
            r.thinkingSignature += base::fromStd(block.value("signature", std::string()));
        } else if (type == "tool_use") {
            // The input comes as a JSON object but is stored as text, the form the streaming path
            // builds from its pieces. A block without input gives "{}" there and here.
            r.toolCalls.append({base::fromStd(block.value("id", std::string())), QStringLiteral("function"),
                                base::fromStd(block.value("name", std::string())),
                                base::fromStd(block.value("input", base::Json::object()).dump())});
        }
    }
    // The type is tested because stop_reason can be null, and reading null as a string would
    // throw.
    if ((*json).contains("stop_reason") && (*json)["stop_reason"].is_string())
        r.finishReason = base::fromStd((*json)["stop_reason"].get<std::string>());
    // With no usage in the reply the field stays empty, so unknown usage isn't mistaken for zero
    // tokens.
    if (auto u = json->find("usage"); u != json->end() && u->is_object())
        r.usage = LlmUsage{u->value("input_tokens", 0), u->value("output_tokens", 0)};
    co_return r;
}

QCoro::Task<LlmResponse> AnthropicChatClient::_streamOnce(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                          EventSink onEvent, AbortHandle abort,
                                                          std::shared_ptr<bool> started)
{
    StreamingPost::Headers headers{
        {"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"anthropic-version", kApiVersion}};
    if (_settings.apiKey && !_settings.apiKey->isEmpty())
        headers.append({"x-api-key", _settings.apiKey->toUtf8()});
    const StreamingPost post = StreamingPost::forSettings(
        _settings, _network, QString::fromLatin1(kDefaultBaseUrl), QStringLiteral("/v1/messages"), headers,
        QByteArray::fromStdString(requestBody(messages, tools).dump()), QStringLiteral("AnthropicChatClient"));

    LlmResponse state;
    // Keyed by the block's index in the reply. With text at 0 and tools at 1 and 2, the pieces
    // find their call by index, and the ordered map later yields the calls in that order.
    std::map<int, LlmToolCall> blocks;
    bool done = false;
    // An error event is kept and thrown once the stream has ended, not from inside the callback.
    // The first one wins.
    std::optional<HttpClientError> streamError;
    ReplyBound bound;
    // Captures the locals by reference, which holds because runEvents is awaited to its end before
    // this frame goes away.
    const auto onData = [&](const QByteArray &data) {
        *started = true;
        const auto json = base::tryParseJson(QString::fromUtf8(data));
        if (!json || !json->is_object())
            return;
        const std::string type = json->value("type", std::string());
        // Token counts come in two parts. If the start says 25 input and 1 output and a later
        // message_delta says 15 output, the result is 25 and 15: the later number replaces the
        // first and isn't added to it.
        if (type == "message_start") {
            const base::Json usage = (*json)["message"].value("usage", base::Json::object());
            state.usage = LlmUsage{usage.value("input_tokens", 0), usage.value("output_tokens", 0)};
        } else if (type == "content_block_start") {
            const base::Json block = json->value("content_block", base::Json::object());
            if (block.value("type", std::string()) == "tool_use")
                blocks[json->value("index", 0)] = LlmToolCall{base::fromStd(block.value("id", std::string())),
                                                              QStringLiteral("function"),
                                                              base::fromStd(block.value("name", std::string())),
                                                              {}};
        } else if (type == "content_block_delta") {
            const base::Json delta = json->value("delta", base::Json::object());
            const std::string kind = delta.value("type", std::string());
            // The size is counted before the text is stored, so the bound is consulted before the
            // reply grows.
            if (kind == "text_delta") {
                const QString t = base::fromStd(delta.value("text", std::string()));
                bound.take(t.size());
                state.text += t;
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::textDelta, t, {}, {}});
            } else if (kind == "thinking_delta") {
                const QString t = base::fromStd(delta.value("thinking", std::string()));
                bound.take(t.size());
                state.thinking += t;
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::thinkingDelta, t, {}, {}});
            } else if (kind == "signature_delta") {
                // Counts towards the bound like other text but is not announced, as it is of use
                // just for sending the thinking back.
                const QString t = base::fromStd(delta.value("signature", std::string()));
                bound.take(t.size());
                state.thinkingSignature += t;
            } else if (kind == "input_json_delta") {
                // The id and name came with the block's start. Each event repeats them beside the
                // new piece, so a listener can tell parallel calls apart.
                LlmToolCall &call = blocks[json->value("index", 0)];
                const QString piece = base::fromStd(delta.value("partial_json", std::string()));
                bound.take(piece.size());
                call.arguments += piece;
                if (onEvent)
                    onEvent({LlmStreamEvent::Kind::toolCallDelta, {}, {call.id, call.type, call.name, piece}, {}});
            }
        } else if (type == "message_delta") {
            const base::Json delta = json->value("delta", base::Json::object());
            if (delta.contains("stop_reason") && delta["stop_reason"].is_string())
                state.finishReason = base::fromStd(delta["stop_reason"].get<std::string>());
            const base::Json usage = json->value("usage", base::Json::object());
            // Updates just the count that message_start created; without it usage stays unknown.
            if (usage.contains("output_tokens") && state.usage)
                state.usage->outputTokens = usage.value("output_tokens", 0);
        } else if (type == "message_stop") {
            done = true;
        } else if (type == "error" && !streamError) {
            streamError = HttpClientError::fromStreamError(json->value("error", base::Json::object()), data,
                                                           _settings.apiKey);
        }
    };
    co_await post.runEvents(onData, abort);
    // Checked before done, since a stream that fails usually lacks message_stop too and the
    // provider's reason says more.
    if (streamError)
        throw *streamError;
    // A connection may close early without a network error. Requiring message_stop keeps half an
    // answer from passing as a whole one.
    if (!done)
        throw StateError(QStringLiteral("LLM stream completed without CompletionEvent"));
    for (auto &[index, call] : blocks) {
        // A tool without parameters may stream no input at all; "{}" keeps its arguments valid
        // JSON for whoever parses them.
        if (call.arguments.isEmpty())
            call.arguments = QStringLiteral("{}");
        state.toolCalls.append(call);
    }
    // Sent last, after the tool calls were moved over, so the event carries the same complete
    // response as the return value.
    if (onEvent)
        onEvent({LlmStreamEvent::Kind::completion, {}, {}, state});
    co_return state;
}

} // namespace agent
