/*
 * Carries out what the user does in an open chat (send, stop, clear, revoke, resend, delete) and
 * re-initialises the controller when the employee moves to another device. Requests go through the
 * agent proxy, and the message list is then refreshed by reloading it. The controller can be
 * destroyed while a coroutine is suspended, so code that touches members after an await must first
 * test a QPointer taken before it. A local QPointer likewise keeps an action on the proxy it began
 * with, even if agentProxy is replaced meanwhile.
 */
#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/clock.h"

namespace tavrio {

namespace {

using base::Json;

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

Json fileCounts(const QList<ChatMessage> &messages)
{
    const auto files = std::count_if(messages.begin(), messages.end(),
                                     [](const ChatMessage &m) { return m.type == ChatMessageType::file; });
    return Json{{"fileMessageCount", files}, {"totalMessages", messages.size()}};
}

} // namespace

// Failures are logged and shown as a toast, not rethrown, so a caller that awaits this sees normal
// completion whether or not the message went out.
QCoro::Task<void> ChatControllerBase::sendMessage(QString text)
{
    QPointer<ChatControllerBase> self(this);
    // Only the test is trimmed: a text of blanks is dropped, while " hi " goes out with its
    // spaces.
    if (text.trimmed().isEmpty())
        co_return;
    try {
        inputText.clear();
        onComposerCleared();
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        if (!proxy)
            co_return;
        agent::MessageInput input;
        input.content = text;
        input.type = QStringLiteral("text");
        input.metadata = Json{{"sessionId", base::toStd(sessionId)}};
        // The inner try keeps a failed request apart from a failed reload: this one gets its own
        // message and still asks for a reload, the outer one covers the rest.
        try {
            co_await proxy->sendMessage(input);
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            AILogger::error(QStringLiteral("消息发送到远程失败"), errorText(e));
            toast(QStringLiteral("消息发送失败: ") + errorText(e));
            loadMessagesDebounced();
            co_return;
        }
        if (!self)
            co_return;
        AILogger::info(QStringLiteral("[消息发送] base.sendMessage 调用 loadMessages 前，当前文件消息数"),
                       fileCounts(messages));
        co_await loadMessages();
        if (!self)
            co_return;
        AILogger::info(QStringLiteral("[消息发送] base.sendMessage 调用 loadMessages 后，文件消息数"), fileCounts(messages));
        scheduleUpdateView();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("发送消息失败"), errorText(e));
        toast(QStringLiteral("发送失败: ") + errorText(e));
    }
}

QCoro::Task<void> ChatControllerBase::streamMessage(QString text) { co_await sendMessage(std::move(text)); }

QCoro::Task<void> ChatControllerBase::stopStreaming()
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        co_await proxy->interrupt();
        if (self)
            _startDetached(_pollCallingToolIdsAfterInterrupt());
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("停止输出失败"), errorText(e));
    }
}

// Polls the proxy for tool calls still running after an interrupt, replacing callingToolIds with
// each answer, until the set is empty or kInterruptPollLimitMs has passed.
QCoro::Task<void> ChatControllerBase::_pollCallingToolIdsAfterInterrupt()
{
    QPointer<ChatControllerBase> self(this);
    const qint64 start = base::Clock::current().nowMs();
    // Evaluated again after the sleep below, during which the controller may have been destroyed
    // or the proxy dropped.
    while (self && self->agentProxy) {
        const qint64 elapsed = base::Clock::current().nowMs() - start;
        if (elapsed > kInterruptPollLimitMs) {
            Json remaining = Json::array();
            for (const QString &id : std::as_const(callingToolIds))
                remaining.push_back(base::toStd(id));
            // Integer division drops the fraction: 10500 ms is logged as 10s.
            AILogger::warning(QStringLiteral("中断后工具调用轮询超时"),
                              Json{{"elapsed", base::toStd(QString::number(elapsed / 1000) + u's')},
                                   {"remainingToolCalls", remaining}});
            callingToolIds.clear();
            loadMessagesDebounced(true);
            co_return;
        }
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        QStringList ids;
        try {
            ids = co_await proxy->proxy().getCallingToolIdsAsync();
        } catch (const std::exception &) {
            // Asked again on the next round.
        }
        if (!self)
            co_return;
        callingToolIds = QSet<QString>(ids.begin(), ids.end());
        scheduleUpdateView();
        if (callingToolIds.isEmpty())
            co_return;
        co_await _timers.sleep(kInterruptPollMs);
    }
}

