/*
 * Runs chat turns against an Anthropic-protocol endpoint and lets the model call tools in between.
 * initialize must succeed first; it builds the client that later turns share. streamChat converts
 * the history and the tools, sends the request and passes each step to the sink; when the model
 * asks for tools, _doToolUse runs them, sends their results back and repeats until an answer needs
 * none. A sink that returns false ends the turn with no further step. simpleChat is a side path
 * with a client of its own and no tools.
 */
#include "app/service/ai/anthropic_provider.h"

#include "app/service/ai/ai_logger.h"

#include "agent/src/agent/client/anthropic_chat_client.h"
#include "base/console.h"
#include "base/error.h"

namespace tavrio {

namespace {

// Ten minutes, used as the request timeout.
constexpr qint64 kTimeoutMs = 600'000;

// The client repeats a request that failed before its answer began; the provider has no retry of its own.
agent::ClientRetryPolicy retryPolicy()
{
    agent::ClientRetryPolicy policy;
    policy.maxRetries = 3;
    policy.initialDelayMs = 1000;
    policy.maxDelayMs = 60'000;
    policy.jitter = 0.1;
    // max is copied because the callback lives on in the returned policy, after this local one is
    // gone.
    policy.onRetry = [max = policy.maxRetries](int retry, int delayMs, const QString &error) {
        base::printLine(QStringLiteral("Retry %1/%2 in %3 ms: %4").arg(retry).arg(max).arg(delayMs).arg(error));
    };
    return policy;
}

// The base class wants a configuration at construction; initialize replaces it with the real one.
AIProviderConfig placeholder()
{
    AIProviderConfig c;
    c.type = AIProviderType::anthropic;
    c.model = QStringLiteral("glm-4.7");
    return c;
}

} // namespace

AnthropicProvider::AnthropicProvider(std::shared_ptr<ChatToolRunner> tools)
    : BaseAIProvider(placeholder(), std::move(tools))
{
}

QCoro::Task<void> AnthropicProvider::initialize(AIProviderConfig config)
{
    // One client per provider object: a second initialize fails. After a missing key _client is
    // still empty, so another try is possible.
    if (_client)
        throw base::Error(QStringLiteral("Provider already initialized"));
    _config = config;
    if (!config.apiKey)
        throw base::Error(QStringLiteral("API Key is required"));
    _settings.model = config.model;
    _settings.apiKey = config.apiKey;
    // An empty base URL counts as unset and gives the client's default.
    _settings.baseUrl = config.baseUrl && !config.baseUrl->isEmpty()
                            ? *config.baseUrl
                            : QString::fromLatin1(agent::AnthropicChatClient::kDefaultBaseUrl);
    _settings.temperature = 0.7;
    _settings.maxTokens = config.maxTokens.value_or(kDefaultMaxTokens);
    _settings.requestTimeoutMs = kTimeoutMs;
    _client = std::make_unique<agent::AnthropicChatClient>(_settings, &_network, retryPolicy());
    // Set last, so _initialized implies that _client exists.
    _initialized = true;
    co_return;
}

// Error entries and function results go in as user text, and types without a case are left out.
// User "a", error "b" and user "c" become one user turn of three parts with blank lines between.
QList<agent::LlmMessage> AnthropicProvider::convertMessages(const QList<ChatMessage> &history)
{
    QList<agent::LlmMessage> out;
    // The protocol wants user and assistant turns to alternate, so neighbours
    // of the same role are joined.
    const auto add = [&](agent::LlmMessage::Kind kind, const QString &text) {
        if (!out.isEmpty() && out.last().kind == kind)
            out.last().text += QStringLiteral("\n\n") + text;
        else
            out.append(agent::LlmMessage{kind, text, {}, {}});
    };
    for (const ChatMessage &m : history) {
        switch (m.type) {
        case ChatMessageType::text:
            add(m.role == ChatMessageRole::user ? agent::LlmMessage::Kind::userText
                                                : agent::LlmMessage::Kind::assistantText,
                m.visibleText());
            break;
        case ChatMessageType::error: add(agent::LlmMessage::Kind::userText, m.visibleText()); break;
        case ChatMessageType::functionResult: add(agent::LlmMessage::Kind::userText, storedResultText(m)); break;
        default: break;
        }
    }
    return out;
}

QList<agent::LlmToolDefinition> AnthropicProvider::convertTools(const QList<FunctionCallDefinition> &definitions)
{
    QList<agent::LlmToolDefinition> out;
    for (const FunctionCallDefinition &d : definitions) {
        // A tool's input schema must be an object with a type: parameters that are no object
        // become {"type": "object"}, and a type already given is kept.
        base::Json schema = d.parameters.is_object() ? d.parameters : base::Json::object();
        if (!schema.contains("type"))
            schema["type"] = "object";
        out.append(agent::LlmToolDefinition{d.name, d.description, std::move(schema)});
    }
    return out;
}

// Takes messages and tools by reference, so they must live until the await ends; both callers
// await it at once with lists from their own frames.
QCoro::Task<agent::LlmResponse> AnthropicProvider::_send(const QList<agent::LlmMessage> &messages,
                                                         const QList<agent::LlmToolDefinition> &tools,
                                                         agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    co_return co_await _client->streamChat(messages, tools, textDeltas(std::move(onTextDelta)), abort);
}

QCoro::Task<void> AnthropicProvider::streamChat(QList<ChatMessage> history, QString systemPrompt,
                                                QList<FunctionCallDefinition> functions, StepSink sink,
                                                agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    if (!_initialized) {
        sink(StreamChatResponse::failure(QStringLiteral("Provider not initialized")));
        co_return;
    }
    // initialize refuses only an absent key, so an empty one is reported here, before a request
    // goes out.
    if (!_config.apiKey || _config.apiKey->isEmpty()) {
        sink(StreamChatResponse::failure(QStringLiteral("API Key is required")));
        co_return;
    }
    QString failureText;
    try {
        QList<agent::LlmMessage> messages = convertMessages(history);
        const QList<agent::LlmToolDefinition> tools = functions.isEmpty() ? QList<agent::LlmToolDefinition>{}
                                                                          : convertTools(functions);
        QList<agent::LlmMessage> request = messages;
        // The system prompt goes first, and _doToolUse builds its later rounds on a copy of this
        // list.
        request.prepend(agent::LlmMessage::system(systemPrompt));
        const agent::LlmResponse response = co_await _send(request, tools, abort, onTextDelta);
        if (response.finishReason == QLatin1String("tool_use") && !response.toolCalls.isEmpty()) {
            // On false the turn has already ended, by the sink or by a reported failure, so no
            // done step follows.
            if (!co_await _doToolUse(response, request, tools, sink, abort, onTextDelta))
                co_return;
        } else if (!response.text.isEmpty() && !sink(StreamChatResponse::text(response.text))) {
            co_return;
        }
        sink(StreamChatResponse::done());
        co_return;
    } catch (const std::exception &e) {
        // Failures inside _doToolUse land here too, as it is awaited within the try.
        failureText = base::errorMessage(e);
    }
    // A stopped turn ends quietly: its abort is no failure to report.
    if (abort.isAborted())
        co_return;
    base::printLine(QStringLiteral("Stream chat error: ") + failureText);
    sink(StreamChatResponse::failure(QStringLiteral("Request failed: ") + failureText));
}

QCoro::Task<bool> AnthropicProvider::_doToolUse(agent::LlmResponse response, QList<agent::LlmMessage> messages,
                                                QList<agent::LlmToolDefinition> tools, StepSink sink,
                                                agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    // Ids of calls already run, kept over the rounds so that a repeated call has its effect once:
    // after a and b, a round with b and c runs c alone.
    QSet<QString> executed;
    for (int round = 1;; ++round) {
        if (!response.text.isEmpty() && !sink(StreamChatResponse::text(response.text)))
            co_return false;
        QList<agent::LlmToolCall> ran;
        QList<agent::LlmToolCall> results;
        for (const agent::LlmToolCall &call : response.toolCalls) {
            if (executed.contains(call.id))
                continue;
            executed.insert(call.id);
            const AIAction action = co_await executeFunctionCall(
                FunctionCall{call.name, call.arguments, std::nullopt, false, std::nullopt});
            if (!sink(callStep(action, call.name, call.arguments)))
                co_return false;
            ran.append(call);
            results.append(agent::LlmToolCall{call.id, QStringLiteral("function"), call.name, action.resultText()});
        }
        // Nothing new to answer: a request without tool results would be refused.
        if (ran.isEmpty())
            co_return true;
        // The last allowed round still runs its tools, but their results are not sent, so the turn
        // ends in a failure instead of an answer.
        if (round >= kMaxToolRounds) {
            AILogger::warning(QStringLiteral("Tool call limit reached"), base::Json{{"rounds", round}});
            sink(
                StreamChatResponse::failure(QStringLiteral("Tool call limit reached (%1 rounds)").arg(kMaxToolRounds)));
            co_return false;
        }
        // The round's signed thinking goes back first, or a thinking-enabled endpoint refuses it.
        agent::LlmMessage toolUse = agent::toolUseMessage(response, ran);
        toolUse.text.clear();
        messages.append(std::move(toolUse));
        // Holds one result for each call that ran in this round, as the protocol wants every call
        // answered; skipped calls are not among them.
        messages.append(agent::LlmMessage::toolResult(QString(), results));
        response = co_await _send(messages, tools, abort, onTextDelta);
        if (response.finishReason == QLatin1String("tool_use") && !response.toolCalls.isEmpty())
            continue;
        if (response.finishReason == QLatin1String("end_turn")) {
            base::printLine(QStringLiteral("done."));
            if (!response.text.isEmpty() && !sink(StreamChatResponse::text(response.text)))
                co_return false;
        }
        co_return true;
    }
}

QCoro::Task<std::optional<QString>> AnthropicProvider::simpleChat(QString prompt, QString systemPrompt)
{
    if (!_initialized)
        co_return std::nullopt;
    QString failureText;
    try {
        // The token limit changes in a copy, so the chat's own settings and client stay as they
        // are.
        agent::LlmClientSettings s = _settings;
        s.maxTokens = kTitleMaxTokens;
        agent::AnthropicChatClient client(s, &_network, retryPolicy());
        agent::AbortHandle abort;
        const agent::LlmResponse r = co_await client.streamChat(
            {agent::LlmMessage::system(systemPrompt), agent::LlmMessage::user(prompt)}, {},
            [](const agent::LlmStreamEvent &) {}, abort);
        // An empty answer comes back as an empty text, while none means not initialized or failed.
        co_return r.text;
    } catch (const std::exception &e) {
        failureText = base::errorMessage(e);
    }
    AILogger::error(QStringLiteral("简单对话失败"), failureText);
    co_return std::nullopt;
}

} // namespace tavrio
