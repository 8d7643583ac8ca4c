/*
 * Turns an agent's events and state snapshots into changes of the cached chat. _handleAgentEvent
 * filters an event and hands it to one handler; quick changes to fields such as the pending
 * requests happen at once, while work on the message store runs as coroutines started through
 * _detach. A tool call start makes a placeholder that the matching result updates, and a later
 * pull in the sync code replaces it with the remote's row. Handlers end in a refresh through
 * _notifyMessagesChanged, a scheduled pull, or both. Clearing a session raises _sessionClearGuard,
 * which holds scheduled pulls back until its timer runs out.
 */
#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/error.h"

#include "agent/src/service/message_store_service.h"

namespace agent {

using base::Json;

namespace {

std::optional<QString> textOf(const Json &data, const char *key)
{
    return base::stringMember(data, key);
}

// Used for log lines only: an absent value prints as the word null, so the log cannot tell it from
// a text that reads "null".
QString textOrNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// Anything but an array gives an empty list, and items that are not strings are skipped: ["a", 3,
// "b"] becomes a, b. A queuedMessageIds key holding null therefore empties the queue.
QStringList textListOf(const Json &value)
{
    QStringList list;
    if (!value.is_array())
        return list;
    for (const Json &item : value) {
        if (item.is_string())
            list << base::fromStd(item.get<std::string>());
    }
    return list;
}

} // namespace

void CachedAgentProxy::_handleAgentEvent(const AgentEvent &event)
{
    if (_isDisposed)
        return;
    // An event that names no employee passes; one that names another employee is dropped before it
    // can touch any state.
    if (event.employeeId && *event.employeeId != _employeeId)
        return;
    _log.debug(QStringLiteral("收到事件: ") + agentEventTypeName(event.type));
    // An event of the agent's own shows its device is reachable again.
    if (!_endingHere)
        _deviceLost = false;
    // These two calls run for each event that passed the checks above, also for types the switch
    // ignores, such as streamDelta.
    _followTurn(event);
    _holdExitWhileOpen();
    const Json &data = event.data;
    using T = AgentEventType;
    switch (event.type) {
    case T::agentStatusChanged: _handleAgentStatusChanged(data); break;
    case T::messageStatusChanged: _handleMessageStatusChanged(data); break;
    case T::messageReadStatusChanged: _handleMessageReadStatusChanged(data); break;
    case T::toolCallStart: _handleToolEvent(QStringLiteral("toolCallStart"), data); break;
    case T::toolCallResult: _handleToolEvent(QStringLiteral("toolCallResult"), data); break;
    case T::toolPermissionRequest: _handlePermissionRequest(data); break;
    case T::toolPermissionResponse: _handlePermissionResponse(data); break;
    case T::confirmRequest: _handleConfirmRequest(data); break;
    case T::confirmResponse: _handleConfirmResponse(data); break;
    case T::messageStarted: _handleMessageStarted(data); break;
    case T::sessionCleared: _detach(_handleSessionCleared(), QStringLiteral("处理会话清空事件失败")); break;
    case T::sessionSummaryChanged: _handleSessionSummaryChanged(); break;
    case T::todoTopicChanged:
    case T::todoTaskItemChanged:
    case T::specChanged: _notifyMessagesChanged(); break;
    case T::configChanged: _handleConfigChanged(data); break;
    case T::streamDelta:
    case T::thinkingDelta:
    case T::tokenUsageUpdated:
    case T::llmRetrying:
    case T::unknown: break;
    }
}

void CachedAgentProxy::_handleAgentStatusChanged(const Json &data)
{
    const auto status = textOf(data, "status");
    _log.debug(QStringLiteral("Agent状态变更: ") + textOrNull(status));
    // An absent key keeps the old value, while a key that is present without a string in it clears
    // the id. The sender can thus leave a field out to say that it did not change.
    if (data.contains("currentProcessingMessageId"))
        _currentProcessingMessageId = textOf(data, "currentProcessingMessageId");
    if (data.contains("queuedMessageIds"))
        _queuedMessageIds = textListOf(data["queuedMessageIds"]);
    // Idle wins over any ids carried by the same event, so this step has to follow the two
    // assignments above. An event without a status does not count as idle.
    if (status == QLatin1String("idle")) {
        _currentProcessingMessageId.reset();
        _queuedMessageIds.clear();
        _debouncedSyncMessages(200);
    }
}

// A snapshot describes the whole state, so both fields are replaced outright, unlike in
// _handleAgentStatusChanged, where an absent key keeps the old value.
void CachedAgentProxy::_handleStateChange(const AgentStateSnapshot &snapshot)
{
    if (_isDisposed)
        return;
    _log.debug(QStringLiteral("状态变更: ") + agentStatusName(snapshot.status));
    _currentProcessingMessageId = snapshot.currentProcessingMessageId;
    _queuedMessageIds = snapshot.queuedMessageIds;
    // The turn is reset first, so that _holdExitWhileOpen already finds it closed.
    if (snapshot.status == AgentStatus::idle)
        _openTurn = {};
    _holdExitWhileOpen();
    // The ids above are taken over even while the guard is up; only the follow-up work is skipped.
    // The pull that runs when the guard ends catches up on the messages.
    if (_sessionClearGuard) {
        _log.debug(QStringLiteral("会话清空保护期内，跳过状态变更同步"));
        return;
    }
    if (snapshot.status == AgentStatus::idle) {
        _debouncedSyncMessages(200);
    } else if (snapshot.status == AgentStatus::waitingPermission) {
        // The status alone does not say which request is open or whether it is a permission or a
        // confirm, so both kinds are queried.
        _detach(_queryPendingPermission(), QStringLiteral("查询权限请求失败"));
        _detach(_queryPendingConfirm(), QStringLiteral("查询确认请求失败"));
    }
}

void CachedAgentProxy::_handleMessageStatusChanged(const Json &data)
{
    const auto messageId = textOf(data, "messageId");
    const auto status = textOf(data, "status");
    const auto error = textOf(data, "error");
    if (!messageId || !status)
        return;
    _log.debug(QStringLiteral("消息状态变更: ") + *messageId + QStringLiteral(" -> ") + *status
               + (error ? QStringLiteral(", error: ") + *error : QString()));
    _detach(_updateMessageStatus(*messageId, *status, error), QStringLiteral("更新消息状态失败"));
    if (*status == QLatin1String("failed") && error)
        _detach(_createErrorMessage(*messageId, *error, data.value("endedHere", false)),
                QStringLiteral("创建错误消息失败"));
    // These three states end a message. Anything else, such as processing, only updates the status
    // and leaves the local entries in place.
    if (*status == QLatin1String("completed") || *status == QLatin1String("failed")
        || *status == QLatin1String("interrupted")) {
        // All ids go, not just those of one call: a tool whose result never arrived would
        // otherwise stay listed as running after its message has ended.
        _remoteCallingToolIds = {};
        // _localMessages is keyed by the bare tool call id, but the event may carry the stored id
        // with the prefix. For kLocalToolCallPrefix + "c1" both that text and "c1" are removed;
        // without the prefix both calls name the same key.
        const QString stripped = messageId->startsWith(kLocalToolCallPrefix)
                                     ? messageId->mid(kLocalToolCallPrefix.size())
                                     : *messageId;
        _localMessages.remove(*messageId);
        _localMessages.remove(stripped);
        // Starts without the debounce delay. _syncLock still keeps it from overlapping a pull that
        // is under way, and for a local agent it returns at once.
        _detach(_lockedSyncMessages(), QStringLiteral("同步远程消息失败"));
    }
}

// The texts are taken by value because the coroutine can outlive the event they were read from.
// The error row's id is built from the message id, so a second failure of the same message
// addresses the same row.
QCoro::Task<void> CachedAgentProxy::_createErrorMessage(QString messageId, QString error, bool endedHere)
{
    // The object can be destroyed while the coroutine is suspended. The QPointer then turns null,
    // which is why it is tested after the wait and before members are used again.
    QPointer<CachedAgentProxy> self(this);
    AgentMessage record;
    record.id = kErrorPrefix + messageId;
    record.role = QStringLiteral("assistant");
    record.type = QStringLiteral("error");
    // Text of exactly kErrorTextLimit characters stays whole; one character more and it is cut to
    // the limit, with three dots added on top.
    const QString shown = error.size() > kErrorTextLimit ? error.left(kErrorTextLimit) + QStringLiteral("...") : error;
    record.content = QStringLiteral("处理失败: ") + shown;
    record.createdAt = base::DateTime::now();
    record.metadata = Json{{"error", true},
                           {"originalMessageId", base::toStd(messageId)},
                           {"updateTime", base::toStd(base::DateTime::now().toIso8601())}};
    // This device's word for a turn it ended: the device's own rows replace it.
    if (endedHere)
        (*record.metadata)["keptHere"] = true;
    record.status = QStringLiteral("failed");
    // Copied now because record is moved into the call below and its id can no longer be relied on
    // for the log line.
    const QString id = record.id;
    // Made here, not pulled: the watermark of what came from the other device
    // stays, or the next pull would take it for a remote that lost messages
    // and clear this chat, the error with it.
    co_await _addMessageToCache(std::move(record), false);
    if (self)
        _log.info(QStringLiteral("已创建错误消息: ") + id);
}

// With an integer readSeq only messages up to that seq are marked; without one, or with another
// type there, the whole conversation is marked as read.
void CachedAgentProxy::_handleMessageReadStatusChanged(const Json &data)
{
    const auto it = data.find("readSeq");
    if (it == data.end() || !it->is_number_integer())
        _detach(
            [](MessageStoreServiceImpl &store, QString device, QString employee) -> QCoro::Task<void> {
                co_await store.markAsReadInDb(device, employee);
            }(_messageStoreService, _deviceId, _employeeId),
            QStringLiteral("标记已读失败"));
    else
        _detach(
            [](MessageStoreServiceImpl &store, QString device, QString employee, qint64 seq) -> QCoro::Task<void> {
                co_await store.markAsReadBySeqInDb(device, employee, seq);
            }(_messageStoreService, _deviceId, _employeeId, it->get<qint64>()),
            QStringLiteral("标记已读失败"));
    _notifyMessagesChanged();
}

void CachedAgentProxy::_handleMessageStarted(const Json &data)
{
    const auto messageId = textOf(data, "messageId");
    if (!messageId)
        return;
    _log.debug(QStringLiteral("消息开始处理: ") + *messageId);
    _currentProcessingMessageId = *messageId;
    _detach(_updateMessageStatus(*messageId, QStringLiteral("processing"), std::nullopt),
            QStringLiteral("更新消息状态失败"));
}

// Keeps _remoteCallingToolIds in step with the calls in flight: a start adds the id, a result
// removes it. An event without a toolCallId leaves the list alone.
void CachedAgentProxy::_handleToolEvent(const QString &type, const Json &data)
{
    _log.debug(QStringLiteral("工具事件: ") + type);
    const auto toolCallId = textOf(data, "toolCallId");
    if (type == QLatin1String("toolCallStart")) {
        _detach(_createToolCallMessage(data), QStringLiteral("创建工具调用消息失败"));
        if (toolCallId) {
            QStringList ids = _remoteCallingToolIds;
            ids << *toolCallId;
            _remoteCallingToolIds = ids;
        }
        // A start schedules no pull; the placeholder stands in for the call until its result
        // arrives.
        return;
    }
    _detach(_updateToolCallMessage(data), QStringLiteral("更新工具调用消息失败"));
    if (toolCallId) {
        QStringList ids = _remoteCallingToolIds;
        // A repeated start event would have listed the id twice, so every copy has to go.
        ids.removeAll(*toolCallId);
        _remoteCallingToolIds = ids;
    }
    // This pull may bring the remote's own row for the call, and _cleanupSupersededLocalToolCalls
    // then deletes the placeholder.
    _debouncedSyncMessages(300);
}

QCoro::Task<void> CachedAgentProxy::_createToolCallMessage(Json data)
{
    QPointer<CachedAgentProxy> self(this);
    const auto toolCallId = textOf(data, "toolCallId");
    const auto toolName = textOf(data, "toolName");
    if (!toolCallId || !toolName)
        co_return;
    std::optional<Json> arguments;
    // Arguments that are not an object, a plain string for example, are left out: toolArguments
    // stays unset while the entry in toolCalls gets an empty object.
    if (const auto it = data.find("arguments"); it != data.end() && it->is_object())
        arguments = *it;
    const QString id = kLocalToolCallPrefix + *toolCallId;
    // A start event delivered twice must not put a row that may already hold a result back to
    // processing.
    const auto existing = co_await _messageStoreService.getMessage(id);
    if (!self)
        co_return;
    if (existing) {
        _log.debug(QStringLiteral("工具调用临时消息已存在，跳过: ") + *toolName + QStringLiteral(" (") + *toolCallId
                   + QStringLiteral(")"));
        co_return;
    }
    _log.debug(QStringLiteral("创建工具调用消息: ") + *toolName + QStringLiteral(" (") + *toolCallId
               + QStringLiteral(")"));
    AgentMessage placeholder;
    placeholder.id = id;
    placeholder.role = QStringLiteral("assistant");
    placeholder.type = QStringLiteral("functionCall");
    placeholder.createdAt = base::DateTime::now();
    placeholder.toolCallId = toolCallId;
    placeholder.toolName = toolName;
    placeholder.toolArguments = arguments;
    placeholder.toolCalls = QList<ToolCall>{ToolCall{*toolCallId, *toolName, arguments.value_or(Json::object())}};
    placeholder.metadata = Json{{"localToolCall", true}};
    placeholder.status = QStringLiteral("processing");
    if (!_isLocal()) {
        try {
            // The last argument is false for a row made on this device; _syncMessagesFromRemote
            // passes true for the rows it pulls.
            co_await _messageStoreService.addMessage(_deviceId, _agentMessageToChatMessage(placeholder), false);
        } catch (const std::exception &e) {
            if (self)
                _log.error(QStringLiteral("保存工具调用消息失败"), base::errorMessage(e));
        }
        if (!self)
            co_return;
    } else {
        _localMessages.insert(*toolCallId, placeholder);
    }
    _notifyMessagesChanged();
}

// The final status follows from two values: no error gives completed, an error gives failed, and
// an error whose result contains the permission denied text gives interrupted.
QCoro::Task<void> CachedAgentProxy::_updateToolCallMessage(Json data)
{
    QPointer<CachedAgentProxy> self(this);
    const auto toolCallId = textOf(data, "toolCallId");
    if (!toolCallId)
        co_return;
    _log.debug(QStringLiteral("更新工具调用消息: ") + *toolCallId);
    const auto result = textOf(data, "result");
    // Only a real boolean counts; the text "true" or the number 1 is taken as no error.
    const bool isError = data.contains("isError") && data["isError"].is_boolean() && data["isError"].get<bool>();
    QString status = QStringLiteral("completed");
    if (isError) {
        status = QStringLiteral("failed");
        // A denial is recognised by this wording alone, so the text here and the one put into tool
        // results must change together.
        if (result && result->contains(QStringLiteral("权限被拒绝"))) {
            status = QStringLiteral("interrupted");
            _log.warn(QStringLiteral("工具调用被权限打断: ") + *toolCallId);
        }
    }
    const QString now = base::DateTime::now().toIso8601();
    // A local call without an entry in _localMessages is not given up here: it falls through to
    // the stored row below.
    if (_isLocal()) {
        if (const AgentMessage *entry = _localMessages.find(*toolCallId)) {
            // Existing keys survive: {"localToolCall": true} gains isError and updateTime.
            // Metadata that is missing or not an object starts out empty.
            Json metadata = entry->metadata && entry->metadata->is_object() ? *entry->metadata : Json::object();
            metadata["isError"] = isError;
            metadata["updateTime"] = base::toStd(now);
            // entry points into _localMessages, so the changed copy is finished before the insert,
            // and the pointer is not used afterwards.
            AgentMessage updated = entry->copyWith(result, status, metadata);
            // Assigned outright, so a result event without text also clears a tool result left
            // from before.
            updated.toolResult = result;
            _localMessages.insert(*toolCallId, updated);
            _notifyMessagesChanged();
            co_return;
        }
    }
    const auto row = co_await _messageStoreService.getMessage(kLocalToolCallPrefix + *toolCallId);
    // A result whose start was never recorded creates no row; the scheduled pull can still bring
    // the remote's one.
    if (!self || !row)
        co_return;
    Json metadata = row->metadata && row->metadata->is_object() ? *row->metadata : Json::object();
    metadata["isError"] = isError;
    metadata["updateTime"] = base::toStd(now);
    AgentMessage updated = _chatMessageToAgentMessage(*row).copyWith(result, status, metadata);
    updated.toolResult = result;
    try {
        co_await _messageStoreService.updateMessage(_deviceId, _agentMessageToChatMessage(updated));
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("更新工具调用消息失败"), base::errorMessage(e));
    }
    if (self)
        _notifyMessagesChanged();
}

