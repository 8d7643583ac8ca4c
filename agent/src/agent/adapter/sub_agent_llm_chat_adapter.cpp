#include "agent/src/agent/adapter/sub_agent_llm_chat_adapter.h"

#include "agent/src/agent/adapter/llm_loop_records.h"
#include "agent/src/agent/adapter/replayed_reply.h"
#include "agent/src/agent/adapter/system_prompt.h"
#include "agent/src/agent/client/llm_client_factory.h"
#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/cancellable_tool_executor.h"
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

const Logger &log()
{
    static const Logger logger(QStringLiteral("SubAgentLlmChatAdapter"));
    return logger;
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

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

QString firstLines(const QString &text, int count)
{
    const QStringList lines = text.split(u'\n');
    QString out;
    for (int i = 0; i < count && i < lines.size(); ++i)
        out += lines[i] + u'\n';
    return out;
}

// Its own frame holds the handle: the sleeper that made it may go meanwhile.
QCoro::Task<void> waitUnlessStopped(AbortHandle abort, int delayMs)
{
    co_await abort.wait(delayMs);
}

} // namespace

SubAgentLlmChatAdapter::SubAgentLlmChatAdapter() = default;

RetryUtil::Sleeper SubAgentLlmChatAdapter::_waits() const
{
    if (_sleep)
        return _sleep;
    // A stop of the parent's call between two attempts does not wait out the delay.
    return [abort = _cancelToken.value_or(AbortHandle())](int delayMs) { return waitUnlessStopped(abort, delayMs); };
}

SubAgentLlmChatAdapter::~SubAgentLlmChatAdapter() = default;

void SubAgentLlmChatAdapter::initSession(const QString &sessionId)
{
    _sessionId = sessionId;
    _messages.clear();
}

void SubAgentLlmChatAdapter::updateProvider(const base::Json &map, const CapabilityFactory &factory)
{
    ProviderConfig config = ProviderConfig::fromMap(map);
    log().debug(QStringLiteral("parsed config: provider=LLMProvider.%1, model=%2")
                    .arg(llmProviderName(config.provider), config.model));
    config.validate();
    std::shared_ptr<LlmChatClient> capability = factory(config);
    log().debug(
        QStringLiteral("_chatCapability created: %1(%2)").arg(llmClientKind(config.provider), config.toString()));
    _chatCapability = std::move(capability);
    _providerConfig = std::move(config);
}

void SubAgentLlmChatAdapter::setContext(const base::Json &context)
{
    base::Json merged = _context && _context->is_object() ? *_context : base::Json::object();
    if (context.is_object()) {
        for (const auto &[key, value] : context.items())
            merged[key] = value;
    }
    _context = merged;
}

void SubAgentLlmChatAdapter::stopStreaming()
{
    // A sub-agent runs one task: stopped before it began, it never begins.
    _stopped = true;
    _isStreaming = false;
    if (_cancelToken)
        _cancelToken->abort();
    _cancelToken.reset();
    const auto running = _activeTools;
    for (const auto &tool : running)
        tool->cancel();
    _activeTools.clear();
}

void SubAgentLlmChatAdapter::dispose()
{
    stopStreaming();
    _messages.clear();
    _chatCapability.reset();
    _providerConfig.reset();
    _context.reset();
    _sessionId.reset();
    toolRegistry.reset();
    permissionManager.reset();
    onToolEvent = {};
}

