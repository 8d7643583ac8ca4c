/*
 * Takes one model call from the stored conversation to a settled result, and opens the turn before
 * it. A turn is checked for readiness first, then its question is stored, since storing relies on
 * the employee that check demands. The call builds a request from the session's history, checks
 * the order of tool calls and results, and sends it under a retry policy. One CallState runs
 * through all attempts: it holds the request, the text and calls gathered so far, and the flags
 * that decide whether another attempt may start. Stops, failures of the model call and finished
 * answers all come back as an LlmStreamResult.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"

#include "agent/src/agent/adapter/context_compressor.h"
#include "agent/src/agent/adapter/llm_loop_records.h"
#include "agent/src/agent/adapter/replayed_reply.h"
#include "agent/src/agent/adapter/token_estimator.h"
#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/shared/llm_message_mapper.h"
#include "agent/src/utils/logger.h"
#include "base/platform/stack_trace.h"

#include "base/date_time.h"

#include <QUuid>

namespace agent {
namespace {

// The record a queued scheduled task names, when the input is one.
std::optional<QString> scheduledTaskRecordOf(const MessageInput &input)
{
    // The metadata is dereferenced right after this, so the check relies on a scheduled task being
    // reported only for input that carries metadata.
    if (turnKindOf(input.metadata) != TurnKind::scheduledTask)
        return std::nullopt;
    const auto id = input.metadata->find("scheduledSystemMessageId");
    // A missing id, or one that is no string, counts as no record; addUserMessage then stores the
    // input as a user message.
    if (id == input.metadata->end() || !id->is_string())
        return std::nullopt;
    return base::fromStd(id->get<std::string>());
}

const Logger &log()
{
    static const Logger logger(QStringLiteral("LlmChatAdapter"));
    return logger;
}

// Joins ids for the problem texts: a and b give {a, b}, an empty list gives {}.
QString setText(const QStringList &ids)
{
    return QStringLiteral("{") + ids.join(QStringLiteral(", ")) + QStringLiteral("}");
}

// Serves both sides of a tool exchange: on a tool use message these are the ids asked for, on a
// tool result message the ids answered.
QStringList callIds(const LlmMessage &message)
{
    QStringList ids;
    for (const auto &call : message.toolCalls)
        ids << call.id;
    return ids;
}

// Either signal is enough. A null flag or a token that was deleted meanwhile (the QPointer then
// reads null) counts as not cancelled.
bool isCancelledNow(const QPointer<CancellationToken> &token, const bool *cancelRequested)
{
    return (cancelRequested && *cancelRequested) || (token && token->isCancelled());
}

// Joins the pieces of a streamed call by id. A first piece with id a, name read and arguments
// {"p": followed by a piece with id a, no name and arguments 1} leaves one call, read with
// {"p":1}. The arguments are no valid JSON until the last piece is in, so nothing may parse them
// here.
void mergeDelta(QList<LlmToolCall> &calls, const LlmToolCall &delta)
{
    for (auto &call : calls) {
        if (call.id == delta.id) {
            if (!delta.name.isEmpty())
                call.name = delta.name;
            call.arguments += delta.arguments;
            return;
        }
    }
    calls << delta;
}

} // namespace

// Gives the text of the first check that fails, or nothing when a turn may start. It changes no
// state: the streaming flag is read here but not set.
std::optional<QString> LlmChatAdapter::validateStreamReady() const
{
    if (!_chatCapability) {
        // The log keeps the developer's detail; the text goes into the chat as is.
        log().error(QStringLiteral("_chatCapability is null: 未配置 LLM Provider，请先调用 updateProvider()"));
        return QStringLiteral("AI未配置，请先选择AI提供商");
    }
    if (_isStreaming) {
        log().error(QStringLiteral("already streaming"));
        return QStringLiteral("正在处理中，请等待当前请求完成");
    }
    if (!_currentEmployeeUuid) {
        log().error(QStringLiteral("currentEmployeeUuid is null"));
        return QStringLiteral("未初始化会话，请先调用 initSession()");
    }
    return std::nullopt;
}

void LlmChatAdapter::addUserMessage(const MessageInput &input)
{
    // A caller's id is kept so that the question can be found again later by that id; without one
    // a fresh UUID is made.
    const QString id = input.id.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    SessionHistory &history = _sessionMemory.getOrCreateSession(*_currentEmployeeUuid);
    // A scheduled task's turn works on the record the task put into the
    // conversation just before: the model reads that one, and the chat shows
    // it as the schedule's, so no copy is written as the user's.
    if (const auto record = scheduledTaskRecordOf(input); record && history.contains(*record))
        return;
    // A question sent again under the same id must not stand in the session twice: the earlier
    // entry leaves memory, and the new one is stored with the current time.
    if (history.removeMessage(id))
        log().debug(QStringLiteral("用户消息已从内存移除，准备重新持久化: ") + id);
    storeMessage(ChatMessage::user(id, *_currentEmployeeUuid, input.content, base::DateTime::now()));
}

// Checks that the results of a tool use message come directly behind it. Calls a and b, a result
// for a, then a user message gives one problem, because b is still open when the user message
// comes. Each problem is logged and collected instead of ending the check, so one pass shows them
// together.
QStringList LlmChatAdapter::_validateLlmMessageSequence(const QList<LlmMessage> &messages)
{
    QStringList problems;
    auto add = [&problems](const QString &problem) {
        log().error(problem);
        problems << problem;
    };
    // Ids of the latest tool use message that no result has answered yet, and where that message
    // stands. Empty means that no result is expected.
    QStringList pending;
    int pendingIndex = -1;
    for (int i = 0; i < messages.size(); ++i) {
        const LlmMessage &m = messages[i];
        if (m.kind == LlmMessage::Kind::toolUse && !m.toolCalls.isEmpty()) {
            if (!pending.isEmpty()) {
                add(QStringLiteral("_validateLlmMessageSequence: assistant[%1] 有未匹配的 tool_use_ids=%2 "
                                   "（紧随其后应为 tool_result，但遇到了新的 assistant[toolUse]）")
                        .arg(pendingIndex)
                        .arg(setText(pending)));
            }
            // The new calls replace the open ones, so an unanswered id is reported once here and
            // later results are measured against the newer message.
            pending = callIds(m);
            pendingIndex = i;
        } else if (m.kind == LlmMessage::Kind::toolResult) {
            const QStringList ids = callIds(m);
            // Results may be spread over several messages: for calls a and b, a result for a
            // leaves b open, and the next message may answer it. Once nothing is open, a further
            // result has no call to belong to and is a problem.
            if (!pending.isEmpty()) {
                for (const auto &id : ids) {
                    if (!pending.contains(id)) {
                        add(QStringLiteral("_validateLlmMessageSequence: tool_result[%1] id=%2 不在紧邻前一条 "
                                           "assistant[%3] 的 tool_use_ids=%4 中！")
                                .arg(i)
                                .arg(id)
                                .arg(pendingIndex)
                                .arg(setText(pending)));
                    }
                }
                // Removed only after all ids of the message were compared, so an id listed twice
                // in one result message is not reported as unknown.
                for (const auto &id : ids)
                    pending.removeAll(id);
            } else {
                add(QStringLiteral(
                        "_validateLlmMessageSequence: tool_result[%1] ids=[%2] 没有前序 assistant(toolUse) 消息！")
                        .arg(i)
                        .arg(ids.join(QStringLiteral(", "))));
            }
        } else if (!pending.isEmpty()) {
            // The open ids stay open, so results that come later are still matched, and every
            // further message in between is reported too.
            add(QStringLiteral("_validateLlmMessageSequence: %1[%2] 出现在 assistant[%3] 和其 tool_result "
                               "之间！未匹配的 tool_use_ids=%4")
                    .arg(m.role())
                    .arg(i)
                    .arg(pendingIndex)
                    .arg(setText(pending)));
        }
    }
    return problems;
}

void LlmChatAdapter::_logDiagnosticSequence(const QList<LlmMessage> &messages) const
{
    if (messages.isEmpty())
        return;
    QStringList lines{QStringLiteral("=== LLM Message Sequence (diagnostic) ===")};
    for (int i = 0; i < messages.size(); ++i) {
        const LlmMessage &m = messages[i];
        QString line = QStringLiteral("  [%1] %2 (%3)").arg(i).arg(m.role(), llmMessageKindName(m.kind));
        if (m.kind == LlmMessage::Kind::toolUse)
            line += QStringLiteral(" tool_use_ids=[") + callIds(m).join(QStringLiteral(", ")) + u']';
        else if (m.kind == LlmMessage::Kind::toolResult)
            line += QStringLiteral(" tool_result_ids=[") + callIds(m).join(QStringLiteral(", ")) + u']';
        // Notes for assistant messages whether the reasoning text goes along in the provider's
        // extension, without writing the text itself.
        const auto deepseek = m.extensions.find(QStringLiteral("deepseek"));
        if (deepseek != m.extensions.end() && deepseek->is_object() && deepseek->contains("reasoning_content"))
            line += QStringLiteral(" [HAS reasoning_content]");
        else if (m.kind == LlmMessage::Kind::assistantText || m.kind == LlmMessage::Kind::toolUse)
            line += QStringLiteral(" [NO reasoning_content]");
        // The conversation's words stay out of the log: their length tells enough.
        line += QStringLiteral(" content_length=%1").arg(m.text.size());
        lines << line;
    }
    lines << QStringLiteral("=== End Sequence (%1 messages) ===").arg(messages.size());
    log().debug(lines.join(u'\n'));
}

// Builds the request from the session as it is now and puts it into the state; gives an error text
// when it can't. On an error the state keeps its earlier request and token estimate. It runs
// before the first attempt and again after a forced compression.
std::optional<QString> LlmChatAdapter::rebuildLlmRequest(CallState &state, const QSet<QString> &knownToolCallIds,
                                                         const QString &systemPrompt, bool hasTools)
{
    QList<ChatMessage> messages;
    if (!_contextCompressor) {
        messages = _sessionMemory.buildMessages(*_currentEmployeeUuid, systemPrompt);
    } else {
        SessionHistory *history = _sessionMemory.session(*_currentEmployeeUuid);
        if (!history)
            return QStringLiteral("未初始化会话，请先调用 initSession()");
        messages = _contextCompressor->buildCompressedMessages(history->allMessages(), *_currentEmployeeUuid, *history,
                                                               systemPrompt);
    }
    // Works on the local list, so the stored conversation keeps the replies as they were written.
    for (ChatMessage &m : messages)
        if (m.role == MessageRole::assistant) {
            if (m.content)
                m.content = replayedReply(*m.content);
            if (m.thinking)
                m.thinking = replayedReply(*m.thinking);
        }
    const std::optional<LLMProvider> provider = _providerConfig ? std::optional<LLMProvider>(_providerConfig->provider)
                                                                : std::nullopt;
    const bool isAnthropic = provider == LLMProvider::anthropic;
    // Neighbouring results are merged before the list is sanitized and mapped, so the check below
    // judges the order that would really be sent, not the stored one.
    const QList<ChatMessage> sanitized = LlmMessageMapper::sanitizeForLlm(
        LlmMessageMapper::mergeConsecutiveToolResults(messages), isAnthropic, knownToolCallIds);
    const QList<LlmMessage> request = LlmMessageMapper::toLlmMessageList(sanitized, provider);
    // Logged before the check, so the log also shows a sequence that is then refused.
    _logDiagnosticSequence(request);
    const QStringList problems = _validateLlmMessageSequence(request);
    if (!problems.isEmpty()) {
        const QString text = QStringLiteral("LLM 消息序列不合规：tool_result 与 assistant(toolUse) 不匹配。\n")
                             + problems.join(QStringLiteral("\n  "));
        log().error(text);
        return text;
    }
    // Counted over the messages before sanitizing and without the tool definitions, so it is an
    // approximation of what is sent.
    state.estimatedTokens = CharBasedTokenEstimator().estimateMessagesTotal(messages);
    log().info(QStringLiteral("calling LLM, messages count: %1, hasTools: %2, estimatedTokens: ~%3")
                   .arg(request.size())
                   .arg(hasTools ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(state.estimatedTokens));
    if (_contextCompressor && _contextCompressor->config.maxContextTokens > 0) {
        // With 8000 tokens of context and 2000 reserved for the answer the budget is 6000; an
        // estimate of 6500 is warned about but still sent. If the model refuses it,
        // compressAfterContextOverflow takes over. A budget of zero or less skips the warning.
        const int budget = _contextCompressor->config.maxContextTokens
                           - _contextCompressor->config.reservedOutputTokens;
        if (budget > 0 && budget < state.estimatedTokens) {
            log().warn(QStringLiteral("压缩后估算 token (%1) 仍超出预算 (%2)，LLM 可能返回 token 超限错误")
                           .arg(state.estimatedTokens)
                           .arg(budget));
        }
    }
    state.requestMessages = request;
    return std::nullopt;
}

// Hands the whole history to the compressor. Does nothing without a compressor, an employee or a
// session.
void LlmChatAdapter::prepareCompression(const QString &systemPrompt)
{
    if (!_contextCompressor || !_currentEmployeeUuid)
        return;
    if (SessionHistory *history = _sessionMemory.session(*_currentEmployeeUuid))
        _contextCompressor->prepareCompression(history->allMessages(), *_currentEmployeeUuid, *history, systemPrompt);
}

// True means the state now holds a smaller request worth another attempt. False leaves the
// decision to the general retry check. It runs while the retry is being decided, so the next
// attempt already reads the rebuilt messages.
bool LlmChatAdapter::compressAfterContextOverflow(CallState &state, std::exception_ptr error,
                                                  const QSet<QString> &knownToolCallIds, const QString &systemPrompt,
                                                  bool hasTools)
{
    if (!RetryUtil::_isTokenLimitError(error))
        return false;
    // Set before anything can give up, so the retry status names the overflow even when no
    // compression follows.
    state.contextOverflow = true;
    const QString text = RetryUtil::errorText(error);
    if (!_contextCompressor || _contextCompressor->config.maxContextTokens < 1) {
        log().warn(QStringLiteral("检测到上下文溢出，但上下文压缩未启用: ") + text);
        return false;
    }
    // One forced compression per model call: a conversation that stays too long must not be
    // compressed and sent again and again.
    if (state.contextCompressed) {
        log().warn(QStringLiteral("上下文溢出后已压缩过一次，仍然失败: ") + text);
        return false;
    }
    SessionHistory *history = _sessionMemory.session(*_currentEmployeeUuid);
    if (!history) {
        log().warn(QStringLiteral("检测到上下文溢出，但会话不存在，无法压缩: ") + text);
        return false;
    }
    // An unmoved boundary would rebuild the request that was just refused, so no retry is started
    // for it.
    if (!_contextCompressor->forceCompress(history->allMessages(), *_currentEmployeeUuid, *history, systemPrompt)) {
        log().warn(QStringLiteral("检测到上下文溢出，但压缩边界未发生变化: ") + text);
        return false;
    }
    // Set before the rebuild, so the compression counts as used even when the rebuild fails.
    state.contextCompressed = true;
    if (const auto failure = rebuildLlmRequest(state, knownToolCallIds, systemPrompt, hasTools)) {
        // callLlmStream reads this to add a hint to the final error text.
        state.rebuildFailed = true;
        log().error(QStringLiteral("上下文压缩后重建 LLM 请求失败: ") + *failure);
        return false;
    }
    log().info(QStringLiteral("检测到上下文溢出，已强制压缩上下文并准备重试；estimatedTokensAfterCompression=%1")
                   .arg(state.estimatedTokens));
    return true;
}

// Publishes text, thinking and calls after the client has returned. A failed attempt throws before
// that, so it leaves nothing behind that a retry would repeat.
QCoro::Task<LlmResponse> LlmChatAdapter::callNonStreamingLlm(CallState &state,
                                                             std::function<void(const QString &)> onChunk)
{
    // The whole answer at once: deltas of the client are not forwarded.
    const LlmResponse response = co_await _chatCapability->streamChat(
        state.requestMessages, state.tools, [](const LlmStreamEvent &) {}, _cancelToken.value_or(AbortHandle()));
    if (!response.text.isEmpty()) {
        state.text += response.text;
        onChunk(response.text);
        if (onTextDelta)
            onTextDelta(response.text);
    }
    if (!response.thinking.isEmpty()) {
        state.thinking += response.thinking;
        if (onThinkingDelta)
            onThinkingDelta(response.thinking);
    }
    state.aggregated = response.toolCalls;
    co_return response;
}

// Runs one streaming attempt, passing deltas on as they come. The event handler refers to locals
// of this coroutine, so the client may call it only until streamChat ends.
QCoro::Task<LlmResponse> LlmChatAdapter::callStreamingLlm(CallState &state, QPointer<CancellationToken> token,
                                                          const bool *cancelRequested,
                                                          std::function<void(const QString &)> onChunk)
{
    bool stopped = false;
    // Without a handle of the turn a fresh one is used, so a cancel noticed in the handler can
    // still abort the request.
    AbortHandle abort = _cancelToken.value_or(AbortHandle());
    std::optional<LlmResponse> finalResponse;
    auto onEvent = [&](const LlmStreamEvent &event) {
        if (stopped)
            return;
        // The cancel is looked at with each event. After the first hit later events are dropped,
        // so no text reaches the callbacks once the stop was seen.
        if (isCancelledNow(token, cancelRequested)) {
            stopped = true;
            abort.abort();
            return;
        }
        switch (event.kind) {
        case LlmStreamEvent::Kind::textDelta:
            if (event.text.isEmpty())
                break;
            // From here on the attempt can't be repeated, see shouldRetry. An empty delta showed
            // nothing and so doesn't block a retry.
            state.receivedDelta = true;
            state.text += event.text;
            onChunk(event.text);
            if (onTextDelta)
                onTextDelta(event.text);
            break;
        case LlmStreamEvent::Kind::thinkingDelta:
            if (event.text.isEmpty())
                break;
            state.receivedDelta = true;
            state.thinking += event.text;
            if (onThinkingDelta)
                onThinkingDelta(event.text);
            break;
        case LlmStreamEvent::Kind::toolCallDelta:
            state.receivedDelta = true;
            mergeDelta(state.aggregated, event.toolCall);
            break;
        case LlmStreamEvent::Kind::completion: finalResponse = event.response; break;
        }
    };
    // Kept instead of passed on at once, because a stop has to be judged first: the abort may make
    // the client fail, and that error could look like one worth a retry.
    std::exception_ptr failure;
    LlmResponse returned;
    try {
        returned = co_await _chatCapability->streamChat(state.requestMessages, state.tools, onEvent, abort);
    } catch (...) {
        failure = std::current_exception();
    }
    if (stopped)
        throw RetryCancelledException();
    if (failure)
        std::rethrow_exception(failure);
    // A client that sent no completion event still returns its response, which then stands in.
    if (!finalResponse)
        finalResponse = returned;
    // The client's final calls are already joined (by stream index, so two calls
    // that share an id stay two); the delta join is the fallback.
    if (!finalResponse->toolCalls.isEmpty())
        state.aggregated = finalResponse->toolCalls;
    co_return *finalResponse;
}

// Takes its arguments by value because it is suspended while the model answers; the flag behind
// cancelRequested must live until the task ends. The lambdas below share the state by reference,
// which holds as they are used only while this coroutine waits for them.
QCoro::Task<LlmChatAdapter::LlmStreamResult> LlmChatAdapter::callLlmStream(
    QSet<QString> knownToolCallIds, QPointer<CancellationToken> token, bool hasTools,
    std::function<void(const QString &)> onChunk, const bool *cancelRequested, QString systemPrompt)
{
    CallState state;
    if (hasTools && _toolRegistry && _providerConfig)
        state.tools = _toolRegistry->getLlmTools(_providerConfig->provider);
    if (hasTools)
        log().debug(QStringLiteral("已注册工具列表 (%1 个):").arg(_toolRegistry->length()));
    // A request that can't be built ends the call before anything is sent, and no retry status is
    // reported.
    if (const auto error = rebuildLlmRequest(state, knownToolCallIds, systemPrompt, hasTools))
        co_return LlmStreamResult::errorResult(*error);

    const RetryConfig policy = _providerConfig ? _providerConfig->effectiveRetry() : RetryConfig::defaults();
    auto operation = [&]() -> QCoro::Task<LlmResponse> {
        // Asked before each attempt, as the stop may have come during the wait between two.
        if (isCancelledNow(token, cancelRequested))
            throw RetryCancelledException();
        // A retry starts from nothing: the failed attempt streamed no delta or it would not be retried.
        state.aggregated.clear();
        // Without a provider configuration the answer is streamed.
        if (!_providerConfig || _providerConfig->streamEnabled)
            co_return co_await callStreamingLlm(state, token, cancelRequested, onChunk);
        co_return co_await callNonStreamingLlm(state, onChunk);
    };
    auto shouldRetry = [&](std::exception_ptr error) {
        // The deltas are already shown and appended to the state. A second attempt would add to
        // them: "Hel" and then a full "Hello" would read "HelHello".
        if (state.receivedDelta) {
            log().warn(QStringLiteral("流式响应已收到增量，后续错误不再自动重试: ") + RetryUtil::errorText(error));
            return false;
        }
        // Stands before the type checks, so a stream that broke off is retried whatever type its
        // error has.
        if (RetryUtil::isStreamCompletionError(error))
            return true;
        // Rethrowing is the way to learn the type behind an exception_ptr. The three types named
        // here end the attempts; anything else falls through to the checks below.
        try {
            std::rethrow_exception(error);
        } catch (const StateError &) {
            return false;
        } catch (const TypeError &) {
            return false;
        } catch (const RetryCancelledException &) {
            return false;
        } catch (...) {
        }
        // Comes before the general check because it also repairs the request; a plain retry would
        // send the same oversized one.
        if (compressAfterContextOverflow(state, error, knownToolCallIds, systemPrompt, hasTools))
            return true;
        return RetryUtil::isRetryableError(error);
    };
    auto onRetry = [&](int attempt, std::exception_ptr error, int delayMs) -> QCoro::Task<void> {
        const QString text = RetryUtil::errorText(error);
        // The list grows over the retries, so the status of the second one carries two error
        // texts.
        state.errors << text;
        if (onRetryStatusChanged) {
            onRetryStatusChanged(RetryStatus{true, attempt, policy.maxRetries, delayMs, text, state.errors,
                                             state.contextOverflow, state.contextCompressed});
        }
        log().warn(QStringLiteral("LLM 调用失败，%1ms 后重试第 %2 次: %3").arg(delayMs).arg(attempt).arg(text));
        co_return;
    };

    LlmResponse response;
    try {
        response = co_await RetryUtil::executeWithRetry<LlmResponse>(operation, policy, shouldRetry, onRetry, _waits());
    } catch (const AggregateException &aggregate) {
        // The last error decides how the call ended. The cancel exception thrown by an attempt is
        // looked for here, inside the aggregate.
        const std::exception_ptr last = aggregate.errors().last();
        bool cancelled = false;
        try {
            std::rethrow_exception(last);
        } catch (const RetryCancelledException &) {
            cancelled = true;
        } catch (...) {
        }
        // An abort the stop caused fails the request like a cut; it is still
        // a stop, the person's own, and no failure of the model.
        if (cancelled || isCancelledNow(token, cancelRequested)) {
            log().info(QStringLiteral("LLM 调用已停止"));
            // An empty status takes back a retry notice that an earlier attempt may have raised.
            if (onRetryStatusChanged)
                onRetryStatusChanged(RetryStatus{});
            co_return LlmStreamResult::cancelledResult(state.text, state.thinking);
        }
        log().error(QStringLiteral("LLM 调用在 %1 次尝试后全部失败").arg(aggregate.errors().size()));
        const QString lastText = RetryUtil::errorText(last);
        if (onRetryStatusChanged) {
            QStringList all;
            for (const auto &e : aggregate.errors())
                all << RetryUtil::errorText(e);
            // The last error is tested again for the overflow, since shouldRetry returns early
            // once a delta has arrived and then never reaches the check that sets the flag.
            onRetryStatusChanged(RetryStatus{false, policy.maxRetries, policy.maxRetries, std::nullopt, lastText, all,
                                             state.contextOverflow || RetryUtil::_isTokenLimitError(last),
                                             state.contextCompressed});
        }
        QString text = QStringLiteral("LLM 最后一次错误: ") + lastText;
        if (state.rebuildFailed)
            text += QStringLiteral("\n上下文压缩后重建请求失败，请检查消息序列。");
        co_return LlmStreamResult::errorResult(text, state.text, state.thinking);
    } catch (...) {
        // Failures that come outside the aggregate get the same test: a stop goes before any
        // error.
        if (isCancelledNow(token, cancelRequested)) {
            log().info(QStringLiteral("LLM 调用已停止"));
            if (onRetryStatusChanged)
                onRetryStatusChanged(RetryStatus{});
            co_return LlmStreamResult::cancelledResult(state.text, state.thinking);
        }
        const std::exception_ptr error = std::current_exception();
        const QString text = RetryUtil::errorText(error);
        if (onRetryStatusChanged)
            onRetryStatusChanged(RetryStatus{false, {}, {}, {}, text, {}, {}, {}});
        // The type goes into the log only; the text returned for the chat leaves it out.
        QString kind;
        try {
            std::rethrow_exception(error);
        } catch (const StateError &) {
            kind = QStringLiteral(" (StateError)");
        } catch (const TypeError &) {
            kind = QStringLiteral(" (TypeError)");
        } catch (...) {
        }
        log().error(QStringLiteral("LLM stream error") + kind + QStringLiteral(": ") + text, std::nullopt,
                    base::currentStackTrace());
        co_return LlmStreamResult::errorResult(QStringLiteral("LLM 调用异常: ") + text, state.text, state.thinking);
    }

    if (onRetryStatusChanged)
        onRetryStatusChanged(RetryStatus{});
    // Covers an answer whose text came with the final response and in no delta. Text already
    // gathered, by deltas or by the non-streaming call, skips this, so nothing is published twice.
    // Thinking is handled alike.
    if (!response.text.isEmpty() && state.text.isEmpty()) {
        state.text = response.text;
        onChunk(response.text);
        if (onTextDelta)
            onTextDelta(response.text);
    }
    if (!response.thinking.isEmpty() && state.thinking.isEmpty()) {
        state.thinking = response.thinking;
        if (onThinkingDelta)
            onThinkingDelta(response.thinking);
    }
    // Stands before the cancel check, so the tokens of a finished answer are reported even when
    // the turn was cancelled meanwhile.
    if (response.usage && onUsage)
        onUsage(*response.usage);
    // The answer is complete but the turn is not wanted any more: the text is kept, while the tool
    // calls are left out and so don't run.
    if (token && token->isCancelled())
        co_return LlmStreamResult::cancelledResult(state.text, state.thinking);

    LlmStreamResult result;
    result.text = state.text;
    result.thinking = state.thinking;
    result.thinkingSignature = response.thinkingSignature;
    for (const auto &call : state.aggregated) {
        // A call whose name never arrived names no tool to run, so it is dropped.
        if (!call.name.isEmpty())
            result.toolCalls << call;
    }
    // Blank text counts as empty, and thinking alone is no content: a reply of one line break
    // without calls gives false, the same reply with one named call gives true.
    result.hasContent = !result.text.trimmed().isEmpty() || !result.toolCalls.isEmpty();
    co_return result;
}

} // namespace agent
