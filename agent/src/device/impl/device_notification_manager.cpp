/*
 * Keeps an employee's unread counts, latest message and pending permission or confirm requests in
 * step between the database, the notification hub, the agent and the other devices on the LAN. A
 * change is written to the database first, then reported to the hub, then broadcast as a session
 * summary that is read back from the database. Two restore methods replay stored rows into the
 * hub. The methods are coroutines, so this object may be destroyed at a suspension point; they
 * hold a QPointer to it and test that before touching members again. Database failures are logged
 * here and do not reach the caller as exceptions.
 */
#include "agent/src/device/impl/device_notification_manager.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/message_store_service.h"

namespace agent {

namespace {

// Joins the two ids with a colon, so employee "e1" on device "d2" gives "e1:d2" and an empty
// device gives "e1:". clearLatestMessageCache relies on the employee id coming first.
QString cacheKey(const QString &employeeId, const QString &deviceId)
{
    return employeeId + u':' + deviceId;
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

DeviceNotificationManager::DeviceNotificationManager(DeviceServices services, AgentNotificationHub &hub, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId), _services(services), _hub(hub)
{
}

// Until an agent manager is set here, _notifyAgentReadStatus returns without doing anything; the
// rest of the class works without one.
void DeviceNotificationManager::setAgentManager(DeviceAgentManager *agents)
{
    _agents = agents;
}

// An absent topic keeps the present one, so this call can replace the topic but not remove it. The
// topic is stamped on each summary broadcast sent afterwards.
void DeviceNotificationManager::updateConfig(std::optional<QString> topic)
{
    if (topic)
        _topic = std::move(topic);
}

bool DeviceNotificationManager::_lanConnected() const
{
    return _lan && _lan->isConnected();
}

// Caches a message as the latest for this employee and device, and tells the hub only if the cache
// took it.
void DeviceNotificationManager::updateLatestMessageCache(const QString &employeeId, const QString &deviceId,
                                                         const AgentMessage &message)
{
    const QString key = cacheKey(employeeId, deviceId);
    const auto it = _latestMessageCache.find(key);
    // A cached entry gives way only to a strictly newer message, so with 1000 ms cached, another
    // message at 1000 ms is dropped and one at 1001 ms is taken. A "permission" message skips the
    // time test and replaces the entry whatever its time.
    if (it != _latestMessageCache.end() && message.type != QLatin1String("permission")
        && !(message.createdAt > it->second.createdAt))
        return;
    _latestMessageCache[key] = message;
    // An empty device id is passed to the hub as no device at all, while the cache key keeps it as
    // an empty part.
    const int unread = _hub.getUnreadCount(employeeId, deviceId.isEmpty() ? std::nullopt : std::optional(deviceId));
    _hub.onLatestMessageUpdated(employeeId, message, unread);
}

// Drops the employee's entries for every device. The hub is called once per dropped entry, so it
// hears nothing if none was cached.
void DeviceNotificationManager::clearLatestMessageCache(const QString &employeeId)
{
    // The colon belongs to the prefix: without it, clearing "e1" would also match the keys of
    // "e10".
    const QString prefix = employeeId + u':';
    // Keys are gathered first because erasing the current element would invalidate the iterator of
    // the range loop.
    std::vector<QString> keys;
    for (const auto &[key, message] : _latestMessageCache)
        if (key.startsWith(prefix))
            keys.push_back(key);
    for (const QString &key : keys) {
        _latestMessageCache.erase(key);
        _hub.onLatestMessageCleared(employeeId);
    }
}

// Returns a copy, or nothing if there is no entry. The match is on the exact pair: an empty device
// id finds only what was stored under an empty device id, not the newest over all devices.
std::optional<AgentMessage> DeviceNotificationManager::latestMessage(const QString &employeeId,
                                                                     const QString &deviceId) const
{
    const auto it = _latestMessageCache.find(cacheKey(employeeId, deviceId));
    if (it == _latestMessageCache.end())
        return std::nullopt;
    return it->second;
}

// Rebuilds a displayable message from a stored summary row. The type becomes "text", since none is
// taken from the row, and missing fields get defaults: role "assistant", sequence 0, empty id.
AgentMessage DeviceNotificationManager::summaryToAgentMessage(const SessionSummaryEntity &summary)
{
    AgentMessage message;
    message.id = summary.lastMsgId.value_or(QString());
    message.role = summary.lastMsgRole.value_or(QStringLiteral("assistant"));
    message.type = QStringLiteral("text");
    message.content = summary.lastMsgContent;
    // Without a stored time the message counts as created now, so in the cache it holds its place
    // against messages created before this moment, except "permission" ones.
    message.createdAt = summary.lastMsgTime ? base::DateTime::fromMs(*summary.lastMsgTime) : base::DateTime::now();
    message.metadata = base::Json{{"seq", summary.lastMsgSeq.value_or(0)}, {"deviceId", base::toStd(summary.deviceId)}};
    return message;
}

// No open session is remembered here; opening one simply marks its messages as read.
QCoro::Task<void> DeviceNotificationManager::setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId)
{
    co_await markAllMessagesAsRead(std::move(employeeId), std::move(deviceId));
}

// Marks a conversation read in the database, the hub, on the LAN and at the agent, in that order.
// Without a source device, the database call uses this device's id, while the hub still receives
// the empty optional. The arguments are taken by value because they must live in the coroutine
// frame across suspensions.
QCoro::Task<void> DeviceNotificationManager::markAllMessagesAsRead(QString employeeId,
                                                                   std::optional<QString> fromDeviceId)
{
    QPointer<DeviceNotificationManager> self(this);
    try {
        co_await _services.messages.markAsReadInDb(fromDeviceId.value_or(_deviceId),
                                                                                employeeId);
    } catch (const std::exception &e) {
        // A failed database write does not stop the method: the hub, the LAN and the agent are
        // still told below.
        if (self)
            _log.debug(QStringLiteral("markAllMessagesAsRead failed: ") + errorText(e));
    }
    if (!self)
        co_return;
    _hub.markAllAsRead(employeeId, fromDeviceId);
    co_await _broadcastReadStatus(employeeId, fromDeviceId);
    if (!self)
        co_return;
    // Started but not awaited, so the caller's task can finish before the agent has been told. The
    // called coroutine handles its own errors.
    _notifyAgentReadStatus(employeeId, fromDeviceId);
}

// Sends the summary as it stands after the read, so it must run after the database update. Nothing
// is sent if the summary cannot be loaded; if none exists, the message goes out with a null
// summary.
QCoro::Task<void> DeviceNotificationManager::_broadcastReadStatus(QString employeeId, std::optional<QString> fromDeviceId)
{
    if (!_lanConnected())
        co_return;
    QPointer<DeviceNotificationManager> self(this);
    std::optional<SessionSummaryEntity> summary;
    try {
        summary = co_await _services.messages.getLatestMessageSummary(
            fromDeviceId.value_or(_deviceId), employeeId);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("broadcastReadStatus failed: ") + errorText(e));
        co_return;
    }
    // Checked again because the link may have dropped, or this object gone, while the summary was
    // loading.
    if (!self || !_lanConnected())
        co_return;
    LanMessage message = LanMessage::make(LanMessageType::agentSessionSummaryChanged);
    message.fromId = _deviceId;
    message.topic = _topic;
    // fromDeviceId stays null when the caller gave none, although the summary was then looked up
    // under this device's id. readerDeviceId names the device where the reading took place.
    base::Json content{{"employeeId", base::toStd(employeeId)},
                       {"fromDeviceId", fromDeviceId ? base::Json(base::toStd(*fromDeviceId)) : base::Json()},
                       {"readerDeviceId", base::toStd(_deviceId)},
                       {"summary", summary ? summary->toMap() : base::Json()}};
    message.content = QString::fromStdString(content.dump());
    co_await _lan->sendLanMessage(std::move(message));
}

QCoro::Task<void> DeviceNotificationManager::_notifyAgentReadStatus(QString employeeId,
                                                                    std::optional<QString> fromDeviceId)
{
    if (!_agents)
        co_return;
    QPointer<DeviceNotificationManager> self(this);
    // An agent running here takes precedence and is told with this device's id, whatever
    // fromDeviceId says. Only without a local agent is the proxy asked, and it receives
    // fromDeviceId, or this device's id if that is absent.
    if (AgentImpl *agent = _agents->getLocalAgent(employeeId)) {
        QPointer<AgentImpl> guard(agent);
        try {
            co_await agent->readState().markMessagesAsRead(_deviceId, employeeId);
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("notifyAgentReadStatus failed: ") + errorText(e));
        }
        co_return;
    }
    if (CachedAgentProxy *proxy = _agents->getAgentProxy(employeeId)) {
        try {
            co_await proxy->proxy().markAllMessagesAsRead(fromDeviceId.value_or(_deviceId));
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("notifyRemoteAgentReadStatus failed: ") + errorText(e));
        }
    }
}