QCoro::Task<void> ChatControllerBase::clearCurrentSession()
{
    QPointer<ChatControllerBase> self(this);
    // Stays true across the awaits below and is lowered at the end on success and on failure; the
    // early returns happen only when the controller itself is gone.
    _isClearingSession = true;
    try {
        // Cancelled first so that a reload or view update scheduled earlier does not run halfway
        // through the clearing.
        _cancelQueuedMessageReload();
        _cancelViewUpdateTimer();
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        if (proxy) {
            try {
                co_await proxy->interrupt();
            } catch (const std::exception &e) {
                AILogger::warning(QStringLiteral("清空会话时中断agent失败"), Json{{"error", e.what()}});
            }
            if (!self)
                co_return;
            if (proxy)
                co_await proxy->clearCurrentSession();
            if (!self)
                co_return;
        }
        if (QPointer<AIDeviceClient> client = spaceClient()) {
            // The lambda captures nothing: its arguments are copied into the coroutine frame,
            // whereas captures would vanish with the temporary lambda at the first suspension.
            _startDetached([](QPointer<AIDeviceClient> c, QString id) -> QCoro::Task<void> {
                try {
                    const auto record = co_await c->getEmployee(id);
                    if (c)
                        co_await c->markAllMessagesAsRead(id, record ? record->currentDeviceId : std::nullopt);
                } catch (const std::exception &e) {
                    AILogger::warning(QStringLiteral("清空未读状态失败"), Json{{"error", e.what()}});
                }
            }(client, employeeId));
        }
        // Local state goes only after the proxy's clear has returned; if that throws, the messages
        // on screen stay.
        _resetChatState();
        sessionUsage = agent::TokenUsageRecord();
        _messageTokenUsage.clear();
        ++_tokenUsageRevision;
        agentStateSnapshot.reset();
        updateView();
        co_await loadMessages();
        if (!self)
            co_return;
        updateView();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("清空会话失败"), errorText(e));
    }
    if (self)
        _isClearingSession = false;
}

// Without a proxy nothing is revoked, but the list is still reloaded. Errors end here in the log,
// unlike in deleteMessage, which passes them on.
QCoro::Task<void> ChatControllerBase::revokeMessage(QString messageId)
{
    QPointer<ChatControllerBase> self(this);
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = agentProxy)
            co_await proxy->revokeMessage(messageId);
        if (!self)
            co_return;
        co_await loadMessages();
        if (self)
            updateView();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("撤回消息失败"), errorText(e));
    }
}

// Revokes the message and then sends its content as a new one. It is taken by value because the
// list it came from can be replaced during the awaits.
QCoro::Task<void> ChatControllerBase::resendMessage(ChatMessage message)
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    // Looked up afresh on each use, since a pointer into the list could dangle once a reload
    // replaces the contents.
    const auto find = [this](const QString &id) -> ChatMessage * {
        for (ChatMessage &m : messages)
            if (m.id == id)
                return &m;
        return nullptr;
    };
    // An empty error clears an earlier one, while empty retries keep the count: the first call
    // sets it to 0, the one in the catch block leaves it as it is.
    const auto mark = [&](MessageProcessingStatus status, std::optional<QString> error, std::optional<int> retries) {
        if (ChatMessage *m = find(message.id)) {
            m->processingStatus = status;
            m->processingError = error;
            if (retries)
                m->retryCount = *retries;
        }
    };
    mark(MessageProcessingStatus::queued, std::nullopt, 0);
    updateView();
    try {
        co_await proxy->revokeMessage(message.id);
        if (!self)
            co_return;
        co_await sendMessage(message.content);
    } catch (const std::exception &e) {
        if (self) {
            mark(MessageProcessingStatus::exhausted, errorText(e), std::nullopt);
            updateView();
            AILogger::error(QStringLiteral("重新发送消息失败（重试已耗尽）"), errorText(e));
        }
        // Outside the check on self, so the caller learns of the failure even when the controller
        // is gone.
        throw;
    }
}

