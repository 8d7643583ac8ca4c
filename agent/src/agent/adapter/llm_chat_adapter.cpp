/*
 * Drives a chat turn: it sends the conversation to the model, passes the reply on to a sink as it
 * streams, runs the tools the model asks for and repeats until there is an answer, a failure or a
 * limit is reached. updateProvider or setChatCapability must supply a client first, and setContext
 * feeds the system prompt built for the turn. runTurn is a coroutine, so stopStreaming and dispose
 * can run while it is suspended. They reach it through the shared abort handle, the list of active
 * tools and the employee id that storeMessage requires.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"

#include "agent/src/agent/adapter/context_compressor.h"
#include "agent/src/agent/adapter/llm_loop_records.h"
#include "agent/src/agent/adapter/system_prompt.h"
#include "agent/src/agent/client/llm_client_factory.h"
#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/background_json.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/shared/llm_message_mapper.h"
#include "agent/src/utils/logger.h"
#include "base/platform/stack_trace.h"

#include "base/date_time.h"

#include <QUuid>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("LlmChatAdapter"));
    return logger;
}

// Returns nullopt when the call may go ahead and the reason when it is denied. A denial without a
// reason gives an empty string, so callers must test whether a value is present, not whether it is
// empty. The manager and the tool are taken by value, which keeps them alive in the coroutine
// frame while the decision is pending.
QCoro::Task<std::optional<QString>> checkWithManager(std::shared_ptr<ToolPermissionManager> manager,
                                                     std::shared_ptr<AgentTool> tool, base::Json arguments)
{
    const PermissionDecision decision = co_await manager->checkPermission(std::move(tool), std::move(arguments));
    if (decision == PermissionDecision::deny)
        co_return manager->lastDenyReason().value_or(QString());
    co_return std::nullopt;
}

// Its own frame holds the handle: the sleeper that made it may go meanwhile.
QCoro::Task<void> waitUnlessStopped(AbortHandle abort, int delayMs)
{
    co_await abort.wait(delayMs);
}

} // namespace

LlmChatAdapter::LlmChatAdapter() = default;

RetryUtil::Sleeper LlmChatAdapter::_waits() const
{
    // A sleeper that was set explicitly wins over the abortable wait.
    if (_sleep)
        return _sleep;
    // A quit or 停止 between two attempts does not wait out the delay.
    return [abort = _cancelToken.value_or(AbortHandle())](int delayMs) { return waitUnlessStopped(abort, delayMs); };
}

LlmChatAdapter::~LlmChatAdapter() = default;

void LlmChatAdapter::setChatCapability(std::shared_ptr<LlmChatClient> capability, std::optional<ProviderConfig> config)
{
    _chatCapability = std::move(capability);
    _providerConfig = std::move(config);
    // The old compressor's caches and prepared list belong to the former settings, so it is
    // replaced rather than updated.
    if (_contextCompressor)
        _contextCompressor->dispose();
    _contextCompressor.reset();
    if (_providerConfig && _providerConfig->compression) {
        const auto compression = ContextCompressionConfig::fromMap(*_providerConfig->compression);
        // maxContextTokens defaults to 0, so a compression map that lacks it creates no
        // compressor.
        if (compression.maxContextTokens >= 1)
            _contextCompressor = std::make_unique<ContextCompressor>(compression);
    }
}

// Fills in only what the configuration leaves unset: for ollama 4096 output tokens and 3600
// seconds, for other providers 32000 and 1800 seconds, stored as milliseconds. It works on a copy,
// so the configuration kept by the adapter, and returned by getProviderConfig, does not contain
// these values.
ProviderConfig LlmChatAdapter::_withClientDefaults(ProviderConfig config)
{
    const bool ollama = config.provider == LLMProvider::ollama;
    if (!config.options.maxTokens)
        config.options.maxTokens = ollama ? 4096 : 32000;
    // The cast comes first so that the product is computed in 64 bits.
    if (!config.requestTimeoutMs)
        config.requestTimeoutMs = qint64(ollama ? 3600 : 1800) * 1000;
    return config;
}

std::shared_ptr<LlmChatClient> LlmChatAdapter::_buildChatCapability(const ProviderConfig &config,
                                                                    QNetworkAccessManager *network)
{
    return createLlmClient(_withClientDefaults(config), network, /*logRequests=*/true, /*reasoning=*/false);
}