// Returns the unread count queried after marking, or -1 on failure, so callers must test for a
// negative value before using it as a count. Neither the hub nor other devices are told.
QCoro::Task<int> DeviceNotificationManager::markMessagesAsReadInDb(QString employeeId, QString deviceId)
{
    QPointer<DeviceNotificationManager> self(this);
    // Bound before the first suspension, so the second store call needs no member of this object.
    MessageStoreServiceImpl &store = _services.messages;
    try {
        co_await store.markAsReadInDb(deviceId, employeeId);
        const qint64 count = co_await store.getUnreadCount(deviceId, employeeId);
        co_return int(count);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("markMessagesAsReadInDb failed: ") + errorText(e));
        co_return -1;
    }
}

QCoro::Task<void> DeviceNotificationManager::onPermissionRequested(QString employeeId, QString deviceId, QString requestJson)
{
    return _pending(Pending::permissionRequested, std::move(employeeId), std::move(deviceId), std::move(requestJson));
}

QCoro::Task<void> DeviceNotificationManager::onPermissionResponded(QString employeeId, QString deviceId, QString requestId)
{
    return _pending(Pending::permissionResponded, std::move(employeeId), std::move(deviceId), std::move(requestId));
}

QCoro::Task<void> DeviceNotificationManager::onConfirmRequested(QString employeeId, QString deviceId, QString requestJson)
{
    return _pending(Pending::confirmRequested, std::move(employeeId), std::move(deviceId), std::move(requestJson));
}

