/*
 * Drives a chat turn against an OpenAI-style endpoint and reports it step by step to a sink, whose
 * false answer means stop. initialize must run first, as it builds the client that the requests
 * use. streamChat then runs _doStreamChat under the retry executor; with tools on offer,
 * _doToolUse keeps running calls and sending their results back until the model stops asking or
 * the round limit is met. simpleChat is a separate single request without tools or retries.
 */
#include "app/service/ai/openai_provider.h"

#include "app/service/ai/ai_error.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/service/ai/retry_helper.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/openai_chat_client.h"
#include "base/console.h"

namespace tavrio {

namespace {

const QString kTag = QStringLiteral("[OpenAI Provider] ");
// Thirty seconds, handed to the client as its idle timeout.
constexpr qint64 kIdleTimeoutMs = 30'000;

void trace(const QString &line)
{
    aiTraceLine(lcAiSteps(), kTag + line);
}

// Gives the base class a config to hold until initialize replaces it.
AIProviderConfig placeholder()
{
    AIProviderConfig c;
    c.type = AIProviderType::openai;
    c.model = QStringLiteral("gpt-4o-mini");
    return c;
}

base::Json convertProperty(const base::Json &schema);

// Turns a map of named schemas into the same map with each one reduced by convertProperty. A
// missing map arrives as null and becomes {}, so a tool without parameters still sends an object.
base::Json convertProperties(const base::Json &properties)
{
    base::Json out = base::Json::object();
    if (properties.is_null())
        return out;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        out[it.key()] = convertProperty(it.value());
    return out;
}

// Only type, description, items, nested properties and required are carried.
base::Json convertProperty(const base::Json &schema)
{
    if (!schema.is_object())
        throw base::Error(QStringLiteral("tool property schema is not a map"));
    // A missing type is sent as "string" and a missing description as "". So
    // {"type":"array","items":{"type":"string"}} gains an empty description on both levels, since
    // items goes through this function too.
    base::Json p{{"type", schema.value("type", base::Json("string"))},
                 {"description", schema.value("description", base::Json(""))}};
    if (schema.contains("properties"))
        p["properties"] = convertProperties(schema["properties"]);
    if (schema.contains("items"))
        p["items"] = convertProperty(schema["items"]);
    if (schema.contains("required"))
        p["required"] = schema["required"];
    return p;
}

} // namespace

OpenAIProvider::OpenAIProvider(std::shared_ptr<ChatToolRunner> tools) : BaseAIProvider(placeholder(), std::move(tools))
{
}

// Builds the client from the config. The initialized flag is set last, so a first attempt that
// throws leaves the provider refusing chats.
QCoro::Task<void> OpenAIProvider::initialize(AIProviderConfig config)
{
    _config = config;
    try {
        agent::LlmClientSettings s;
        s.model = config.model;
        // An empty key or address is treated like an absent one and left unset in the settings.
        if (config.apiKey && !config.apiKey->isEmpty())
            s.apiKey = config.apiKey;
        if (config.baseUrl && !config.baseUrl->isEmpty())
            s.baseUrl = config.baseUrl;
        s.temperature = 0.7;
        s.maxTokens = config.maxTokens;
        s.idleTimeoutMs = kIdleTimeoutMs;
        // The address to use when the config names none: the deepseek type has its own, and the
        // other types share the general default.
        const QString defaultUrl = QString::fromLatin1(config.type == AIProviderType::deepseek
                                                           ? agent::OpenAiChatClient::kDeepSeekBaseUrl
                                                           : agent::OpenAiChatClient::kDefaultBaseUrl);
        _client = std::make_unique<agent::OpenAiChatClient>(s, &_network, true, defaultUrl,
                                                            QStringLiteral("OpenAIProvider"));
        _initialized = true;
    } catch (const std::exception &e) {
        throw base::Error(QStringLiteral("Failed to initialize OpenAI provider: ") + base::errorMessage(e));
    }
    co_return;
}

// Builds the request's message list: the system prompt first if there is one, then the history in
// order. Entries that are neither text nor a function result are left out.
QList<agent::LlmMessage> OpenAIProvider::convertMessages(const QList<ChatMessage> &history, const QString &systemPrompt)
{
    QList<agent::LlmMessage> out;
    if (!systemPrompt.isEmpty())
        out.append(agent::LlmMessage::system(systemPrompt));
    for (const ChatMessage &m : history) {
        // Results of earlier turns go back as user text, not as tool messages, because the calls
        // they answered are not rebuilt here and a tool message needs its call.
        if (m.type == ChatMessageType::functionResult) {
            out.append(agent::LlmMessage::user(storedResultText(m)));
            continue;
        }
        if (m.type != ChatMessageType::text)
            continue;
        switch (m.role) {
        case ChatMessageRole::user: out.append(agent::LlmMessage::user(m.visibleText())); break;
        case ChatMessageRole::assistant: out.append(agent::LlmMessage::assistant(m.visibleText())); break;
        case ChatMessageRole::system: out.append(agent::LlmMessage::system(m.visibleText())); break;
        }
    }
    return out;
}

// A definition without parameters of its own still gets a full schema: type "object", properties
// {} and required []. A property schema that is not a map throws, and _doStreamChat reports that
// like a failed request.
QList<agent::LlmToolDefinition> OpenAIProvider::convertTools(const QList<FunctionCallDefinition> &definitions)
{
    QList<agent::LlmToolDefinition> out;
    for (const FunctionCallDefinition &d : definitions) {
        const base::Json &p = d.parameters;
        base::Json schema{{"type", p.value("type", base::Json("object"))},
                          {"properties", convertProperties(p.value("properties", base::Json()))},
                          {"required", p.value("required", base::Json::array())}};
        out.append(agent::LlmToolDefinition{d.name, d.description, std::move(schema)});
    }
    return out;
}

QCoro::Task<void> OpenAIProvider::streamChat(QList<ChatMessage> messages, QString systemPrompt,
                                             QList<FunctionCallDefinition> functions, StepSink sink,
                                             agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    // The checks run in order and the first hit wins: before initialize the answer is
    // providerNotSet, even if the key is missing too. A refusal is one failure step and a normal
    // return, so the retry executor is not entered.
    std::optional<AIErrorCode> refusal;
    if (!_initialized)
        refusal = AIErrorCode::providerNotSet;
    else if (!_client)
        refusal = AIErrorCode::configInvalid;
    else if (!_config.apiKey || _config.apiKey->isEmpty())
        refusal = AIErrorCode::apiKeyMissing;
    if (refusal) {
        sink(StreamChatResponse::failure(AIError::create(*refusal).userMessage()));
        co_return;
    }
    // The lambda holds copies and passes them by value, so each attempt starts from the same
    // history and not from messages that an earlier attempt added.
    co_await RetryHelper::executeStream<StreamChatResponse>(
        [=, this](StepSink attemptSink) {
        return _doStreamChat(messages, systemPrompt, functions, attemptSink, abort, onTextDelta);
        },
        sink, [](const RetryProgress &) {}, QStringLiteral("OpenAI流式聊天"), abort);
}

// One attempt at a turn. With tools, the whole response is awaited and then handled below; without
// tools, each delta goes straight to the sink and the function returns from inside the try block.
QCoro::Task<void> OpenAIProvider::_doStreamChat(QList<ChatMessage> history, QString systemPrompt,
                                                QList<FunctionCallDefinition> functions, StepSink sink,
                                                agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    trace(QStringLiteral("_doStreamChat 开始"));
    std::exception_ptr failure;
    std::optional<agent::LlmResponse> toolResponse;
    QList<agent::LlmMessage> messages;
    QList<agent::LlmToolDefinition> tools;
    try {
        messages = convertMessages(history, systemPrompt);
        if (!functions.isEmpty())
            tools = convertTools(functions);
        trace(QStringLiteral("系统提示长度: %1, 消息数: %2, 工具数: %3")
                  .arg(systemPrompt.size())
                  .arg(messages.size())
                  .arg(tools.size()));
        if (!tools.isEmpty()) {
            trace(QStringLiteral("使用工具调用模式"));
            toolResponse = co_await _client->streamChat(messages, tools, textDeltas(onTextDelta), abort);
        } else {
            trace(QStringLiteral("使用普通流式聊天模式"));
            bool stopped = false;
            // Once the sink has said stop, later events are dropped and the request is aborted.
            // The flag also tells the catch below that the resulting exception was caused here.
            const auto pass = [&](const StreamChatResponse &step) {
                if (!stopped && !sink(step)) {
                    stopped = true;
                    abort.abort();
                }
            };
            try {
                co_await _client->streamChat(
                    messages, {},
                    [&](const agent::LlmStreamEvent &e) {
                    switch (e.kind) {
                    case agent::LlmStreamEvent::Kind::textDelta:
                    // Thinking text is passed on as ordinary text, so the sink cannot tell the two
                    // apart.
                    case agent::LlmStreamEvent::Kind::thinkingDelta: pass(StreamChatResponse::text(e.text)); break;
                    case agent::LlmStreamEvent::Kind::completion:
                        pass(StreamChatResponse::done());
                        for (const agent::LlmToolCall &c : e.response.toolCalls)
                            pass(StreamChatResponse::call(
                                FunctionCall{c.name, c.arguments, std::nullopt, false, std::nullopt}));
                        break;
                    default: break;
                    }
                    },
                    abort);
            } catch (...) {
                // After a stop by the sink, an exception is the expected end of the request and is
                // swallowed; otherwise it goes on to the outer handler.
                if (!stopped)
                    throw;
            }
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A stopped turn ends quietly: its abort is no failure to report or retry.
    if (failure && abort.isAborted())
        co_return;
    if (failure) {
        // The failure is told as an error step, then raised for the retry executor.
        std::optional<AIError> authError;
        QString step;
        try {
            // Raised again only to sort it by type and choose the wording; the stored pointer
            // stays valid for the final rethrow.
            std::rethrow_exception(failure);
        } catch (const agent::HttpClientError &e) {
            const QString text = e.message();
            // Status 401 or 403 becomes an AIError with the code apiKeyInvalid, which is what the
            // executor then receives instead of the HTTP error. Another status, such as 500, is
            // worded as a service error, and no status at all as a network error.
            if (e.statusCode() == 401 || e.statusCode() == 403) {
                authError = AIError::create(AIErrorCode::apiKeyInvalid, text, std::nullopt,
                                            QStringLiteral("API认证失败: ") + text);
                step = authError->userMessage();
            } else if (e.statusCode()) {
                AILogger::error(QStringLiteral("Provider错误"), text);
                step = QStringLiteral("服务错误: ") + text;
            } else {
                AILogger::warning(QStringLiteral("HTTP错误"), base::Json{{"error", base::toStd(text)}});
                step = QStringLiteral("网络错误: ") + text;
            }
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("未知错误"), base::errorMessage(e));
            step = QStringLiteral("请求失败: ") + base::errorMessage(e);
        }
        // If the sink wants no more, the attempt ends normally here and the executor sees no
        // exception to act on.
        if (!sink(StreamChatResponse::failure(step)))
            co_return;
        if (authError)
            throw *authError;
        std::rethrow_exception(failure);
    }
    // toolResponse has a value on this path: the mode without tools has returned and failures have
    // left above.
    if (!toolResponse->toolCalls.isEmpty()) {
        trace(QStringLiteral("开始递归处理工具调用"));
        co_await _doToolUse(*toolResponse, messages, tools, sink, abort, onTextDelta);
        co_return;
    }
    trace(QStringLiteral("无工具调用，直接返回文本"));
    // The sink gets the full text as one step. The separate deltas went to onTextDelta while the
    // response was streaming.
    if (!toolResponse->text.isEmpty() && !sink(StreamChatResponse::text(toolResponse->text)))
        co_return;
    sink(StreamChatResponse::done());
}

// Each round runs the new calls, adds them and their results to the messages and asks the model
// again. messages and response are this coroutine's own copies, so growing and replacing them does
// not touch the caller's.
QCoro::Task<void> OpenAIProvider::_doToolUse(agent::LlmResponse response, QList<agent::LlmMessage> messages,
                                             QList<agent::LlmToolDefinition> tools, StepSink sink,
                                             agent::AbortHandle abort, TextDeltaSink onTextDelta)
{
    // Holds the ids of all rounds, so a call is run at most once per attempt. If round one brings
    // a and b and round two brings a and c, only c runs in round two.
    QSet<QString> executed;
    for (int round = 1;; ++round) {
        if (!response.text.isEmpty() && !sink(StreamChatResponse::text(response.text)))
            co_return;
        QList<agent::LlmToolCall> ran;
        QList<agent::LlmToolCall> results;
        QStringList texts;
        for (const agent::LlmToolCall &call : response.toolCalls) {
            if (executed.contains(call.id))
                continue;
            executed.insert(call.id);
            trace(QStringLiteral("执行工具: ") + call.name + QStringLiteral(" 参数: %1 字").arg(call.arguments.size()));
            const AIAction action = co_await executeFunctionCall(
                FunctionCall{call.name, call.arguments, std::nullopt, false, std::nullopt});
            const QString text = action.resultText();
            trace((action.status == AIActionStatus::success ? QStringLiteral("成功: ") : QStringLiteral("失败: "))
                  + QStringLiteral("%1 字").arg(text.size()));
            // The sink sees each call with its outcome as soon as it has run. A stop here leaves
            // the remaining calls of the response unrun.
            if (!sink(callStep(action, call.name, call.arguments)))
                co_return;
            ran.append(call);
            // A result travels as a tool call with the same id and name, its text in the last
            // place. The id is what links it to the call it answers.
            results.append(agent::LlmToolCall{call.id, QStringLiteral("function"), call.name, text});
            texts.append(text);
        }
        // Every call repeated an id already answered: a request without tool
        // results would be refused, so the turn ends here.
        if (ran.isEmpty()) {
            trace(QStringLiteral("无新的工具调用，结束递归"));
            sink(StreamChatResponse::done());
            co_return;
        }
        // Checked after the round's tools have run and before the next request. With a limit of 3,
        // tools run in three rounds, two follow-up requests are made, and the turn ends with a
        // failure step.
        if (round >= kMaxToolRounds) {
            AILogger::warning(QStringLiteral("工具调用轮数达到上限"), base::Json{{"rounds", round}});
            sink(StreamChatResponse::failure(
                QStringLiteral("工具调用轮数超过上限（%1轮），已停止").arg(kMaxToolRounds)));
            co_return;
        }
        // Only the calls in ran are named in the assistant message, so each has a result in the
        // message that follows. A skipped duplicate would otherwise stand there unanswered.
        messages.append(agent::toolUseMessage(response, ran));
        messages.append(agent::LlmMessage::toolResult(texts.join(u'\n'), results));
        trace(QStringLiteral("继续递归处理..."));
        QString failureText;
        try {
            response = co_await _client->streamChat(messages, tools, textDeltas(onTextDelta), abort);
        } catch (const std::exception &e) {
            // Kept as text and told to the sink below instead of being rethrown. The retry
            // executor thus gets no exception from a failed follow-up request, which would mean
            // starting over after tools have already acted.
            failureText = base::errorMessage(e);
        }
        if (!failureText.isEmpty() && abort.isAborted())
            co_return;
        if (!failureText.isEmpty()) {
            AILogger::error(QStringLiteral("工具调用递归处理失败"), failureText);
            sink(StreamChatResponse::failure(QStringLiteral("工具调用失败: ") + failureText));
            co_return;
        }
        if (response.toolCalls.isEmpty()) {
            trace(QStringLiteral("无更多工具调用，结束递归"));
            if (!response.text.isEmpty() && !sink(StreamChatResponse::text(response.text)))
                co_return;
            sink(StreamChatResponse::done());
            co_return;
        }
    }
}

// One prompt, one answer. No value comes back if the provider is not ready, the model returns
// empty text or the request fails; only the failure is logged.
QCoro::Task<std::optional<QString>> OpenAIProvider::simpleChat(QString prompt, QString systemPrompt)
{
    if (!_initialized || !_client)
        co_return std::nullopt;
    QString failureText;
    try {
        // A handle of its own, which no caller holds, so this request cannot be stopped from
        // outside.
        agent::AbortHandle abort;
        const agent::LlmResponse r = co_await _client->streamChat(
            {agent::LlmMessage::system(systemPrompt), agent::LlmMessage::user(prompt)}, {},
            [](const agent::LlmStreamEvent &) {}, abort);
        if (r.text.isEmpty())
            co_return std::nullopt;
        co_return r.text;
    } catch (const std::exception &e) {
        failureText = base::errorMessage(e);
    }
    AILogger::error(QStringLiteral("简单对话失败"), failureText);
    co_return std::nullopt;
}

} // namespace tavrio