void CachedAgentProxy::_handlePermissionRequest(const Json &data)
{
    try {
        // Parsing comes before the insert, so a malformed request that makes it throw is logged
        // and leaves no half-filled entry behind.
        const AgentPermissionRequest request = AgentPermissionRequest::fromMap(data);
        _pendingPermissionRequests.insert(request.requestId, request);
        _log.info(QStringLiteral("收到权限请求: ") + request.requestId + QStringLiteral(", 函数: ")
                  + request.functionName);
        _notifyMessagesChanged();
    } catch (const std::exception &e) {
        _log.error(QStringLiteral("处理权限请求失败"), base::errorMessage(e));
    }
}

void CachedAgentProxy::_handlePermissionResponse(const Json &data)
{
    const auto requestId = textOf(data, "requestId");
    // remove also tells whether the request was still pending. A repeated response, or one for an
    // unknown id, ends here without a needless refresh.
    if (!requestId || !_pendingPermissionRequests.remove(*requestId))
        return;
    _log.info(QStringLiteral("收到权限响应（其他设备已处理）: ") + *requestId + QStringLiteral(", decision=")
              + textOrNull(textOf(data, "decision")) + QStringLiteral(", scope=") + textOrNull(textOf(data, "scope")));
    _notifyMessagesChanged();
}

