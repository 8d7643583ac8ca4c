#include "agent/src/agent/notification/agent_notification_hub.h"

#include <QMetaObject>

namespace agent {

namespace {

QString deviceKey(const QString &employeeId, const QString &deviceId)
{
    return employeeId + QLatin1Char(':') + deviceId;
}

} // namespace

void AgentNotificationSubscription::cancel()
{
    if (_entry)
        _entry->active = false;
}

void AgentNotificationHub::onLocalMessage(const QString &employeeId, const AgentMessage &message)
{
    if (!_addProcessedId(message.id))
        return;
    QString deviceId;
    if (message.metadata && message.metadata->is_object()) {
        const auto it = message.metadata->find("deviceId");
        if (it != message.metadata->end() && it->is_string())
            deviceId = QString::fromStdString(it->get<std::string>());
    }
    _emit(AgentMessageArrivedEvent{message, deviceId, employeeId});
}

void AgentNotificationHub::onRemoteMessage(const QString &employeeId, const QString &deviceId,
                                           const AgentMessage &message)
{
    if (!_addProcessedId(message.id))
        return;
    _markUnread(employeeId, deviceId, message);
    _emit(AgentMessageArrivedEvent{message, deviceId, employeeId});
}

void AgentNotificationHub::_markUnread(const QString &employeeId, const QString &deviceId, const AgentMessage &message)
{
    QList<AgentMessageArrivedEvent> &events = _unreadEvents[employeeId];
    AgentMessageArrivedEvent arrived{message, deviceId, employeeId};
    auto it = std::find_if(events.begin(), events.end(), [&](const auto &e) { return e.message.id == message.id; });
    if (it != events.end())
        *it = std::move(arrived);
    else
        events.append(std::move(arrived));

    _setCount(employeeId, employeeId, _unreadCounts.value(employeeId) + 1, _unreadCounts);
    if (!deviceId.isEmpty()) {
        const QString key = deviceKey(employeeId, deviceId);
        _setCount(key, employeeId, _unreadCountsByDevice.value(key) + 1, _unreadCountsByDevice);
    }
}

void AgentNotificationHub::markAllAsRead(const QString &employeeId, const std::optional<QString> &fromDeviceId)
{
    auto it = _unreadEvents.find(employeeId);
    if (it != _unreadEvents.end()) {
        it->removeIf([&](const AgentMessageArrivedEvent &e) { return !fromDeviceId || e.deviceId == *fromDeviceId; });
    }
    const QList<AgentMessageArrivedEvent> remaining = _unreadEvents.value(employeeId);
    _setCount(employeeId, employeeId, int(remaining.size()), _unreadCounts);
    if (fromDeviceId) {
        const int left = int(std::count_if(remaining.begin(), remaining.end(),
                                           [&](const auto &e) { return e.deviceId == *fromDeviceId; }));
        _setCount(deviceKey(employeeId, *fromDeviceId), employeeId, left, _unreadCountsByDevice);
    }
}

void AgentNotificationHub::restoreUnreadCount(int count, const QString &employeeId,
                                              const std::optional<QString> &fromDeviceId)
{
    _setCount(employeeId, employeeId, count, _unreadCounts);
    if (fromDeviceId && !fromDeviceId->isEmpty())
        _setCount(deviceKey(employeeId, *fromDeviceId), employeeId, count, _unreadCountsByDevice);
}

void AgentNotificationHub::adjustUnreadCountFromDb(int count, const QString &employeeId)
{
    if (!_unreadEvents.value(employeeId).isEmpty())
        return;
    restoreUnreadCount(count, employeeId);
}

int AgentNotificationHub::getUnreadCount(const QString &employeeId, const std::optional<QString> &deviceId) const
{
    if (deviceId)
        return _unreadCountsByDevice.value(deviceKey(employeeId, *deviceId));
    return _unreadCounts.value(employeeId);
}

void AgentNotificationHub::onAgentStatusChanged(const QString &employeeId, const QString &status)
{
    _emit(AgentStatusNotifyEvent{employeeId, status});
}

void AgentNotificationHub::onConfirmPending(const QString &employeeId)
{
    _emit(AgentConfirmPendingEvent{employeeId});
}

void AgentNotificationHub::onConfirmResolved(const QString &employeeId, const QString &requestId)
{
    _emit(AgentConfirmResolvedEvent{employeeId, requestId});
}

void AgentNotificationHub::onPermissionPending(const QString &employeeId)
{
    _emit(AgentPermissionPendingEvent{employeeId});
}

void AgentNotificationHub::onPermissionResolved(const QString &employeeId, const QString &requestId)
{
    _emit(AgentPermissionResolvedEvent{employeeId, requestId});
}

void AgentNotificationHub::onLatestMessageUpdated(const QString &employeeId, const AgentMessage &message,
                                                  int unreadCount)
{
    _emit(AgentLatestMessageUpdatedEvent{message, employeeId, unreadCount});
}

void AgentNotificationHub::onLatestMessageCleared(const QString &employeeId)
{
    _emit(AgentLatestMessageClearedEvent{employeeId});
}

AgentNotificationSubscription AgentNotificationHub::subscribe(Listener listener,
                                                              const std::optional<QString> &employeeId)
{
    return _add(
        [employeeId](const AgentNotificationEvent &e) { return !employeeId || employeeIdOf(e) == *employeeId; },
        std::move(listener));
}

AgentNotificationSubscription AgentNotificationHub::subscribeMessages(Listener listener)
{
    return _add([](const AgentNotificationEvent &e) { return std::holds_alternative<AgentMessageArrivedEvent>(e); },
                std::move(listener));
}

AgentNotificationSubscription AgentNotificationHub::subscribeUnreadCount(Listener listener)
{
    return _add(
        [](const AgentNotificationEvent &e) { return std::holds_alternative<AgentUnreadCountChangedEvent>(e); },
        std::move(listener));
}

AgentNotificationSubscription AgentNotificationHub::_add(std::function<bool(const AgentNotificationEvent &)> filter,
                                                         Listener listener)
{
    _listeners.removeIf([](const std::shared_ptr<Entry> &e) { return !e->active; });
    auto entry = std::make_shared<Entry>(Entry{std::move(filter), std::move(listener), true});
    _listeners.append(entry);
    return AgentNotificationSubscription(entry);
}

// Delivered on a later turn to the listeners present now; posted calls to one
// object run in the order they were posted.
void AgentNotificationHub::_emit(AgentNotificationEvent event)
{
    QList<std::shared_ptr<Entry>> targets;
    for (const auto &entry : _listeners)
        if (entry->active && entry->filter(event))
            targets.append(entry);
    if (targets.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [targets = std::move(targets), event = std::move(event)] {
            for (const auto &entry : targets)
                if (entry->active)
                    entry->listener(event);
        },
        Qt::QueuedConnection);
}

bool AgentNotificationHub::_addProcessedId(const QString &messageId)
{
    if (_processedIds.contains(messageId))
        return false;
    _processedIds.insert(messageId);
    _processedOrder.push_back(messageId);
    if (_processedIds.size() > kProcessedIdLimit) {
        for (int i = 0; i < kProcessedIdPrune && !_processedOrder.empty(); ++i) {
            _processedIds.remove(_processedOrder.front());
            _processedOrder.pop_front();
        }
    }
    return true;
}

void AgentNotificationHub::_setCount(const QString &key, const QString &employeeId, int count,
                                     QHash<QString, int> &counts)
{
    counts.insert(key, count);
    _emit(AgentUnreadCountChangedEvent{employeeId, count});
}

} // namespace agent