QCoro::Task<void> DeviceNotificationManager::onConfirmResponded(QString employeeId, QString deviceId, QString requestId)
{
    return _pending(Pending::confirmResponded, std::move(employeeId), std::move(deviceId), std::move(requestId));
}

// Shared path of the four permission and confirm handlers. The value is the request JSON for the
// two requested kinds and the request id for the two responded kinds. The hub is told only after
// the database write succeeds; a failure is logged and ends the call with neither hub call nor
// broadcast.
QCoro::Task<void> DeviceNotificationManager::_pending(Pending kind, QString employeeId, QString deviceId, QString value)
{
    QPointer<DeviceNotificationManager> self(this);
    // Created before the lock is awaited, so the write below can proceed without reading this
    // object, which may be gone by the time the lock is granted.
    const SessionSummaryStore store(_services.database);
    const char *failure = "";
    // Kept by the frame: the guard may outlive this manager.
    const std::shared_ptr<base::AsyncMutex> lock = _pendingLock;
    // Holds other pending changes back until this one has both written its row and told the hub,
    // so the two steps of different requests cannot interleave.
    auto guard = co_await lock->scopedLock();
    try {
        switch (kind) {
        case Pending::permissionRequested:
            // Set before the await so that the shared catch block can name the step that threw.
            failure = "onPermissionRequested failed";
            co_await store.setPendingPermission(employeeId, deviceId, value);
            if (!self)
                co_return;
            _hub.onPermissionPending(employeeId);
            _log.info(QStringLiteral("权限请求已持久化: employeeId=") + employeeId + QStringLiteral(", device=") + deviceId);
            break;
        case Pending::permissionResponded:
            failure = "onPermissionResponded failed";
            // The stored request is cleared by employee and device; the request id goes only to
            // the hub and the log.
            co_await store.clearPendingPermission(employeeId, deviceId);
            if (!self)
                co_return;
            _hub.onPermissionResolved(employeeId, value);
            _log.info(QStringLiteral("权限请求已清除: employeeId=") + employeeId + QStringLiteral(", requestId=") + value);
            break;
        case Pending::confirmRequested:
            failure = "onConfirmRequested failed";
            co_await store.setPendingConfirm(employeeId, deviceId, value);
            if (!self)
                co_return;
            _hub.onConfirmPending(employeeId);
            _log.info(QStringLiteral("确认请求已持久化: employeeId=") + employeeId + QStringLiteral(", device=") + deviceId);
            break;
        case Pending::confirmResponded:
            failure = "onConfirmResponded failed";
            co_await store.clearPendingConfirm(employeeId, deviceId);
            if (!self)
                co_return;
            _hub.onConfirmResolved(employeeId, value);
            _log.info(QStringLiteral("确认请求已清除: employeeId=") + employeeId + QStringLiteral(", requestId=") + value);
            break;
        }
    } catch (const std::exception &e) {
        if (self)
            _log.error(QString::fromLatin1(failure), errorText(e));
        co_return;
    }
    // Released before the broadcast, so a slow read or send does not hold up the next request.
    guard.unlock();
    // Not awaited. This object is known to be alive here, since each case tested it after its last
    // suspension.
    _broadcastSessionSummaryWithPending(employeeId, deviceId);
}

