/*
 * Turns what the agent's proxy, the device client and the notification hub report into changes of
 * the chat's state, then asks for a repaint or a debounced reload of the messages. Each subscribe
 * method drops its earlier connection before it makes a new one, so calling it again does not
 * deliver an event twice. Device events pass an employee filter on their way to handleAgentEvent,
 * while proxy snapshots go to _onAgentState and hub notices to _onNotification. These paths share
 * agentStateSnapshot, the message list and the decision maps, so whichever reports last decides
 * what the chat shows. Payload fields are read leniently, and an event that lacks what its handler
 * needs is dropped or applied in part.
 */
#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/clock.h"

#include <QHash>

namespace tavrio {

namespace {

using agent::AgentEventType;
using base::Json;

} // namespace

// Looks the text up in a fixed, case-sensitive table in which two names can share a status:
// "streaming" gives processing and "sendFailed" gives failed. No text and an unlisted text both
// give nullopt, which differs from "none", a status of its own: _handleMessageStatusChanged drops
// an event on nullopt but applies none.
std::optional<MessageProcessingStatus> ChatControllerBase::messageProcessingStatusFromString(
    const std::optional<QString> &text)
{
    static const QHash<QString, MessageProcessingStatus> table{
        {QStringLiteral("queued"), MessageProcessingStatus::queued},
        {QStringLiteral("processing"), MessageProcessingStatus::processing},
        {QStringLiteral("streaming"), MessageProcessingStatus::processing},
        {QStringLiteral("retrying"), MessageProcessingStatus::retrying},
        {QStringLiteral("completed"), MessageProcessingStatus::completed},
        {QStringLiteral("failed"), MessageProcessingStatus::failed},
        {QStringLiteral("sendFailed"), MessageProcessingStatus::failed},
        {QStringLiteral("exhausted"), MessageProcessingStatus::exhausted},
        {QStringLiteral("interrupted"), MessageProcessingStatus::interrupted},
        {QStringLiteral("revoked"), MessageProcessingStatus::revoked},
        {QStringLiteral("none"), MessageProcessingStatus::none}};
    if (!text)
        return std::nullopt;
    const auto it = table.constFind(*text);
    return it == table.constEnd() ? std::nullopt : std::optional<MessageProcessingStatus>(*it);
}

// ---- subscriptions ----

void ChatControllerBase::subscribeAgentState()
{
    if (!agentProxy)
        return;
    // Both connections are replaced together, so that after a change of proxy the state and the
    // messages are followed on the same one.
    QObject::disconnect(_agentStateSubscription);
    QObject::disconnect(_messagesChangedSubscription);
    _agentStateSubscription = connect(agentProxy.data(), &agent::CachedAgentProxy::onStateChanged, this,
                                      &ChatControllerBase::_onAgentState);
    _messagesChangedSubscription = connect(agentProxy.data(), &agent::CachedAgentProxy::onMessagesChanged, this,
                                           [this] { loadMessagesDebounced(); });
}

// Takes the proxy's snapshot over whole, but notes the previous status first because the idle case
// depends on the change. Streaming followed by idle closes the live reply and reloads; a second
// idle, or idle as the first state seen, closes it without a reload.
void ChatControllerBase::_onAgentState(const agent::AgentStateSnapshot &snapshot)
{
    const std::optional<agent::AgentStatus> before = agentStateSnapshot
                                                         ? std::optional<agent::AgentStatus>(agentStateSnapshot->status)
                                                         : std::nullopt;
    agentStateSnapshot = snapshot;
    // Retrying without progress has nothing to write on the message, so it falls through to the
    // plain reload at the end.
    if (snapshot.status == agent::AgentStatus::retrying && snapshot.retryProgress)
        _applyRetryProgressToMessage(snapshot.currentProcessingMessageId, *snapshot.retryProgress);
    if (snapshot.status == agent::AgentStatus::idle) {
        _closeLiveReply();
        if (!before || *before == agent::AgentStatus::idle)
            return;
        loadMessagesDebounced();
        return;
    }
    // The status does not tell here whether a permission or a confirmation is pending, so both are
    // looked for. They run detached, and the reload below does not wait for them.
    if (snapshot.status == agent::AgentStatus::waitingPermission) {
        _startDetached(_tryInjectPendingPermissionRequest());
        _startDetached(_tryInjectPendingConfirmRequest());
    }
    loadMessagesDebounced();
}

void ChatControllerBase::subscribeDeviceAgentEvents(AIDeviceClient *client)
{
    // Disconnecting comes before the null check, so a call with no client just ends the
    // subscription.
    QObject::disconnect(_agentEventSubscription);
    if (!client)
        return;
    _agentEventSubscription = connect(client, &AIDeviceClient::agentEvent, this,
                                      &ChatControllerBase::_onDeviceAgentEvent);
    // A page that opens on a running reply shows all it has streamed so far;
    // the pieces after this come through the subscription.
    _resumeLiveReply(client->streamedReplyOf(employeeId));
}

void ChatControllerBase::_onDeviceAgentEvent(const agent::AgentEvent &event)
{
    // Answers are handled ahead of the employee filter and are matched by request id alone, so an
    // answer event needs no employeeId to be recorded.
    if (event.type == AgentEventType::toolPermissionResponse || event.type == AgentEventType::confirmResponse) {
        const bool permission = event.type == AgentEventType::toolPermissionResponse;
        const auto requestId = loose::stringValue(loose::member(event.data, "requestId"));
        // The two answer types differ only in the field that holds the answer and in the map that
        // keeps it. A permission event with requestId "r1" and decision "allow" puts "allow" under
        // "r1" in permissionDecisions.
        const auto answer = loose::stringValue(loose::member(event.data, permission ? "decision" : "selectedOption"));
        if (!requestId)
            return;
        // A response with an id but no answer changes nothing and causes no reload.
        if (answer) {
            (permission ? permissionDecisions : confirmDecisions).insert(*requestId, *answer);
            loadMessagesDebounced();
        }
        return;
    }
    // An event that names no employee is dropped as well, since nothing ties it to this chat.
    if (event.employeeId && *event.employeeId == employeeId)
        handleAgentEvent(event);
}

// Sends each event type to its handler and then, where stored messages may have changed, asks for
// a debounced reload. The handler runs first, so the state it writes is in place when the reload
// is requested. Types that need no action here are listed by name at the end.
void ChatControllerBase::handleAgentEvent(const agent::AgentEvent &event)
{
    switch (event.type) {
    case AgentEventType::agentStatusChanged:
        _handleAgentStatusChanged(event);
        updatePermissionRequest();
        loadMessagesDebounced(true);
        return;
    case AgentEventType::messageStatusChanged:
        _handleMessageStatusChanged(event);
        loadMessagesDebounced(true);
        return;
    case AgentEventType::toolCallStart:
    case AgentEventType::toolCallResult:
        // The round's text went into the store with its calls.
        _closeLiveReply();
        // A start and a result both change which calls are running, so the set is read again
        // instead of being edited from the event.
        updateCallingToolIds();
        loadMessagesDebounced(true);
        return;
    case AgentEventType::streamDelta:
        // A piece without content counts as empty text. No reload is asked for, because the store
        // does not hold this reply until its round ends.
        _onStreamDelta(loose::stringValue(loose::member(event.data, "content")).value_or(QString()));
        return;
    case AgentEventType::toolPermissionResponse:
    // This does not loop: _onDeviceAgentEvent returns from its own branch for these two types
    // before it could call back here. It lets a caller that enters through this method have
    // answers recorded too.
    case AgentEventType::confirmResponse: _onDeviceAgentEvent(event); return;
    case AgentEventType::sessionCleared: _handleRemoteSessionCleared(event); return;
    case AgentEventType::sessionSummaryChanged: loadMessagesDebounced(true); return;
    case AgentEventType::tokenUsageUpdated: _handleTokenUsageUpdated(event); return;
    case AgentEventType::llmRetrying: _handleLlmRetrying(event); return;
    case AgentEventType::messageReadStatusChanged:
    case AgentEventType::toolPermissionRequest:
    case AgentEventType::confirmRequest:
    case AgentEventType::messageStarted:
    case AgentEventType::thinkingDelta:
    case AgentEventType::todoTopicChanged:
    case AgentEventType::todoTaskItemChanged:
    case AgentEventType::specChanged:
    case AgentEventType::configChanged:
    case AgentEventType::unknown: return;
    }
}

// ---- event handlers ----

std::optional<agent::AgentStateSnapshot> ChatControllerBase::_stateSnapshotFromEventData(const Json &data)
{
    // Without a status the payload is no snapshot, and the caller keeps the state it has. The text
    // is also kept for the fallback below.
    const auto status = loose::stringValue(loose::member(data, "status"));
    if (!status)
        return std::nullopt;
    // The strict reading is tried first. If it throws, the snapshot is put together field by
    // field, so that one malformed field does not cost the status change.
    try {
        return agent::AgentStateSnapshot::fromMap(data.is_object() ? data : Json::object());
    } catch (const std::exception &) {
        agent::AgentStateSnapshot s;
        s.status = agent::agentStatusFromString(*status);
        s.currentProcessingMessageId = loose::stringValue(loose::member(data, "currentProcessingMessageId"));
        s.queuedMessageIds = loose::stringList(loose::member(data, "queuedMessageIds"));
        // A missing length is taken from the list: two queued ids and no queueLength give 2.
        s.queueLength = loose::intValue(loose::member(data, "queueLength")).value_or(int(s.queuedMessageIds.size()));
        s.isStreaming = loose::boolValue(loose::member(data, "isStreaming"));
        s.retryProgress = _retryProgressFromEventData(data);
        return s;
    }
}

// Accepts two shapes: a nested retryProgress object, which wins, or the same facts laid flat in
// the payload. Flat data such as attempt 2 with errors "timeout" and "busy" gives attempt 2,
// maxRetries 0, error "busy" and both errors in the list.
std::optional<agent::AgentRetryProgress> ChatControllerBase::_retryProgressFromEventData(const Json &data)
{
    if (auto progress = loose::retryProgressFromValue(loose::member(data, "retryProgress")))
        return progress;
    const QStringList errors = loose::stringList(loose::member(data, "errors"));
    std::optional<QString> error = loose::stringValue(loose::member(data, "error"));
    // The list runs from oldest to newest, so its last entry stands in for a missing single error.
    if (!error && !errors.isEmpty())
        error = errors.last();
    const auto attempt = loose::intValue(loose::member(data, "attempt"));
    const auto maxRetries = loose::intValue(loose::member(data, "maxRetries"));
    const auto delayMs = loose::intValue(loose::member(data, "delayMs"));
    const bool overflow = loose::boolValue(loose::member(data, "contextOverflow"));
    const bool compressed = loose::boolValue(loose::member(data, "contextCompressed"));
    // Ordinary status events pass through here too. With none of these fields present there is no
    // retry to report, and returning an empty progress would make callers write retry data on the
    // message. A nextRetryAt alone does not count.
    if (!attempt && !maxRetries && !error && errors.isEmpty() && !delayMs && !overflow && !compressed)
        return std::nullopt;
    agent::AgentRetryProgress p;
    p.attempt = attempt.value_or(0);
    p.maxRetries = maxRetries.value_or(0);
    p.error = error;
    // The reverse of the step above: a single error without a list becomes a list of one, so
    // readers of either field find it.
    p.errors = errors.isEmpty() && error ? QStringList{*error} : errors;
    p.delayMs = delayMs;
    p.nextRetryAt = loose::dateTimeValue(loose::member(data, "nextRetryAt"));
    p.contextOverflow = overflow;
    p.contextCompressed = compressed;
    p.updatedAt = base::DateTime::now();
    return p;
}

void ChatControllerBase::_handleAgentStatusChanged(const agent::AgentEvent &event)
{
    const auto snapshot = _stateSnapshotFromEventData(event.data);
    if (!snapshot)
        return;
    // The event's snapshot replaces the old one whole; nothing is carried over from the earlier
    // state, unlike in _setRetryingAgentState and _onNotification.
    agentStateSnapshot = snapshot;
    if (snapshot->status == agent::AgentStatus::idle)
        _closeLiveReply();
    // When the snapshot names a message, updateMessageStatus schedules the repaint itself, so only
    // the other branch asks for one here.
    if (snapshot->status == agent::AgentStatus::retrying && snapshot->retryProgress)
        _applyRetryProgressToMessage(snapshot->currentProcessingMessageId, *snapshot->retryProgress);
    else
        scheduleUpdateView();
}

// Needs both an id and a known status, otherwise the event is ignored. The message is updated
// first; then the status decides about the live reply: retrying drops it, processing and queued
// leave it open, and the rest, such as completed or failed, close it.
void ChatControllerBase::_handleMessageStatusChanged(const agent::AgentEvent &event)
{
    const auto id = loose::stringValue(loose::member(event.data, "messageId"));
    const auto status = messageProcessingStatusFromString(loose::stringValue(loose::member(event.data, "status")));
    if (!id || !status)
        return;
    const auto progress = _retryProgressFromEventData(event.data);
    std::optional<QString> error = loose::stringValue(loose::member(event.data, "error"));
    // An event may carry its error only inside the retry data, so the last error there is used
    // when the field itself is missing.
    if (!error)
        error = loose::lastRetryError(progress);
    updateMessageStatus(*id, *status, error, progress);
    if (*status == MessageProcessingStatus::retrying) {
        // The round streams again from its start.
        _dropLiveReply();
        if (progress)
            _setRetryingAgentState(*id, *progress);
    } else if (*status != MessageProcessingStatus::processing && *status != MessageProcessingStatus::queued) {
        _closeLiveReply();
    }
}

// Changes the shown message in place so the new status is visible before a reload. An id that is
// not among the messages changes nothing but still schedules a repaint. A null error or progress
// means "not told" and leaves the earlier value alone.
void ChatControllerBase::updateMessageStatus(const QString &messageId, MessageProcessingStatus status,
                                             const std::optional<QString> &error,
                                             const std::optional<agent::AgentRetryProgress> &progress)
{
    const auto it = std::find_if(messages.begin(), messages.end(),
                                 [&](const ChatMessage &m) { return m.id == messageId; });
    if (it != messages.end()) {
        it->processingStatus = status;
        if (error)
            it->processingError = error;
        if (progress) {
            // Starts from the metadata already there, so keys unrelated to retrying survive;
            // metadata that is missing or not an object is replaced by a fresh object.
            Json meta = it->metadata && it->metadata->is_object() ? *it->metadata : Json::object();
            meta["retryProgress"] = progress->toMap();
            if (!progress->errors.isEmpty()) {
                Json list = Json::array();
                for (const QString &e : progress->errors)
                    list.push_back(base::toStd(e));
                meta["errors"] = list;
            }
            // The two context flags are only ever raised here. A later progress without them does
            // not take them back.
            if (progress->contextOverflow)
                meta["contextOverflow"] = true;
            if (progress->contextCompressed)
                meta["contextCompressed"] = true;
            it->metadata = std::move(meta);
            it->retryCount = progress->attempt;
            // Zero stands for a limit the event did not give, so a known limit is kept: with 5
            // stored, an event carrying only attempt 3 leaves 3 of 5.
            if (progress->maxRetries > 0)
                it->maxRetryCount = progress->maxRetries;
        }
    }
    scheduleUpdateView();
}

// Drops the partial reply even when the event carries no readable progress, as the text will come
// again either way. With progress, both the agent's state and the message under way are set to
// retrying.
void ChatControllerBase::_handleLlmRetrying(const agent::AgentEvent &event)
{
    // The round streams again from its start.
    _dropLiveReply();
    const auto progress = _retryProgressFromEventData(event.data);
    if (!progress)
        return;
    std::optional<QString> id = loose::stringValue(loose::member(event.data, "messageId"));
    // The event may leave out the message; the one being processed is then meant.
    if (!id)
        id = currentProcessingMessageId();
    _setRetryingAgentState(id, *progress);
    _applyRetryProgressToMessage(id, *progress);
}

void ChatControllerBase::_setRetryingAgentState(const std::optional<QString> &messageId,
                                                const agent::AgentRetryProgress &progress)
{
    // The old state is read before it is replaced, because the queue and, without an id, the
    // current message are carried over from it.
    const auto old = stateSnapshot();
    agent::AgentStateSnapshot s;
    s.status = agent::AgentStatus::retrying;
    s.currentProcessingMessageId = messageId ? messageId : (old ? old->currentProcessingMessageId : std::nullopt);
    s.queuedMessageIds = old ? old->queuedMessageIds : QStringList();
    s.queueLength = old ? old->queueLength : 0;
    s.isStreaming = false;
    s.retryProgress = progress;
    agentStateSnapshot = s;
    scheduleUpdateView();
}

void ChatControllerBase::_applyRetryProgressToMessage(const std::optional<QString> &messageId,
                                                      const agent::AgentRetryProgress &progress)
{
    if (messageId)
        updateMessageStatus(*messageId, MessageProcessingStatus::retrying, loose::lastRetryError(progress), progress);
}

void ChatControllerBase::_handleTokenUsageUpdated(const agent::AgentEvent &event)
{
    // The session's and the message's usage are independent: either can be missing, and what is
    // missing keeps its last value. Message usage also needs the id it is stored under.
    const Json &session = loose::member(event.data, "sessionUsage");
    if (session.is_object())
        sessionUsage = agent::TokenUsageRecord::fromMap(session);
    const Json &message = loose::member(event.data, "messageUsage");
    const auto id = loose::stringValue(loose::member(event.data, "messageId"));
    if (message.is_object() && id) {
        _messageTokenUsage.insert(*id, agent::TokenUsageRecord::fromMap(message));
        // Views notice changed usage by this number, so it must move with every write to the
        // table.
        ++_tokenUsageRevision;
    }
    scheduleUpdateView();
}

void ChatControllerBase::_handleRemoteSessionCleared(const agent::AgentEvent &event)
{
    AILogger::info(QStringLiteral("【会话清空-跨设备】收到远端清空事件"),
                   Json{{"employeeId", base::toStd(employeeId)},
                        {"fromDeviceId", event.fromDeviceId ? Json(base::toStd(*event.fromDeviceId)) : Json()}});
    // A reload queued before the clearing is cancelled first, so it does not run against the state
    // reset next.
    _cancelQueuedMessageReload();
    _resetChatState();
    updateView();
    QPointer<ChatControllerBase> self(this);
    // The chat is painted empty at once and read again 500 ms later. The timer and the load can
    // both outlive the controller, hence the guarded pointer.
    _reloadTimer = _timers.startSingleShot(kRemoteClearReloadMs, [self] {
        if (!self)
            return;
        self->_reloadTimer = 0;
        // The pointer is passed as a parameter, not captured: a coroutine keeps its parameters in
        // its own frame, while a lambda's captures go with the lambda object, which is gone once
        // this statement ends.
        self->_startDetached([](QPointer<ChatControllerBase> c) -> QCoro::Task<void> {
            co_await c->loadMessages();
            // The controller may have been destroyed while the load was suspended, so it is
            // checked again.
            if (c)
                c->updateView();
        }(self));
    });
    toast(QStringLiteral("会话已被其他设备清空"));
}

void ChatControllerBase::subscribeNotificationHubEvents(AIDeviceClient *client)
{
    // Cancelled before the hub is looked up, so a null client or one without a hub leaves the chat
    // unsubscribed.
    _notificationHubSubscription.cancel();
    agent::AgentNotificationHub *hub = client ? client->notificationHub() : nullptr;
    if (!hub)
        return;
    QPointer<ChatControllerBase> self(this);
    _notificationHubSubscription = hub->subscribe(
        [self](const agent::AgentNotificationEvent &event) {
        if (self)
            self->_onNotification(event);
        },
        employeeId);
}

void ChatControllerBase::_onNotification(const agent::AgentNotificationEvent &event)
{
    if (std::holds_alternative<agent::AgentPermissionPendingEvent>(event)) {
        _startDetached(_tryInjectPendingPermissionRequest());
    } else if (std::holds_alternative<agent::AgentConfirmPendingEvent>(event)) {
        _startDetached(_tryInjectPendingConfirmRequest());
    } else if (const auto *resolved = std::get_if<agent::AgentPermissionResolvedEvent>(&event)) {
        // This branch takes only the request id from the event, so "resolved" is stored as the
        // answer. Inserting replaces whatever was recorded under that id.
        permissionDecisions.insert(resolved->requestId, QStringLiteral("resolved"));
        loadMessagesDebounced();
    } else if (const auto *resolved = std::get_if<agent::AgentConfirmResolvedEvent>(&event)) {
        confirmDecisions.insert(resolved->requestId, QStringLiteral("resolved"));
        loadMessagesDebounced();
    } else if (const auto *status = std::get_if<agent::AgentStatusNotifyEvent>(&event)) {
        // The notice is used for its status alone, so the message under way and the queue come
        // from the old state. Streaming is derived from the status, and the old retry progress is
        // kept only while the status is still retrying.
        const auto old = stateSnapshot();
        agent::AgentStateSnapshot s;
        s.status = agent::agentStatusFromString(status->status);
        s.currentProcessingMessageId = old ? old->currentProcessingMessageId : std::nullopt;
        s.queuedMessageIds = old ? old->queuedMessageIds : QStringList();
        s.queueLength = old ? old->queueLength : 0;
        s.isStreaming = s.status == agent::AgentStatus::streaming;
        if (s.status == agent::AgentStatus::retrying && old)
            s.retryProgress = old->retryProgress;
        agentStateSnapshot = s;
        // While the session is being cleared only a repaint is asked for, so that this notice does
        // not start a reading of the messages in the middle of it.
        if (_isClearingSession)
            scheduleUpdateView();
        else
            loadMessagesDebounced(true);
    }
}

void ChatControllerBase::subscribeMessageArrival(AIDeviceClient *client)
{
    _messageArrivalSubscription.cancel();
    agent::AgentNotificationHub *hub = client ? client->notificationHub() : nullptr;
    if (!hub)
        return;
    QPointer<ChatControllerBase> self(this);
    QPointer<AIDeviceClient> guardClient(client);
    _messageArrivalSubscription = hub->subscribeMessages(
        [self, guardClient](const agent::AgentNotificationEvent &event) {
        const auto *arrived = std::get_if<agent::AgentMessageArrivedEvent>(&event);
        // This subscription is made without an employee id, so arrivals for other employees are
        // sorted out here.
        if (!self || !arrived || arrived->employeeId != self->employeeId)
            return;
        // Marking as read happens even while the session is being cleared; only the reload below
        // is held back.
        if (guardClient)
            self->_startDetached(guardClient->markAllMessagesAsRead(
                self->employeeId, self->employee ? self->employee->currentDeviceId : std::nullopt));
        if (!self->_isClearingSession)
            self->loadMessagesDebounced(true);
    });
}

void ChatControllerBase::subscribeEmployeeOnlineState()
{
    QObject::disconnect(_employeeOnlineSubscription);
    AIDeviceClient *client = spaceClient();
    // An employee on this device is reachable by definition. For a remote one the client is asked
    // only while no state is known, so a state set earlier, such as reconnecting, is not
    // overwritten.
    if (runsOnThisDevice()) {
        employeeConnectionState = ConnectionState::connected;
    } else if (!employeeConnectionState && client) {
        if (const auto online = client->isEmployeeOnline(employeeId))
            employeeConnectionState = *online ? ConnectionState::connected : ConnectionState::disconnected;
    }
    if (!client)
        return;
    _employeeOnlineSubscription = connect(client, &AIDeviceClient::employeeOnlineChanged, this,
                                          [this](const QString &id, bool online) {
        if (id != employeeId)
            return;
        // Out of reach because the link itself is coming back: the chat keeps saying so.
        if (!online && employeeConnectionState == ConnectionState::reconnecting)
            return;
        const ConnectionState state = online ? ConnectionState::connected : ConnectionState::disconnected;
        if (employeeConnectionState != state) {
            employeeConnectionState = state;
            updateView();
        }
    });
}

void ChatControllerBase::subscribeDeviceConnectionState(AIDeviceClient *client)
{
    QObject::disconnect(_connectionStateSubscription);
    if (!client)
        return;
    QPointer<AIDeviceClient> guardClient(client);
    // Shared by the signal and the direct call below, so both apply the same rules. Connecting and
    // reconnecting are both shown as reconnecting, and an employee on this device, or one without
    // a device, is left alone.
    const auto follow = [this, guardClient](ConnectionState state) {
        const bool remote = employee && employee->currentDeviceId && !employee->currentDeviceId->isEmpty()
                            && *employee->currentDeviceId != localDeviceId();
        if (!remote)
            return;
        // While the link is down and trying again the employee is out of reach
        // by that alone: the header reads 连接中 until the link is back or gives up.
        const bool comingBack = state == ConnectionState::connecting || state == ConnectionState::reconnecting;
        if (state == ConnectionState::disconnected || comingBack) {
            const ConnectionState shown = comingBack ? ConnectionState::reconnecting : ConnectionState::disconnected;
            if (employeeConnectionState != shown) {
                employeeConnectionState = shown;
                updateView();
            }
        } else if (state == ConnectionState::connected && guardClient) {
            // A restored link does not mean that the employee's device is online, so that is asked
            // for instead of assuming connected.
            _probeEmployeeOnlineState(guardClient);
        }
    };
    // A chat opened while the link is coming back says so at once.
    if (const ConnectionState now = client->connectionState();
        now == ConnectionState::connecting || now == ConnectionState::reconnecting)
        follow(now);
    _connectionStateSubscription = connect(client, &AIDeviceClient::connectionStateChanged, this, follow);
}

void ChatControllerBase::_probeEmployeeOnlineState(AIDeviceClient *client)
{
    const auto online = client->isEmployeeOnline(employeeId);
    // No answer means not known yet: the state shown stays until employeeOnlineChanged reports
    // one.
    if (!online)
        return;
    const ConnectionState state = *online ? ConnectionState::connected : ConnectionState::disconnected;
    if (employeeConnectionState != state) {
        employeeConnectionState = state;
        updateView();
    }
}

// Uses the proxy's cached ids when there are some. An empty cache may merely be out of date, so
// the old set stays until the asynchronous answer comes, and that answer can also empty it.
void ChatControllerBase::updateCallingToolIds()
{
    if (!agentProxy)
        return;
    const QStringList cached = agentProxy->getCallingToolIds();
    if (!cached.isEmpty()) {
        callingToolIds = QSet<QString>(cached.begin(), cached.end());
        scheduleUpdateView();
        return;
    }
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    _startDetached([](QPointer<ChatControllerBase> c, QPointer<agent::CachedAgentProxy> p) -> QCoro::Task<void> {
        try {
            const QStringList ids = co_await p->getCallingToolIdsAsync();
            if (!c)
                co_return;
            const QSet<QString> set(ids.begin(), ids.end());
            // Repaints only on a real change; comparing sets ignores the order of the ids and
            // repeated ones.
            if (set != c->callingToolIds) {
                c->callingToolIds = set;
                c->scheduleUpdateView();
            }
        } catch (const std::exception &) {
            // The next tool event asks again.
        }
    }(self, proxy));
}

} // namespace tavrio