// Makes the same proxy call as revokeMessage, but reloads through the debounce and rethrows, so
// the caller must handle the failure.
QCoro::Task<void> ChatControllerBase::deleteMessage(QString messageId)
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        co_await proxy->revokeMessage(messageId);
        if (self)
            loadMessagesDebounced();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("删除消息失败"), errorText(e));
        throw;
    }
}

// ---- device switch ----

QCoro::Task<void> ChatControllerBase::onDeviceSwitched()
{
    QPointer<ChatControllerBase> self(this);
    AILogger::info(QStringLiteral("【设备切换】开始重初始化"));
    // Read before agentProxy is set to null below, because the old proxy is destroyed by this id
    // later.
    const std::optional<QString> oldDeviceId =
        agentProxy ? std::optional<QString>(agentProxy->deviceId()) : std::nullopt;
    // These subscriptions and timers are stopped before the state is cleared, so their handlers do
    // not write into the fresh state.
    _cancelSubscriptions();
    _cancelQueuedMessageReload();
    _cancelViewUpdateTimer();
    _resetChatState();
    agentStateSnapshot.reset();
    agentProxy = nullptr;
    try {
        QPointer<AIDeviceClient> client = deviceClient;
        if (client) {
            auto found = co_await client->getEmployee(employeeId);
            if (!self)
                co_return;
            if (found)
                employee = found;
        }
        if (client && oldDeviceId) {
            try {
                co_await client->destroyAgentProxy(employeeId, oldDeviceId, true);
            } catch (const std::exception &e) {
                AILogger::warning(QStringLiteral("【设备切换】销毁旧AgentProxy失败: ") + errorText(e));
            }
            if (!self)
                co_return;
        }
        if (client) {
            agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(
                employeeId, employee ? employee->currentDeviceId : std::nullopt, employee);
            if (!self)
                co_return;
            agentProxy = proxy;
        }
        _startDetached(modelSelectorController().refreshAgentProxy());
        _startDetached(projectSelectorController().refreshAgentProxy());
        if (agentProxy) {
            // An employee on this device counts as connected; for another device the state becomes
            // unknown, so the old device's state is not carried over.
            if (runsOnThisDevice())
                employeeConnectionState = ConnectionState::connected;
            else
                employeeConnectionState.reset();
        }
        subscribeAgentState();
        if (deviceClient) {
            subscribeDeviceAgentEvents(deviceClient);
            subscribeMessageArrival(deviceClient);
            subscribeNotificationHubEvents(deviceClient);
        }
        subscribeEmployeeOnlineState();
        subscribeDeviceConnectionState(deviceClient);
        co_await syncMessages();
        if (!self)
            co_return;
        co_await loadMessages();
        if (!self)
            co_return;
        updateCallingToolIds();
        updatePermissionRequest();
        updateView();
        AILogger::info(QStringLiteral("【设备切换】重初始化完成"),
                       Json{{"employeeId", base::toStd(employeeId)},
                            {"newDeviceId", employee && employee->currentDeviceId
                                                ? Json(base::toStd(*employee->currentDeviceId))
                                                : Json()}});
        _startDetached(syncProxyConfig());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(QStringLiteral("【设备切换】重初始化失败"), errorText(e));
        updateView();
    }
}

} // namespace tavrio