// Parsing, validation and building the client all come before setChatCapability. If one of them
// throws, the former client and configuration stay in use.
void LlmChatAdapter::updateProvider(const base::Json &map, QNetworkAccessManager *network)
{
    ProviderConfig config = ProviderConfig::fromMap(map);
    log().debug(QStringLiteral("parsed config: provider=LLMProvider.%1, model=%2, baseUrl=%3")
                    .arg(llmProviderName(config.provider), config.model, config.baseUrl.value_or(QString())));
    config.validate();
    log().debug(QStringLiteral("config validated successfully"));
    std::shared_ptr<LlmChatClient> capability = _buildChatCapability(config, network);
    log().debug(
        QStringLiteral("_chatCapability created: %1(%2)").arg(llmClientKind(config.provider), config.toString()));
    setChatCapability(std::move(capability), std::move(config));
}

std::optional<base::Json> LlmChatAdapter::getProviderConfig() const
{
    if (!_providerConfig)
        return std::nullopt;
    return _providerConfig->toMap();
}

// Merges at the top level only: {"a":1,"b":{"x":1}} followed by {"b":{"y":2}} leaves a as it was
// and replaces b entirely. A context that is not an object adds nothing, but _context is an object
// afterwards.
void LlmChatAdapter::setContext(const base::Json &context)
{
    base::Json merged = _context && _context->is_object() ? *_context : base::Json::object();
    if (context.is_object()) {
        for (const auto &[key, value] : context.items())
            merged[key] = value;
    }
    _context = merged;
}

// A missing project leaves the earlier entries in place; taking them out is the job of
// removeContextEntries.
void LlmChatAdapter::updateProjectContext(const std::optional<base::Json> &project)
{
    if (project)
        setContext(*project);
}

void LlmChatAdapter::removeContextEntries(const QStringList &keys)
{
    if (!_context || !_context->is_object())
        return;
    // Erasing a key that is not there has no effect, so callers need not check first.
    for (const QString &key : keys)
        _context->erase(base::toStd(key));
}

void LlmChatAdapter::setPermissionManager(std::shared_ptr<ToolPermissionManager> manager)
{
    if (!manager) {
        _permissionCheck = {};
        return;
    }
    // The lambda shares ownership of the manager, which therefore lives at least as long as this
    // check is installed.
    _permissionCheck = [manager](std::shared_ptr<AgentTool> tool, base::Json arguments) {
        return checkWithManager(manager, std::move(tool), std::move(arguments));
    };
}

// Stopping comes first, while the abort handle and the tools are still there to be told. Resetting
// _currentEmployeeUuid then makes storeMessage drop whatever a suspended turn tries to write
// later.
void LlmChatAdapter::dispose()
{
    discardRunningReply();
    stopStreaming();
    _sessionMemory.dispose();
    if (_contextCompressor)
        _contextCompressor->dispose();
    _contextCompressor.reset();
    _chatCapability.reset();
    _providerConfig.reset();
    _context.reset();
    _currentEmployeeUuid.reset();
    _toolRegistry.reset();
    _permissionCheck = {};
    onToolEvent = {};
}

void LlmChatAdapter::configurePersistence(QString deviceId, MessageStoreService *messageStore)
{
    // Copied here because the next line moves deviceId away.
    _deviceId = deviceId;
    _sessionMemory.configurePersistence(std::move(deviceId), messageStore);
}

void LlmChatAdapter::stopStreaming()
{
    _isStreaming = false;
    if (_cancelToken)
        _cancelToken->abort();
    // A wait already running holds its own handle, so it still sees the abort after this one is
    // gone.
    _cancelToken.reset();
    // Iterates over a copy, as a cancelled tool may cause _activeTools to change during the loop.
    const auto running = _activeTools;
    for (const auto &tool : running)
        tool->cancel();
    _activeTools.clear();
}

void LlmChatAdapter::storeMessage(const ChatMessage &message)
{
    // Gone with dispose: a turn that outlives its agent, as when its chat is
    // deleted while a permission card waits, writes nothing into that chat.
    if (!_currentEmployeeUuid)
        return;
    _sessionMemory.addMessage(*_currentEmployeeUuid, _deviceId.value_or(QString()), message);
}

// Gives the same results as _parseArguments: text that is not valid JSON, or not an object,
// becomes an empty object. Short text takes the direct path without suspending.
QCoro::Task<base::Json> LlmChatAdapter::_parseArgumentsAwaited(QString json)
{
    // Megabytes of a model's call are parsed off the window's thread.
    if (json.size() <= kInlineJsonChars)
        co_return _parseArguments(json);
    try {
        base::Json parsed = co_await parseJsonAwaited(std::move(json));
        if (parsed.is_object())
            co_return parsed;
        log().debug(QStringLiteral("failed to parse arguments JSON, using empty map: not an object"));
    } catch (const std::exception &e) {
        log().debug(QStringLiteral("failed to parse arguments JSON, using empty map: ") + QString::fromUtf8(e.what()));
    }
    co_return base::Json::object();
}