void CachedAgentProxy::_handleConfirmRequest(const Json &data)
{
    try {
        const AgentConfirmRequest request = AgentConfirmRequest::fromMap(data);
        _pendingConfirmRequests.insert(request.requestId, request);
        _log.info(QStringLiteral("收到确认请求: ") + request.requestId + QStringLiteral(", 标题: ") + request.title);
        _notifyMessagesChanged();
    } catch (const std::exception &e) {
        _log.error(QStringLiteral("处理确认请求失败"), base::errorMessage(e));
    }
}

void CachedAgentProxy::_handleConfirmResponse(const Json &data)
{
    const auto requestId = textOf(data, "requestId");
    if (!requestId || !_pendingConfirmRequests.remove(*requestId))
        return;
    _log.info(QStringLiteral("收到确认响应（其他设备已处理）: ") + *requestId);
    _notifyMessagesChanged();
}

void CachedAgentProxy::_handleSessionSummaryChanged()
{
    _log.debug(QStringLiteral("收到会话摘要变更事件"));
    _debouncedSyncMessages(100);
    // The pull above is delayed and may be held back by the clear guard, so the summary is also
    // fetched right away by itself.
    _detach(_syncSessionSummaryFromRemote(), QStringLiteral("同步会话摘要失败"));
}

// For provider, project and context the data key decides: an object updates the proxy's cache, an
// absent key together with the action "cleared" empties that part, and a key holding null or
// another type changes nothing. So {"configType": "provider", "action": "cleared"} clears, but
// adding "providerConfig": null to it does not.
void CachedAgentProxy::_handleConfigChanged(const Json &data)
{
    const auto configType = textOf(data, "configType");
    const auto action = textOf(data, "action");
    _log.debug(QStringLiteral("配置变更: type=") + textOrNull(configType) + QStringLiteral(", action=")
               + textOrNull(action));
    const bool cleared = action == QLatin1String("cleared");
    auto mapEntry = [&](const char *key) -> std::optional<Json> {
        const auto it = data.find(key);
        if (it == data.end() || !it->is_object())
            return std::nullopt;
        return *it;
    };
    const QString type = configType.value_or(QString());
    if (type == QLatin1String("provider")) {
        if (const auto config = mapEntry("providerConfig")) {
            _proxy->updateRemoteCache(*config);
            _log.info(QStringLiteral("远程 Provider 配置已更新: ") + textOrNull(textOf(*config, "provider"))
                      + QStringLiteral(" · ") + textOrNull(textOf(*config, "model")));
        } else if (!data.contains("providerConfig") && cleared) {
            _proxy->clearRemoteCacheConfig(QStringLiteral("provider"));
        }
    } else if (type == QLatin1String("project")) {
        if (const auto project = mapEntry("projectData")) {
            const auto uuid = textOf(*project, "projectUuid");
            // The arguments are provider, project and context in that order; nullopt fills the
            // places this event says nothing about.
            _proxy->updateRemoteCache(std::nullopt, uuid);
            _log.info(QStringLiteral("远程项目已更新: ") + textOrNull(uuid));
        } else if (!data.contains("projectData") && cleared) {
            _proxy->clearRemoteCacheConfig(QStringLiteral("project"));
        }
    } else if (type == QLatin1String("context")) {
        if (const auto context = mapEntry("contextData"))
            _proxy->updateRemoteCache(std::nullopt, std::nullopt, *context);
        else if (!data.contains("contextData") && cleared)
            _proxy->clearRemoteCacheConfig(QStringLiteral("context"));
    } else if (type == QLatin1String("skills")) {
        _log.debug(QStringLiteral("远程技能配置变更: action=") + textOrNull(action));
    } else if (type == QLatin1String("tools")) {
        _log.debug(QStringLiteral("远程工具配置变更: action=") + textOrNull(action));
    } else {
        _log.debug(QStringLiteral("未知配置变更类型: ") + textOrNull(configType));
    }
    _notifyMessagesChanged();
}