// Reads the row afresh instead of using the value just written, so the broadcast carries whatever
// is stored at that moment, possibly including a later change. Unlike the read broadcast, its
// content has no readerDeviceId.
QCoro::Task<void> DeviceNotificationManager::_broadcastSessionSummaryWithPending(QString employeeId, QString deviceId)
{
    if (!_lanConnected())
        co_return;
    QPointer<DeviceNotificationManager> self(this);
    std::optional<SessionSummaryEntity> summary;
    try {
        summary = co_await SessionSummaryStore(_services.database).getSummary(employeeId, deviceId);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("broadcastSessionSummaryWithPending failed: ") + errorText(e));
        co_return;
    }
    if (!self || !_lanConnected())
        co_return;
    LanMessage message = LanMessage::make(LanMessageType::agentSessionSummaryChanged);
    message.fromId = _deviceId;
    message.topic = _topic;
    base::Json content{{"employeeId", base::toStd(employeeId)},
                       {"fromDeviceId", base::toStd(deviceId)},
                       {"summary", summary ? summary->toMap() : base::Json()}};
    message.content = QString::fromStdString(content.dump());
    co_await _lan->sendLanMessage(std::move(message));
}

// Replays this device's stored summaries into the hub and the latest-message cache, then starts
// restoring pending requests. If loading fails, the pending requests are not restored either.
QCoro::Task<void> DeviceNotificationManager::restoreUnreadStatus()
{
    QPointer<DeviceNotificationManager> self(this);
    try {
        const QList<SessionSummaryEntity> summaries =
            co_await SessionSummaryStore(_services.database).getAllSummaries(_deviceId);
        if (!self)
            co_return;
        for (const SessionSummaryEntity &summary : summaries) {
            if (summary.unreadCount > 0)
                _hub.restoreUnreadCount(int(summary.unreadCount), summary.employeeId,
                                        summary.deviceId.isEmpty() ? std::nullopt : std::optional(summary.deviceId));
            // A row without a message id has no latest message to show, yet its unread count has
            // still been restored above.
            if (summary.lastMsgId && !summary.lastMsgId->isEmpty()) {
                const AgentMessage message = summaryToAgentMessage(summary);
                // Written straight into the cache, without the time comparison of
                // updateLatestMessageCache, and the hub gets the count from the row.
                _latestMessageCache[cacheKey(summary.employeeId, summary.deviceId)] = message;
                _hub.onLatestMessageUpdated(summary.employeeId, message, int(summary.unreadCount));
            }
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("restoreUnreadStatus failed: ") + errorText(e));
        co_return;
    }
    restorePendingRequests();
}

// Raises stored requests again in the hub without writing to the database or broadcasting. The
// query takes no device id, unlike the one in restoreUnreadStatus.
QCoro::Task<void> DeviceNotificationManager::restorePendingRequests()
{
    QPointer<DeviceNotificationManager> self(this);
    try {
        const QList<SessionSummaryEntity> summaries =
            co_await SessionSummaryStore(_services.database).getPendingSummaries();
        if (!self)
            co_return;
        for (const SessionSummaryEntity &summary : summaries) {
            if (summary.pendingPermission && !summary.pendingPermission->isEmpty()) {
                _hub.onPermissionPending(summary.employeeId);
                _log.debug(QStringLiteral("恢复权限请求: employeeId=") + summary.employeeId);
            }
            // Tested separately from the permission, so a row holding both requests raises both.
            if (summary.pendingConfirm && !summary.pendingConfirm->isEmpty()) {
                _hub.onConfirmPending(summary.employeeId);
                _log.debug(QStringLiteral("恢复确认请求: employeeId=") + summary.employeeId);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("restorePendingRequests failed: ") + errorText(e));
    }
}

} // namespace agent