// A malformed call from the model is logged and becomes an empty object instead of an exception
// that would end the turn.
base::Json LlmChatAdapter::_parseArguments(const QString &json)
{
    if (json.isEmpty())
        return base::Json::object();
    try {
        base::Json parsed = base::parseJson(json);
        if (parsed.is_object())
            return parsed;
        log().debug(QStringLiteral("failed to parse arguments JSON, using empty map: not an object"));
    } catch (const std::exception &e) {
        log().debug(QStringLiteral("failed to parse arguments JSON, using empty map: ") + QString::fromUtf8(e.what()));
    }
    return base::Json::object();
}

QCoro::Task<void> LlmChatAdapter::streamMessage(MessageInput input, StreamSink sink,
                                                CancellationToken *cancellationToken)
{
    log().debug(QStringLiteral("stream start, model: ") + (_providerConfig ? _providerConfig->model : QString()));
    // The QPointer turns null if the token is destroyed while the turn is suspended, where a raw
    // pointer would dangle.
    co_await runTurn(std::move(input), std::move(sink), QPointer<CancellationToken>(cancellationToken));
}

// Each pass of the loop is one model request. Tool calls lead to another pass, while a text reply,
// a result from the tool named end, a cancel or an error leaves the loop. The two refusals at the
// top return before any state is set, so they reach the sink but do not trigger onStreamEnd.
QCoro::Task<void> LlmChatAdapter::runTurn(MessageInput input, StreamSink sink, QPointer<CancellationToken> token)
{
    if (const auto refusal = validateStreamReady()) {
        sink(StreamResponse::errorItem(*refusal));
        co_return;
    }
    if (input.content.isEmpty()) {
        sink(StreamResponse::errorItem(QStringLiteral("消息内容不能为空")));
        co_return;
    }
    _isStreaming = true;
    // A new handle for each turn, so that an abort of the previous one does not carry over.
    _cancelToken = AbortHandle();
    // Remembered to detect a discard that happens while the turn is suspended. If the counter has
    // changed by the time a cancel is handled, neither the partial reply nor the cancelled tool
    // results are stored.
    const quint64 discards = _discards;
    bool cancelRequested = false;
    std::optional<QString> lastContent;
    // Becomes error only in the catch block. Cancels and failures reported through the sink still
    // end with this value.
    QString endStatus = QStringLiteral("end");
    QMetaObject::Connection subscription;

    try {
        addUserMessage(input);
        // What the turn stores goes in its order, each a stored millisecond
        // after the one before: rows of one millisecond would be ordered by a
        // sequence number that moves whenever a row's status does.
        base::DateTime stamp = base::DateTime::now();
        // Gives strictly increasing times. If the last stamp was 1000 and the clock still reads
        // 1000, or has gone back to 990, the next is 1001; if it reads 1500, the next is 1500.
        const auto nextStamp = [&stamp] {
            stamp = std::max(base::DateTime::now(), base::DateTime::fromMs(stamp.ms() + 1));
            return stamp;
        };
        const bool hasTools = _toolRegistry && !_toolRegistry->isEmpty();
        const QString systemPrompt = _buildSystemPrompt();
        prepareCompression(systemPrompt);
        if (token) {
            // The token is also the context object, so the connection ends with it. The lambda
            // refers to a local of this coroutine, which is why the connection must be cut before
            // the turn finishes.
            subscription = QObject::connect(token.data(), &CancellationToken::onCancel, token.data(),
                                            [this, &cancelRequested] {
                cancelRequested = true;
                if (_cancelToken)
                    _cancelToken->abort();
            });
        }

        int notReplyCount = 0;
        constexpr int notReplyLimit = 5;
        QSet<QString> knownToolCallIds;
        std::optional<QString> lastSignature;
        int currentCount = 0;
        bool failed = false;

        for (int round = 0; round < 200 && !failed; ++round) {
            // Catches a cancel that came between rounds, before another request is sent.
            if (token && token->isCancelled()) {
                sink(StreamResponse::errorItem(QStringLiteral("Cancelled")));
                failed = true;
                break;
            }
            // A round's reply dates from when it began to come, so what the
            // conversation gets meanwhile (a scheduled task's card) follows it.
            const base::DateTime roundStarted = nextStamp();
            LlmStreamResult result = co_await callLlmStream(
                knownToolCallIds, token, hasTools, [&sink](const QString &text) { sink(StreamResponse::chunk(text)); },
                &cancelRequested, systemPrompt);
            if (result.cancelled) {
                // The person stopped a reply they saw stream in: it stays the round's reply.
                if (!result.text.trimmed().isEmpty() && _discards == discards) {
                    storeMessage(ChatMessage::assistant(
                        QUuid::createUuid().toString(QUuid::WithoutBraces), _currentEmployeeUuid.value_or(QString()),
                        result.text, std::nullopt,
                        result.thinking.isEmpty() ? std::nullopt : std::optional<QString>(result.thinking),
                        roundStarted));
                    // Kept so that onStreamEnd reports the partial text as the turn's content.
                    lastContent = result.text;
                }
                sink(StreamResponse::errorItem(QStringLiteral("Cancelled")));
                // Also keeps done from being sent after the loop, so the error item is the last
                // thing the sink gets.
                failed = true;
                break;
            }
            if (result.error) {
                // The person saw this text stream in: it stays the round's reply,
                // and the failure is told beside it.
                if (!result.text.trimmed().isEmpty()) {
                    storeMessage(ChatMessage::assistant(
                        QUuid::createUuid().toString(QUuid::WithoutBraces), _currentEmployeeUuid.value_or(QString()),
                        result.text, std::nullopt,
                        result.thinking.isEmpty() ? std::nullopt : std::optional<QString>(result.thinking),
                        roundStarted));
                    lastContent = result.text;
                }
                sink(StreamResponse::errorItem(*result.error));
                failed = true;
                break;
            }
            const std::optional<QString> thinking = result.thinking.isEmpty() ? std::nullopt
                                                                              : std::optional<QString>(result.thinking);

            // Calls returned while no tools are registered are ignored, and the round is treated
            // as a text round.
            if (!result.toolCalls.isEmpty() && hasTools) {
                // Only empty rounds in a row count towards notReplyLimit.
                notReplyCount = 0;
                QList<ToolCall> calls;
                for (const auto &call : result.toolCalls) {
                    base::Json arguments = co_await _parseArgumentsAwaited(call.arguments);
                    calls << ToolCall{call.id, call.name, std::move(arguments)};
                }
                const ChatMessage assistant = ChatMessage::assistant(
                    QUuid::createUuid().toString(QUuid::WithoutBraces), _currentEmployeeUuid.value_or(QString()),
                    result.text, calls, thinking, roundStarted,
                    LlmMessageMapper::thinkingMetadata(result.thinkingSignature));

                // Checked before the assistant message is stored. A round cut short as a loop
                // therefore leaves no calls without results in the conversation.
                const DuplicateCheckResult dup = checkDuplicateToolCalls(result.toolCalls, lastSignature, currentCount);
                // Signature and count carry over into the next round, which is how repetition
                // across rounds is noticed.
                lastSignature = dup.signature;
                currentCount = dup.updatedCount;
                if (dup.isLoop) {
                    QStringList names;
                    for (const auto &call : result.toolCalls)
                        names << call.name;
                    log().error(QStringLiteral("工具调用死循环中断: 连续 %1 轮相同调用, tools=%2")
                                    .arg(dup.updatedCount)
                                    .arg(names.join(QStringLiteral(", "))));
                    sink(StreamResponse::errorItem(
                        QStringLiteral("检测到工具调用死循环：LLM 连续 %1 "
                                       "轮发出相同的工具调用。请尝试修改您的需求或手动提供相关信息。")
                            .arg(dup.updatedCount)));
                    failed = true;
                    break;
                }
                // Stored before the tools run and dated roundStarted, so the calls come before
                // their results, which take a later stamp from nextStamp.
                storeMessage(assistant);
                for (const auto &call : calls)
                    knownToolCallIds.insert(call.id);

                // A repeated id is a duplicate within one response only: servers that
                // number their calls per response send call_0 again in the next round.
                QSet<QString> alreadyCallsSet;
                const ToolExecSummary summary = co_await executeToolCalls(result.toolCalls, alreadyCallsSet, token,
                                                                          cancelRequested);
                if (summary.cancelled) {
                    // The stop ends the calls as the person sees them: each
                    // reads cancelled now, not only once the next start settles it.
                    if (_discards == discards) {
                        persistToolResults(summary.results, nextStamp());
                        for (const auto &r : summary.results)
                            if (onToolEvent)
                                onToolEvent(ToolCallResultEvent{r.toolCallId, r.name.value_or(QString()), r.content,
                                                                r.isError});
                    }
                    sink(StreamResponse::errorItem(QStringLiteral("Cancelled")));
                    failed = true;
                    break;
                }
                persistToolResults(summary.results, nextStamp());
                for (const auto &r : summary.results) {
                    const QString name = r.name.value_or(QString());
                    sink(StreamResponse::toolCallResult(r.toolCallId, name, r.content, r.isError));
                    if (onToolEvent)
                        onToolEvent(ToolCallResultEvent{r.toolCallId, name, r.content, r.isError});
                    // The failure is also shown in the visible text, but only its first line:
                    // "timeout\ndetails" shows timeout, while the full content went into the tool
                    // result.
                    if (r.isError) {
                        sink(StreamResponse::chunk(QStringLiteral("\n⚠️ 工具 ") + name
                                                   + QStringLiteral(" 执行失败: ") + r.content.section(u'\n', 0, 0)));
                    }
                }
                // The tool named end lets the model finish the turn. The search runs after all
                // results of the round have been stored and reported, so other calls made beside
                // it are not lost.
                const auto endResult = std::find_if(summary.results.begin(), summary.results.end(),
                                                    [](const ToolResult &r) {
                    return r.name == QStringLiteral("end");
                });
                if (endResult != summary.results.end()) {
                    log().info(QStringLiteral("end tool called, breaking tool-calling loop, result length: %1")
                                   .arg(endResult->content.size()));
                    // An empty result still ends the turn, but no reply is stored and lastContent
                    // keeps its earlier value.
                    if (!endResult->content.isEmpty()) {
                        sink(StreamResponse::chunk(endResult->content));
                        storeMessage(ChatMessage::assistant(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                            _currentEmployeeUuid.value_or(QString()),
                                                            endResult->content, std::nullopt, thinking, nextStamp()));
                        lastContent = endResult->content;
                    }
                    break;
                }
                // Index 199 is the 200th and last pass. Without this check the loop would simply
                // run out and the turn would report done although the model was still calling
                // tools.
                if (round == 199) {
                    const QString limit = QStringLiteral(
                        "已达到最大工具调用轮次（200 次），请尝试简化您的需求或拆分为多个问题");
                    sink(StreamResponse::errorItem(limit));
                    log().error(limit);
                    failed = true;
                }
                continue;
            }

            // A text round.
            if (!result.text.isEmpty()) {
                // The text already reached the sink in chunks during the request, so here it is
                // stored but not sent again.
                storeMessage(ChatMessage::assistant(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                    _currentEmployeeUuid.value_or(QString()), result.text, std::nullopt,
                                                    thinking, roundStarted));
                lastContent = result.text;
            }
            log().info(QStringLiteral("tool use empty, stop tool calling loop"));
            if (result.hasContent) {
                log().debug(QStringLiteral("ai call tool done, reply length: %1").arg(result.text.size()));
                break;
            }
            // The first four empty rounds in a row each wait 3 seconds and ask again; the fifth
            // ends the loop. That ending is not marked as failed, so the sink still receives done.
            ++notReplyCount;
            if (notReplyCount >= notReplyLimit) {
                log().warn(QStringLiteral("ai not reply, too long no reply:%1").arg(notReplyCount));
                break;
            }
            log().debug(QStringLiteral("ai not reply, wait for ai reply"));
            // Uses the sleeper from _waits, so a stop can cut this pause short as well.
            co_await _waits()(3000);
        }
        if (!failed) {
            sink(StreamResponse::done());
            log().debug(QStringLiteral("stream done"));
        }
    } catch (...) {
        // Any exception from the turn becomes an error item here, and the cleanup below still
        // runs.
        const QString text = RetryUtil::errorText(std::current_exception());
        sink(StreamResponse::errorItem(QStringLiteral("LLM 请求失败: ") + text));
        log().error(QStringLiteral("stream error: ") + text, std::nullopt, base::currentStackTrace());
        endStatus = QStringLiteral("error");
    }

    // From here on a cancel must not reach the lambda, since the flag it writes to disappears with
    // the coroutine frame.
    QObject::disconnect(subscription);
    _isStreaming = false;
    _cancelToken.reset();
    _activeTools.clear();
    // Called after the streaming state has been reset, so a callback that starts the next turn
    // does not have its new handle or tools cleared by this one. lastContent is empty if the turn
    // produced no reply text.
    if (onStreamEnd)
        onStreamEnd(endStatus, lastContent);
}

QString LlmChatAdapter::_buildSystemPrompt() const
{
    // An empty text means no system message at all.
    return SystemPrompt::_buildSystemPrompt(_context, RuntimeFacts::current()).value_or(QString());
}

} // namespace agent
