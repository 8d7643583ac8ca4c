#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/impl/message_read_state.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/agent/tracker/file_operation_tracker.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/file_operation_store.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/skill/skill_lifecycle_manager.h"
#include "agent/src/utils/logger.h"

#include "base/async_mutex.h"
#include "base/exit_hold.h"

#include <QNetworkAccessManager>
#include <QTimer>

namespace agent {
namespace {

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

AgentImpl::AgentImpl(std::shared_ptr<LlmChatAdapter> adapter, QString deviceId, QString employeeId,
                     QNetworkAccessManager *network)
    : _employeeId(std::move(employeeId)), _deviceId(std::move(deviceId)), _adapter(std::move(adapter)),
      _network(network), _toolRegistry(std::make_shared<ToolRegistry>()),
      _permissionManager(std::make_shared<ToolPermissionManager>()), _lock(std::make_shared<base::AsyncMutex>())
{
    qRegisterMetaType<agent::AgentEvent>();
    qRegisterMetaType<agent::AgentStateSnapshot>();
    _readState = std::make_unique<MessageReadState>(
        _deviceId, _employeeId, [this] { return getSessionMessages(); },
        [this](base::Json data) { _emitEvent(AgentEventType::messageReadStatusChanged, std::move(data)); });
}

AgentImpl::~AgentImpl()
{
    // The processor goes with the members below; its runs must not report into them meanwhile.
    if (_processor)
        _processor->dispose();
    _permissionManager->permissionRequestHandler = {};
    // The adapter may outlive the agent inside a running turn: it must not call back.
    if (_adapter) {
        _adapter->onTextDelta = {};
        _adapter->onThinkingDelta = {};
        _adapter->onUsage = {};
        _adapter->onRetryStatusChanged = {};
        _adapter->onToolEvent = {};
        _adapter->setPermissionCheck({});
    }
}

QNetworkAccessManager *AgentImpl::_networkManager()
{
    if (_network)
        return _network;
    if (!_ownNetwork)
        _ownNetwork = std::make_unique<QNetworkAccessManager>();
    return _ownNetwork.get();
}

QCoro::Task<void> AgentImpl::initialize(QString employeeId)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    co_await adapter->initSession(employeeId);
    if (!self)
        co_return;
    co_await adapter->settleUnfinishedTurns();
    if (!self)
        co_return;
    _toolRegistry->registerTools(BuiltinTools::all());
    _injectTodoManageCallbacks();
    _injectSpecManageCallbacks();
    _injectSpawnSubAgentCallbacks();
    _fileOperationStore = std::make_unique<FileOperationStore>(DatabaseManager::getInstance(_deviceId));
    _fileOperationTracker = std::make_unique<FileOperationTracker>(_fileOperationStore.get(), employeeId);
    _tokenUsageTracker = std::make_unique<TokenUsageTracker>();
    // The turns of earlier runs count too: without them the first report of
    // this run would replace the stored total the chat header showed.
    try {
        const TokenUsageRecord stored = co_await getTokenUsageFromStore(_employeeId);
        if (!self)
            co_return;
        _tokenUsageTracker->seedSession(_employeeId, stored);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Logger(QStringLiteral("AgentImpl"))
            .warn(QStringLiteral("读取已存储的 token 用量失败: ") + QString::fromUtf8(e.what()));
    }
    _commandSessionPool = std::make_shared<CommandSessionPool>(5);
    _injectBgCommandCallbacks();
    _injectConfirmToolCallbacks();
    _injectSendFileMessageCallbacks();
    _injectProjectListCallbacks();
    _injectQueryConversationHistoryCallbacks();
    _adapter->setToolRegistry(_toolRegistry);
    _adapter->setPermissionManager(_permissionManager);
    _installAdapterHooks();
    _createProcessor();
}

void AgentImpl::_installAdapterHooks()
{
    QPointer<AgentImpl> self(this);
    _adapter->onTextDelta = [self](const QString &text) {
        if (self && self->_status != AgentStatus::disposed)
            self->_emitEvent(AgentEventType::streamDelta, base::Json{{"content", base::toStd(text)}});
    };
    _adapter->onThinkingDelta = [self](const QString &text) {
        if (self && self->_status != AgentStatus::disposed)
            self->_emitEvent(AgentEventType::thinkingDelta, base::Json{{"content", base::toStd(text)}});
    };
    _adapter->onUsage = [self](const LlmUsage &usage) {
        if (self)
            self->_onUsage(usage.inputTokens, usage.outputTokens);
    };
    _adapter->onRetryStatusChanged = [self](const RetryStatus &status) {
        if (self)
            self->_handleRetryStatusChanged(status);
    };
    _permissionManager->permissionRequestHandler = [self](AgentPermissionRequest request) {
        return _askPermission(self, std::move(request));
    };
    _adapter->onToolEvent = [self](const ToolEvent &event) {
        if (self)
            self->_onToolEvent(event);
    };
}

void AgentImpl::_createProcessor()
{
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    // The end of the turn now on the adapter; a stop waits for it so the next
    // turn never shares the adapter with the one it replaces.
    auto currentTurn = std::make_shared<std::shared_ptr<Completer<Done>>>();
    auto stream =
        [adapter, currentTurn](const QString &, const MessageInput &input, std::shared_ptr<CancellationToken> token) {
        auto responses = std::make_shared<ResponseStream>();
        auto ended = std::make_shared<Completer<Done>>();
        *currentTurn = ended;
        _pumpTurn(adapter, responses, input, std::move(token), ended);
        return responses;
    };
    // Not a coroutine itself: the wait must not read the closure, which goes with the processor.
    auto stop = [adapter, currentTurn] {
        adapter->stopStreaming();
        return _waitForTurnEnd(*currentTurn, kTurnStopWaitMs);
    };
    _processor = std::make_unique<MessageProcessor>(std::move(stream), std::move(stop));
    // A run of the processor may go on after the agent is gone (dispose lets
    // the processor go later): each callback finds the agent again first.
    const QPointer<AgentImpl> self(this);
    _processor->onStatusChanged = [self](AgentStatus status) {
        if (!self)
            return;
        if (status == AgentStatus::idle)
            self->_turnExitHold.reset();
        if (self)
            self->_syncProcessorStatus(status);
    };
    _processor->onBeforeComplete = [self] { return _beforeComplete(self); };
    _processor->onMessageStarted = [self](const QString &messageId, const base::Json &map) {
        if (!self)
            return;
        if (!self->_turnExitHold)
            self->_turnExitHold = std::make_unique<base::ExitHold>(QStringLiteral("employee reply"), [self] {
                if (self)
                    self->_endTurnForExit();
            });
        base::Json data = base::Json::object();
        data["messageId"] = base::toStd(messageId);
        for (const char *key : {"role", "type", "content"})
            data[key] = map.contains(key) ? map[key] : base::Json();
        self->_emitEvent(AgentEventType::messageStarted, std::move(data));
    };
    _processor->onMessageStatusChanged =
        [self](const QString &messageId, AgentMessageStatus status, const std::optional<QString> &error) {
        if (!self || !self->_processor)
            return;
        base::Json extra = base::Json::object();
        for (const TrackedMessage &tracked : self->_processor->allTrackedMessages()) {
            if (tracked.message.id != messageId)
                continue;
            extra["role"] = base::toStd(tracked.message.role);
            extra["type"] = base::toStd(tracked.message.type);
            if (tracked.message.content)
                extra["content"] = base::toStd(*tracked.message.content);
            if (tracked.message.metadata)
                extra["metadata"] = *tracked.message.metadata;
            break;
        }
        self->_broadcastMessageStatusChange(extra, messageId, status, error);
        if (self)
            self->_onTurnStatus(messageId, status, error);
    };
}

namespace {

// The record a scheduled task's queued message names, when it is one.
std::optional<QString> scheduledRecordOf(const TrackedMessage &tracked)
{
    const std::optional<base::Json> &metadata = tracked.message.metadata;
    if (turnKindOf(metadata) != TurnKind::scheduledTask)
        return std::nullopt;
    return base::stringMember(*metadata, "scheduledSystemMessageId");
}

bool isFinal(AgentMessageStatus status)
{
    return status == AgentMessageStatus::completed || status == AgentMessageStatus::failed
           || status == AgentMessageStatus::interrupted || status == AgentMessageStatus::revoked;
}

} // namespace

void AgentImpl::_onTurnStatus(const QString &messageId, AgentMessageStatus status, const std::optional<QString> &error)
{
    std::optional<QString> record;
    if (_processor)
        for (const TrackedMessage &tracked : _processor->allTrackedMessages())
            if (tracked.message.id == messageId) {
                record = scheduledRecordOf(tracked);
                break;
            }
    if (!record)
        return;
    // The task's record is the question of its turn: it reads how the run
    // goes, and how it ended once it has.
    if (status == AgentMessageStatus::processing || (isFinal(status) && status != AgentMessageStatus::revoked))
        _adapter->settleQuestion(*record, messageStatusFromString(agentMessageStatusName(status)));
    if (!isFinal(status))
        return;
    TurnEnd end{status, error, nullptr};
    if (const std::shared_ptr<Completer<TurnEnd>> waiter = _turnEndWaiters.take(messageId)) {
        // The exit waits until the waiter has stored what it makes of the end.
        end.held = std::make_shared<base::PendingWork::Ticket>(base::PendingWork::begin(
            QStringLiteral("scheduled task outcome ") + messageId + QStringLiteral(" of ") + _deviceId));
        waiter->complete(end);
    } else {
        _turnEnds.insert(messageId, end);
    }
}

QCoro::Task<AgentImpl::TurnEnd> AgentImpl::turnEnd(QString messageId)
{
    if (const auto ended = _turnEnds.constFind(messageId); ended != _turnEnds.constEnd()) {
        TurnEnd end = *ended;
        _turnEnds.erase(ended);
        co_return end;
    }
    if (_status == AgentStatus::disposed)
        co_return TurnEnd{AgentMessageStatus::interrupted, QStringLiteral("Agent disposed"), nullptr};
    std::shared_ptr<Completer<TurnEnd>> &slot = _turnEndWaiters[messageId];
    if (!slot)
        slot = std::make_shared<Completer<TurnEnd>>();
    const std::shared_ptr<Completer<TurnEnd>> waiter = slot;
    co_return co_await waiter->future();
}

QCoro::Task<void> AgentImpl::_pumpTurn(std::shared_ptr<LlmChatAdapter> adapter, std::shared_ptr<ResponseStream> stream,
                                       MessageInput input, std::shared_ptr<CancellationToken> token,
                                       std::shared_ptr<Completer<Done>> ended)
{
    try {
        co_await adapter->streamMessage(
            std::move(input), [stream](const StreamResponse &response) { stream->push(response); }, token.get());
        stream->close();
    } catch (...) {
        stream->fail(std::current_exception());
    }
    ended->complete(Done{});
}

QCoro::Task<void> AgentImpl::_waitForTurnEnd(std::shared_ptr<Completer<Done>> ended, int timeoutMs)
{
    if (!ended || ended->isCompleted())
        co_return;
    // A tool that ignores cancellation must not hold an interrupt forever.
    auto settled = std::make_shared<Completer<Done>>();
    QTimer::singleShot(timeoutMs, QCoreApplication::instance(), [settled] { settled->complete(Done{}); });
    [](std::shared_ptr<Completer<Done>> ended, std::shared_ptr<Completer<Done>> settled) -> QCoro::Task<void> {
        co_await ended->future();
        settled->complete(Done{});
    }(ended, settled);
    co_await settled->future();
}

QCoro::Task<void> AgentImpl::_beforeComplete(QPointer<AgentImpl> self)
{
    if (!self)
        co_return;
    const std::shared_ptr<LlmChatAdapter> adapter = self->_adapter;
    co_await adapter->sessionMemory().waitForPendingWrites();
    if (!self)
        co_return;
    co_await self->_persistTokenUsageToStore();
}

QCoro::Task<void> AgentImpl::_endTurnForExit()
{
    QPointer<AgentImpl> self(this);
    const base::PendingWork::Ticket held = _turnExitHold ? _turnExitHold->take() : base::PendingWork::Ticket();
    if (!_processor || !_processor->currentMessageId() || _status == AgentStatus::disposed)
        co_return;
    _processor->holdQueue();
    // Whether it streams, waits between two attempts or waits on a question
    // to the person, the turn ends as a stop ends it: no retry comes after
    // the exit, and no card is left to answer for a turn that is over.
    const QString messageId = *_processor->currentMessageId();
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    _log.info(QStringLiteral("应用退出，结束正在处理的消息: ") + messageId);
    co_await interrupt();
    if (!self || _status == AgentStatus::disposed)
        co_return;
    adapter->markQuestionInterrupted(messageId);
    co_await adapter->sessionMemory().waitForPendingWrites();
}

QCoro::Task<void> AgentImpl::_persistTokenUsageToStore()
{
    if (!_processor || !_processor->currentMessageId() || !_tokenUsageTracker)
        co_return;
    const QString messageId = *_processor->currentMessageId();
    const std::optional<TokenUsageRecord> usage = _tokenUsageTracker->getMessageUsage(messageId);
    if (!usage || usage->isEmpty())
        co_return;
    const QString deviceId = _deviceId;
    MessageStore store(DatabaseManager::getInstance(deviceId));
    std::optional<ChatMessage> stored = co_await store.find(messageId);
    if (!stored)
        co_return;
    ChatMessage::Changes changes;
    changes.inputTokens = usage->promptTokens;
    changes.outputTokens = usage->completionTokens;
    changes.updatedAt = base::DateTime::now();
    co_await store.updateWithDeviceId(deviceId, stored->copyWith(changes));
}

void AgentImpl::_onUsage(qint64 inputTokens, qint64 outputTokens)
{
    if (_status == AgentStatus::disposed || !_processor || !_processor->currentMessageId() || !_tokenUsageTracker)
        return;
    const QString messageId = *_processor->currentMessageId();
    _tokenUsageTracker->accumulate(
        _employeeId, messageId,
        TokenUsageRecord::fromUsageInfo(inputTokens, outputTokens, inputTokens + outputTokens, 0));
    base::Json data = base::Json::object();
    data["sessionUsage"] = _tokenUsageTracker->getSessionUsage(_employeeId).toMap();
    const std::optional<TokenUsageRecord> messageUsage = _tokenUsageTracker->getMessageUsage(messageId);
    data["messageUsage"] = messageUsage ? messageUsage->toMap() : base::Json();
    data["messageId"] = base::toStd(messageId);
    _emitEvent(AgentEventType::tokenUsageUpdated, std::move(data));
}

void AgentImpl::_onToolEvent(const ToolEvent &event)
{
    if (const auto *start = std::get_if<ToolCallStartEvent>(&event)) {
        _callingToolIds.insert(start->toolCallId);
        _toolCallArguments.insert(start->toolCallId, start->arguments);
    } else if (const auto *result = std::get_if<ToolCallResultEvent>(&event)) {
        _callingToolIds.remove(result->toolCallId);
        const base::Json arguments = _toolCallArguments.take(result->toolCallId);
        if (_fileOperationTracker) {
            FileOperationTracker::ToolResultInfo info;
            info.arguments = arguments.is_object() ? arguments : base::Json::object();
            info.isError = result->isError;
            info.result = result->result;
            info.toolCallId = result->toolCallId;
            info.toolName = result->toolName;
            if (_processor)
                info.messageId = _processor->currentMessageId();
            try {
                _fileOperationTracker->onToolResult(info);
            } catch (const std::exception &e) {
                _log.warn(QStringLiteral("file operation not recorded: ") + base::errorMessage(e));
            }
        }
    }
    std::optional<base::Json> map = ToolEventMapper::toMap(event);
    if (!map)
        return;
    (*map)["employeeId"] = base::toStd(_employeeId);
    const AgentEvent built = AgentEvent::fromMap(*map);
    _emitEvent(built.type, built.data);
}

void AgentImpl::_syncProcessorStatus(AgentStatus processorStatus)
{
    switch (processorStatus) {
    case AgentStatus::processing:
        if (_status != AgentStatus::retrying) {
            _retryProgress.reset();
            _retryErrors.clear();
        }
        _setStatus(AgentStatus::processing);
        break;
    case AgentStatus::disposed: break;
    default: _setStatus(processorStatus); break;
    }
}

void AgentImpl::_restoreAfterRetry()
{
    if (_status != AgentStatus::retrying)
        return;
    _syncProcessorStatus(_processor ? _processor->status() : AgentStatus::processing);
}

void AgentImpl::_setStatus(AgentStatus status)
{
    // Disposed is final: a late report must not bring the agent back.
    if (status == _status || _status == AgentStatus::disposed)
        return;
    _status = status;
    _emitStateSnapshot();
}

void AgentImpl::_emitStateSnapshot()
{
    if (_streamsClosed)
        return;
    const AgentStateSnapshot snapshot = getStateSnapshot();
    emit onStateChanged(snapshot);
    _emitEvent(AgentEventType::agentStatusChanged, snapshot.toMap());
}

void AgentImpl::_emitEvent(AgentEventType type, base::Json data)
{
    if (_streamsClosed)
        return;
    emit onEvent(AgentEvent{type, std::move(data), _employeeId, std::nullopt});
}

AgentStateSnapshot AgentImpl::getStateSnapshot() const
{
    AgentStateSnapshot snapshot;
    snapshot.status = _status;
    if (_processor) {
        snapshot.currentProcessingMessageId = _processor->currentMessageId();
        snapshot.queuedMessageIds = _processor->queuedMessageIds();
        snapshot.queueLength = _processor->queueLength();
    }
    snapshot.isStreaming = _adapter && _adapter->isStreaming();
    snapshot.retryProgress = _retryProgress;
    snapshot.timestamp = base::DateTime::now();
    return snapshot;
}

void AgentImpl::_broadcastMessageStatusChange(const base::Json &extra, const QString &messageId,
                                              AgentMessageStatus status, const std::optional<QString> &error)
{
    if (_status == AgentStatus::disposed)
        return;
    base::Json data = base::Json::object();
    data["messageId"] = base::toStd(messageId);
    data["status"] = base::toStd(agentMessageStatusName(status));
    if (error)
        data["error"] = base::toStd(*error);
    if (extra.is_object()) {
        for (const auto &[key, value] : extra.items())
            data[key] = value;
    }
    _emitEvent(AgentEventType::messageStatusChanged, std::move(data));
}

void AgentImpl::_handleRetryStatusChanged(const RetryStatus &report)
{
    if (_status == AgentStatus::disposed)
        return;
    const std::optional<QString> messageId = _processor ? _processor->currentMessageId() : std::nullopt;
    const bool hasError = report.error.has_value() || report.errors.has_value();
    if (!report.isRetrying && !hasError) {
        _retryProgress.reset();
        _retryErrors.clear();
        _restoreAfterRetry();
        if (messageId)
            _broadcastMessageStatusChange(base::Json{{"retryEnded", true}}, *messageId, AgentMessageStatus::processing);
        return;
    }

    if (report.errors) {
        _retryErrors = *report.errors;
    } else if (report.error && !report.error->isEmpty()
               && (_retryErrors.isEmpty() || _retryErrors.last() != *report.error)) {
        _retryErrors.append(*report.error);
    }
    std::optional<QString> error = report.error;
    if (!error && !_retryErrors.isEmpty())
        error = _retryErrors.last();

    if (report.isRetrying) {
        std::optional<base::DateTime> nextRetryAt;
        if (report.delayMs)
            nextRetryAt = base::DateTime::fromMicros(base::DateTime::now().micros() + qint64(*report.delayMs) * 1000);
        AgentRetryProgress progress;
        progress.attempt = report.attempt.value_or(0);
        progress.maxRetries = report.maxRetries.value_or(0);
        progress.error = error;
        progress.errors = _retryErrors;
        progress.delayMs = report.delayMs;
        progress.nextRetryAt = nextRetryAt;
        progress.contextOverflow = report.contextOverflow.value_or(false);
        progress.contextCompressed = report.contextCompressed.value_or(false);
        progress.updatedAt = base::DateTime::now();
        _retryProgress = progress;

        if (_status == AgentStatus::retrying)
            _emitStateSnapshot();
        else
            _setStatus(AgentStatus::retrying);

        base::Json errors = base::Json::array();
        for (const QString &e : _retryErrors)
            errors.push_back(base::toStd(e));
        if (messageId) {
            base::Json extra = base::Json::object();
            if (report.attempt)
                extra["attempt"] = *report.attempt;
            if (report.maxRetries)
                extra["maxRetries"] = *report.maxRetries;
            if (report.delayMs)
                extra["delayMs"] = *report.delayMs;
            if (nextRetryAt)
                extra["nextRetryAt"] = base::toStd(nextRetryAt->toIso8601());
            extra["errors"] = errors;
            if (report.contextOverflow)
                extra["contextOverflow"] = *report.contextOverflow;
            if (report.contextCompressed)
                extra["contextCompressed"] = *report.contextCompressed;
            extra["retryProgress"] = progress.toMap();
            _broadcastMessageStatusChange(extra, *messageId, AgentMessageStatus::retrying, error);
        }
        base::Json data = base::Json::object();
        if (messageId)
            data["messageId"] = base::toStd(*messageId);
        if (report.attempt)
            data["attempt"] = *report.attempt;
        if (report.maxRetries)
            data["maxRetries"] = *report.maxRetries;
        if (error)
            data["error"] = base::toStd(*error);
        data["errors"] = errors;
        if (report.delayMs)
            data["delayMs"] = *report.delayMs;
        if (nextRetryAt)
            data["nextRetryAt"] = base::toStd(nextRetryAt->toIso8601());
        if (report.contextOverflow)
            data["contextOverflow"] = *report.contextOverflow;
        if (report.contextCompressed)
            data["contextCompressed"] = *report.contextCompressed;
        data["retryProgress"] = progress.toMap();
        _emitEvent(AgentEventType::llmRetrying, std::move(data));
        return;
    }

    // Failed for good.
    const bool errorKnown = error.has_value() || !_retryErrors.isEmpty();
    if (errorKnown && _status == AgentStatus::retrying) {
        const std::optional<AgentRetryProgress> previous = _retryProgress;
        AgentRetryProgress progress;
        progress.attempt = report.attempt ? *report.attempt : previous ? previous->attempt : int(_retryErrors.size());
        progress.maxRetries = report.maxRetries ? *report.maxRetries : previous ? previous->maxRetries : 0;
        progress.error = error;
        progress.errors = _retryErrors;
        progress.contextOverflow = report.contextOverflow ? *report.contextOverflow
                                   : previous             ? previous->contextOverflow
                                                          : false;
        progress.contextCompressed = report.contextCompressed ? *report.contextCompressed
                                     : previous               ? previous->contextCompressed
                                                              : false;
        progress.updatedAt = base::DateTime::now();
        _retryProgress = progress;
    } else {
        _retryProgress.reset();
        _retryErrors.clear();
    }
    _restoreAfterRetry();
    if (errorKnown)
        _emitStateSnapshot();
    if (messageId) {
        base::Json extra{{"retryEnded", true}};
        if (_retryProgress)
            extra["retryProgress"] = _retryProgress->toMap();
        _broadcastMessageStatusChange(extra, *messageId, AgentMessageStatus::processing, error);
    }
}

QCoro::Task<void> AgentImpl::warmup()
{
    if (_warmupCompleter) {
        const std::shared_ptr<Completer<Done>> running = _warmupCompleter;
        co_await running->future();
        co_return;
    }
    QPointer<AgentImpl> self(this);
    const auto completer = std::make_shared<Completer<Done>>();
    _warmupCompleter = completer;
    try {
        co_await _initSkillSystem(_employeeId);
    } catch (...) {
        if (self)
            _log.error(QStringLiteral("warmup 失败"), errorText(std::current_exception()));
    }
    completer->complete(Done{});
    if (self && self->_warmupCompleter == completer)
        _warmupCompleter.reset();
}

QCoro::Task<void> AgentImpl::dispose()
{
    if (_status == AgentStatus::disposed)
        co_return;
    QPointer<AgentImpl> self(this);
    _setStatus(AgentStatus::disposed);
    // A disposed agent's turn is over: the exit has nothing of it to wait for.
    _turnExitHold.reset();
    _denyPendingPermissions();
    _failPendingConfirms(QStringLiteral("Agent disposed"));
    for (const std::shared_ptr<Completer<TurnEnd>> &waiter : std::exchange(_turnEndWaiters, {}))
        waiter->complete(TurnEnd{AgentMessageStatus::interrupted, QStringLiteral("Agent disposed"), nullptr});
    _turnEnds.clear();
    // The processor's cancel below stops the running turn: it must not store its reply.
    _adapter->discardRunningReply();
    if (_processor)
        _processor->dispose();
    // Runs may still hold the processor's callbacks for a moment; let them go on a later turn.
    if (MessageProcessor *processor = _processor.release())
        processor->deleteLater();
    if (_commandSessionPool)
        _commandSessionPool->dispose();
    _commandSessionPool.reset();
    _permissionManager->permissionRequestHandler = {};
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    adapter->onTextDelta = {};
    adapter->onThinkingDelta = {};
    adapter->onUsage = {};
    adapter->onRetryStatusChanged = {};
    adapter->dispose();
    _streamsClosed = true;
    _callingToolIds.clear();
    _retryErrors.clear();
    _retryProgress.reset();
    if (_tokenUsageTracker)
        _tokenUsageTracker->clearAll();
    _tokenUsageTracker.reset();
    if (std::shared_ptr<SkillLifecycleManager> manager = std::exchange(_skillLifecycleManager, nullptr))
        co_await _disposeSkillManager(std::move(manager));
}

TokenUsageRecord AgentImpl::getSessionTokenUsage() const
{
    return _tokenUsageTracker ? _tokenUsageTracker->getSessionUsage(_employeeId) : TokenUsageRecord{};
}

QCoro::Task<TokenUsageRecord> AgentImpl::getSessionTokenUsageAsync()
{
    const TokenUsageRecord memory = getSessionTokenUsage();
    if (memory.isNotEmpty())
        co_return memory;
    co_return co_await getTokenUsageFromStore(_employeeId);
}

base::Json AgentImpl::getRegisteredTools() const
{
    return _toolRegistry->toMapList();
}

QCoro::Task<QList<base::Json>> AgentImpl::getFileOperations(int limit, int offset)
{
    QList<base::Json> maps;
    if (!_fileOperationTracker)
        co_return maps;
    const QList<FileOperationEntity> operations = co_await _fileOperationTracker->getOperations(limit, offset);
    for (const FileOperationEntity &operation : operations)
        maps << operation.toMap();
    co_return maps;
}

QCoro::Task<QList<base::Json>> AgentImpl::getFileOperationsByMessage(QString messageId)
{
    QList<base::Json> maps;
    if (!_fileOperationTracker)
        co_return maps;
    const QList<FileOperationEntity> operations = co_await _fileOperationTracker->getOperationsByMessage(messageId);
    for (const FileOperationEntity &operation : operations)
        maps << operation.toMap();
    co_return maps;
}

QCoro::Task<void> AgentImpl::clearFileOperations()
{
    if (_fileOperationTracker)
        co_await _fileOperationTracker->clear();
}

} // namespace agent