QString SubAgentLlmChatAdapter::_buildSystemPrompt() const
{
    // The platform lines of the main prompt, without its role and workflow; the runtime facts without the folder.
    QStringList parts{firstLines(SystemPrompt::fixedSection(), 5),
                      firstLines(SystemPrompt::_buildSystemInfoSection(RuntimeFacts::current()), 7)};
    if (_context) {
        const base::Json &map = *_context;
        if (const auto own = base::stringMember(map, "systemPrompt"); own && !own->isEmpty())
            parts << *own;
        if (const auto project = SystemPrompt::_buildProjectSection(map))
            parts << *project;
        if (const auto info = map.find("additionalInfo"); info != map.end() && !info->is_null()) {
            const QString text = info->is_string() ? QString::fromStdString(info->get<std::string>())
                                                   : base::jsonToString(*info);
            parts << QStringLiteral("补充信息:\n") + text;
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

QList<LlmMessage> SubAgentLlmChatAdapter::_buildLlmMessages(const QString &systemPrompt) const
{
    const std::optional<LLMProvider> provider = _providerConfig ? std::optional<LLMProvider>(_providerConfig->provider)
                                                                : std::nullopt;
    QList<ChatMessage> history = _messages;
    for (ChatMessage &m : history)
        if (m.role == MessageRole::assistant) {
            if (m.content)
                m.content = replayedReply(*m.content);
            if (m.thinking)
                m.thinking = replayedReply(*m.thinking);
        }
    const QList<ChatMessage> sanitized = LlmMessageMapper::sanitizeForLlm(
        LlmMessageMapper::mergeConsecutiveToolResults(history), provider == LLMProvider::anthropic);
    QList<LlmMessage> request = LlmMessageMapper::toLlmMessageList(sanitized, provider);
    if (!systemPrompt.isEmpty()) {
        ChatMessage system = ChatMessage::system(newUuid(), _sessionId.value_or(QString()), systemPrompt);
        request.prepend(LlmMessageMapper::toLlmMessage(system, provider));
    }
    return request;
}

QCoro::Task<void> SubAgentLlmChatAdapter::streamMessage(MessageInput input, StreamSink sink)
{
    log().debug(QStringLiteral("stream start, model: ") + (_providerConfig ? _providerConfig->model : QString()));
    std::optional<QString> refusal;
    if (!_chatCapability)
        refusal = QStringLiteral("未配置 LLM Provider");
    else if (_isStreaming)
        refusal = QStringLiteral("正在处理中，请等待当前请求完成");
    else if (!_sessionId)
        refusal = QStringLiteral("未初始化会话");
    else if (input.content.isEmpty())
        refusal = QStringLiteral("消息内容不能为空");
    else if (_stopped)
        refusal = QStringLiteral("子 Agent 已停止");
    if (refusal) {
        sink(StreamResponse::errorItem(*refusal));
        co_return;
    }
    _isStreaming = true;
    _cancelToken = AbortHandle();
    try {
        co_await _run(std::move(input), sink);
    } catch (...) {
        const QString text = RetryUtil::errorText(std::current_exception());
        sink(StreamResponse::errorItem(QStringLiteral("LLM 请求失败: ") + text));
        log().error(QStringLiteral("stream error"), text, base::currentStackTrace());
    }
    _isStreaming = false;
    _cancelToken.reset();
    _activeTools.clear();
}

QCoro::Task<void> SubAgentLlmChatAdapter::_run(MessageInput input, StreamSink sink)
{
    const QString sessionId = *_sessionId;
    _messages << ChatMessage::user(input.id.value_or(newUuid()), sessionId, input.content, base::DateTime::now());
    // Held for the run: a dispose while a model call or tool is pending must not pull them away.
    const std::shared_ptr<ToolRegistry> registry = toolRegistry;
    const bool hasTools = registry && !registry->isEmpty();
    const QString systemPrompt = _buildSystemPrompt();

    int notReplyCount = 0;
    std::optional<QString> lastSignature;
    int currentCount = 0;
    for (int round = 0; round < kMaxRounds; ++round) {
        if (!_isStreaming || !_chatCapability) {
            sink(StreamResponse::errorItem(QStringLiteral("子 Agent 已停止")));
            co_return;
        }
        const QList<LlmMessage> request = _buildLlmMessages(systemPrompt);
        const QList<LlmToolDefinition> tools = hasTools && _providerConfig
                                                   ? registry->getLlmTools(_providerConfig->provider)
                                                   : QList<LlmToolDefinition>{};
        log().debug(QStringLiteral("calling LLM, messages: %1, hasTools: %2, iteration: %3")
                        .arg(request.size())
                        .arg(hasTools ? QStringLiteral("true") : QStringLiteral("false"))
                        .arg(round));
        const StreamResult result = co_await _callLlmStream(
            request, tools, [&sink](const QString &text) { sink(StreamResponse::chunk(text)); });
        if (result.error) {
            sink(StreamResponse::errorItem(*result.error));
            co_return;
        }
        const std::optional<QString> thinking = result.thinking.isEmpty() ? std::nullopt
                                                                          : std::optional<QString>(result.thinking);

        if (!result.toolCalls.isEmpty() && hasTools) {
            notReplyCount = 0;
            QStringList parts;
            for (const auto &call : result.toolCalls)
                parts << call.name + u':' + call.arguments;
            const QString signature = parts.join(u'|');
            if (lastSignature && signature == *lastSignature) {
                ++currentCount;
                log().warn(QStringLiteral("检测到重复工具调用 (第 %1 次): %2").arg(currentCount).arg(signature));
                if (currentCount >= 5) {
                    sink(StreamResponse::errorItem(
                        QStringLiteral("检测到工具调用死循环：LLM 连续 %1 轮发出相同的工具调用。").arg(currentCount)));
                    co_return;
                }
            } else {
                lastSignature = signature;
                currentCount = 0;
            }
            QList<ToolCall> calls;
            for (const auto &call : result.toolCalls) {
                base::Json arguments = co_await LlmChatAdapter::_parseArgumentsAwaited(call.arguments);
                calls << ToolCall{call.id, call.name, std::move(arguments)};
            }
            const ChatMessage assistant = ChatMessage::assistant(
                newUuid(), sessionId, result.text, calls, thinking, base::DateTime::now(),
                LlmMessageMapper::thinkingMetadata(result.thinkingSignature));

            // Duplicates count within one response: a later round may number its calls from call_0 again.
            QSet<QString> alreadyCallsSet;
            const QList<ToolResult> results = co_await _executeToolCalls(result.toolCalls, alreadyCallsSet, registry);
            _messages << assistant;
            if (!results.isEmpty()) {
                ChatMessage group = ChatMessage::toolResultGroup(newUuid(), sessionId, results);
                QStringList contents;
                base::Json names = base::Json::array();
                for (const auto &r : results) {
                    contents << r.content;
                    names.push_back(r.name.value_or(QString()).toStdString());
                }
                group.content = contents.join(u'\n');
                group.metadata = base::Json{{"toolNames", names}};
                _messages << group;
            }
            for (const auto &r : results) {
                const QString name = r.name.value_or(QString());
                sink(StreamResponse::toolCallResult(r.toolCallId, name, r.content, r.isError));
                if (onToolEvent)
                    onToolEvent(ToolCallResultEvent{r.toolCallId, name, r.content, r.isError});
                if (r.isError) {
                    sink(StreamResponse::chunk(QStringLiteral("\n⚠️ 工具 ") + name + QStringLiteral(" 执行失败: ")
                                               + r.content.section(u'\n', 0, 0)));
                }
            }
            const auto end = std::find_if(results.begin(), results.end(),
                                          [](const ToolResult &r) { return r.name == QStringLiteral("end"); });
            if (end != results.end()) {
                log().info(QStringLiteral("end tool called, breaking tool-calling loop, result length: %1")
                               .arg(end->content.size()));
                if (!end->content.isEmpty())
                    sink(StreamResponse::chunk(QStringLiteral("\n执行结束,结果如下:\n") + end->content));
                break;
            }
            if (round == kMaxRounds - 1) {
                sink(StreamResponse::errorItem(QStringLiteral("已达到最大工具调用轮次（100 次）")));
                co_return;
            }
            continue;
        }

        if (!result.text.isEmpty())
            _messages << ChatMessage::assistant(newUuid(), sessionId, result.text, std::nullopt, thinking,
                                                base::DateTime::now());
        if (result.hasContent) {
            log().debug(QStringLiteral("ai done, reply length: %1").arg(result.text.size()));
            break;
        }
        ++notReplyCount;
        if (notReplyCount >= 5) {
            log().warn(QStringLiteral("ai not reply, too long: %1").arg(notReplyCount));
            break;
        }
        log().debug(QStringLiteral("ai not reply, waiting..."));
        co_await _waits()(3000);
    }
    sink(StreamResponse::done());
    log().debug(QStringLiteral("stream done"));
}

QCoro::Task<SubAgentLlmChatAdapter::StreamResult> SubAgentLlmChatAdapter::_callLlmStream(
    QList<LlmMessage> messages, QList<LlmToolDefinition> tools, std::function<void(const QString &)> onChunk)
{
    QString text;
    QString thinking;
    QList<LlmToolCall> aggregated;
    bool receivedDelta = false;
    const RetryConfig policy = _providerConfig ? _providerConfig->effectiveRetry() : RetryConfig::defaults();
    std::shared_ptr<LlmChatClient> capability = _chatCapability;
    if (!capability)
        co_return StreamResult{{}, {}, {}, QStringLiteral("未配置 LLM Provider"), true, {}};
    const bool streamed = !_providerConfig || _providerConfig->streamEnabled;

    auto operation = [&]() -> QCoro::Task<LlmResponse> {
        // Stopped with its parent's call: no further attempt goes out.
        if (!_isStreaming)
            throw RetryCancelledException();
        aggregated.clear();
        const AbortHandle abort = _cancelToken.value_or(AbortHandle());
        std::optional<LlmResponse> completion;
        auto onEvent = [&](const LlmStreamEvent &event) {
            if (!streamed)
                return;
            switch (event.kind) {
            case LlmStreamEvent::Kind::textDelta:
                if (event.text.isEmpty())
                    break;
                receivedDelta = true;
                text += event.text;
                onChunk(event.text);
                break;
            case LlmStreamEvent::Kind::thinkingDelta:
                if (event.text.isEmpty())
                    break;
                receivedDelta = true;
                thinking += event.text;
                break;
            case LlmStreamEvent::Kind::toolCallDelta:
                receivedDelta = true;
                mergeDelta(aggregated, event.toolCall);
                break;
            case LlmStreamEvent::Kind::completion: completion = event.response; break;
            }
        };
        LlmResponse returned = co_await capability->streamChat(messages, tools, onEvent, abort);
        if (streamed && !completion) {
            log().warn(QStringLiteral("Sub-agent LLM stream completed without CompletionEvent; using buffered deltas "
                                      "as final response: textLength=%1, thinkingLength=%2, toolCalls=%3")
                           .arg(text.size())
                           .arg(thinking.size())
                           .arg(aggregated.size()));
        }
        LlmResponse response = completion.value_or(returned);
        if (!response.toolCalls.isEmpty())
            aggregated = response.toolCalls;
        co_return response;
    };
    auto shouldRetry = [&](std::exception_ptr error) {
        if (!_isStreaming)
            return false;
        if (receivedDelta) {
            log().warn(QStringLiteral("子 Agent 流式响应已收到增量，后续错误不再自动重试: ")
                       + RetryUtil::errorText(error));
            return false;
        }
        if (RetryUtil::isStreamCompletionError(error))
            return true;
        try {
            std::rethrow_exception(error);
        } catch (const StateError &) {
            return false;
        } catch (const TypeError &) {
            return false;
        } catch (...) {
        }
        return RetryUtil::isRetryableError(error);
    };
    auto onRetry = [](int attempt, std::exception_ptr error, int) -> QCoro::Task<void> {
        log().warn(QStringLiteral("LLM 调用重试第 %1 次，错误: ").arg(attempt) + RetryUtil::errorText(error));
        co_return;
    };

    LlmResponse response;
    try {
        response = co_await RetryUtil::executeWithRetry<LlmResponse>(operation, policy, shouldRetry, onRetry, _waits());
    } catch (const AggregateException &aggregate) {
        log().error(QStringLiteral("LLM stream error after retries"));
        const QString last = aggregate.errors().isEmpty() ? aggregate.toString()
                                                          : RetryUtil::errorText(aggregate.errors().last());
        co_return StreamResult{{}, {}, {}, QStringLiteral("LLM 最后一次错误: ") + last, true, {}};
    } catch (...) {
        const QString error = RetryUtil::errorText(std::current_exception());
        log().error(QStringLiteral("LLM stream error"), error, base::currentStackTrace());
        co_return StreamResult{{}, {}, {}, QStringLiteral("LLM 调用异常: ") + error, true, {}};
    }
    if (!response.text.isEmpty() && text.isEmpty()) {
        text = response.text;
        onChunk(response.text);
    }
    if (!response.thinking.isEmpty() && thinking.isEmpty())
        thinking = response.thinking;
    // The reply is the conversation's words: its length tells enough.
    log().debug(
        QStringLiteral("finalResponse: %1 chars, %2, %3")
            .arg(QString::number(response.text.size()),
                 response.usage
                     ? QStringLiteral("%1/%2").arg(response.usage->inputTokens).arg(response.usage->outputTokens)
                     : QStringLiteral("null"))
            .arg(aggregated.size()));
    StreamResult result;
    result.text = text;
    result.thinking = thinking;
    result.thinkingSignature = response.thinkingSignature;
    for (const auto &call : aggregated) {
        if (!call.name.isEmpty())
            result.toolCalls << call;
    }
    result.hasContent = !result.text.trimmed().isEmpty() || !result.toolCalls.isEmpty();
    co_return result;
}

QCoro::Task<QList<ToolResult>> SubAgentLlmChatAdapter::_executeToolCalls(QList<LlmToolCall> calls,
                                                                         QSet<QString> &alreadyCallsSet,
                                                                         std::shared_ptr<ToolRegistry> registry)
{
    QList<ToolResult> results;
    for (const auto &call : calls) {
        if (alreadyCallsSet.contains(call.id)) {
            const QString text = QStringLiteral("工具调用已跳过: 重复的 toolCallId ") + call.id;
            results << ToolResult{call.id, text, true, call.name};
            if (onToolEvent)
                onToolEvent(ToolCallResultEvent{call.id, call.name, text, true});
            continue;
        }
        alreadyCallsSet.insert(call.id);
        base::Json arguments = co_await LlmChatAdapter::_parseArgumentsAwaited(call.arguments);
        if (onToolEvent)
            onToolEvent(ToolCallStartEvent{call.id, call.name, arguments});
        const std::shared_ptr<ToolPermissionManager> gate = permissionManager;

        const std::shared_ptr<AgentTool> tool = registry ? registry->getTool(call.name) : nullptr;
        std::optional<QString> errorText;
        if (!tool) {
            errorText = QStringLiteral("工具 \"%1\" 未注册").arg(call.name);
        } else if (tool->requiresPermission() || (gate && !tool->readPaths(arguments).isEmpty())) {
            // Without a permission gate nothing that needs permission runs.
            const PermissionDecision decision = gate ? co_await gate->checkPermission(tool, arguments)
                                                     : PermissionDecision::deny;
            if (decision == PermissionDecision::deny) {
                const QString reason = gate ? gate->lastDenyReason().value_or(QString()) : QString();
                errorText = reason.isEmpty() ? QStringLiteral("权限被拒绝: 用户拒绝了工具 \"%1\" 的执行").arg(call.name)
                                             : reason;
            }
        }
        if (errorText) {
            results << ToolResult{call.id, *errorText, true, call.name};
            if (onToolEvent)
                onToolEvent(ToolCallResultEvent{call.id, call.name, *errorText, true});
            continue;
        }
        _activeTools << tool;
        CancellationToken never;
        CancellableToolExecutor executor(tool, &never);
        tool::ToolResult result;
        bool cancelled = false;
        try {
            result = co_await executor.execute(std::move(arguments));
        } catch (const ToolCancelledException &) {
            result = tool::ToolResult::error(QStringLiteral("工具调用已取消: ") + tool->name());
            cancelled = true;
        } catch (...) {
            result = tool::ToolResult::error(QStringLiteral("工具执行异常: ")
                                             + RetryUtil::errorText(std::current_exception()));
        }
        _activeTools.removeOne(tool);
        results << ToolResult{call.id, result.content, result.isError || cancelled, tool->name()};
    }
    co_return results;
}

} // namespace agent