QCoro::Task<void> CachedAgentProxy::_handleSessionCleared()
{
    if (_isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    _log.info(QStringLiteral("收到会话清空事件: employeeId=") + _employeeId);
    // Raised before the first co_await: events that arrive while the rows are being deleted must
    // not schedule a pull in between.
    _sessionClearGuard = true;
    _sessionClearTimer->cancel();
    // A second clear raises the number, so a callback left from the first, holding 1 while the
    // field says 2, returns without lowering the guard too early.
    const int generation = ++_sessionClearGeneration;
    _sessionClearTimer->start(kSessionClearGuardMs, [self, generation] {
        if (!self || self->_isDisposed || self->_sessionClearGeneration != generation)
            return;
        self->_sessionClearGuard = false;
        self->_log.debug(QStringLiteral("会话清空保护期结束(gen=") + QString::number(generation)
                         + QStringLiteral(")，触发补偿同步"));
        self->_detach(self->_lockedSyncMessages(), QStringLiteral("补偿同步失败"));
    });
    _pendingPermissionRequests.clear();
    _pendingConfirmRequests.clear();
    // Has to be read before the rows are deleted, as the highest stored seq cannot be found
    // afterwards.
    const qint64 maxSeq = co_await _messageStoreService.getMaxSeq(_deviceId, _employeeId);
    if (!self)
        co_return;
    const qint64 prevSeq = co_await _messageStoreService.getLastSeq(_deviceId, _employeeId);
    if (!self)
        co_return;
    co_await _messageStoreService.deleteMessages(_deviceId, _employeeId);
    if (!self)
        co_return;
    // The higher of the two keeps cleared messages from being pulled again: with rows up to 40 and
    // a watermark of 42 it stays at 42. At 0 nothing was ever numbered and there is no mark to
    // write.
    const qint64 newSeq = std::max(maxSeq, prevSeq);
    if (newSeq > 0)
        _detach(_messageStoreService.resetLastSeq(_deviceId, _employeeId, newSeq), QStringLiteral("重置水位线失败"));
    _notifyMessagesChanged();
    _log.info(QStringLiteral("本地会话已清空，水位线: lastSeq=") + QString::number(newSeq) + QStringLiteral(" (maxSeq=")
              + QString::number(maxSeq) + QStringLiteral(", prev=") + QString::number(prevSeq) + QStringLiteral(")"));
}

} // namespace agent
