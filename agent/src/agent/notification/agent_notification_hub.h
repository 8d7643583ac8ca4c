#pragma once

#include "agent/src/agent/notification/agent_notification_event.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace agent {

// A listener's hold on the hub's events; cancel stops delivery at once.
class AgentNotificationSubscription
{
public:
    struct Entry
    {
        std::function<bool(const AgentNotificationEvent &)> filter;
        std::function<void(const AgentNotificationEvent &)> listener;
        bool active = true;
    };

    AgentNotificationSubscription() = default;
    explicit AgentNotificationSubscription(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}

    void cancel();
    bool isActive() const { return _entry && _entry->active; }

private:
    std::shared_ptr<Entry> _entry;
};

// What the application shows about all AI employees of one device at once:
// arrived messages (each announced once), unread counts, statuses and pending
// requests. Listeners get events on a later turn of the event loop, in order.
class AgentNotificationHub final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProcessedIdLimit = 10000;
    static constexpr int kProcessedIdPrune = 5000;

    using Listener = std::function<void(const AgentNotificationEvent &)>;

    explicit AgentNotificationHub(QObject *parent = nullptr) : QObject(parent) {}

    void onLocalMessage(const QString &employeeId, const AgentMessage &message);
    void onRemoteMessage(const QString &employeeId, const QString &deviceId, const AgentMessage &message);
    void markAllAsRead(const QString &employeeId, const std::optional<QString> &fromDeviceId = std::nullopt);
    void restoreUnreadCount(int count, const QString &employeeId,
                            const std::optional<QString> &fromDeviceId = std::nullopt);
    void adjustUnreadCountFromDb(int count, const QString &employeeId);
    int getUnreadCount(const QString &employeeId, const std::optional<QString> &deviceId = std::nullopt) const;

    void onAgentStatusChanged(const QString &employeeId, const QString &status);
    void onConfirmPending(const QString &employeeId);
    void onConfirmResolved(const QString &employeeId, const QString &requestId);
    void onPermissionPending(const QString &employeeId);
    void onPermissionResolved(const QString &employeeId, const QString &requestId);
    void onLatestMessageUpdated(const QString &employeeId, const AgentMessage &message, int unreadCount);
    void onLatestMessageCleared(const QString &employeeId);

    // With an employee id only that employee's events pass.
    AgentNotificationSubscription subscribe(Listener listener, const std::optional<QString> &employeeId = std::nullopt);
    AgentNotificationSubscription subscribeMessages(Listener listener);
    AgentNotificationSubscription subscribeUnreadCount(Listener listener);

    int processedIdCount() const { return int(_processedIds.size()); }
    bool isProcessed(const QString &messageId) const { return _processedIds.contains(messageId); }

private:
    using Entry = AgentNotificationSubscription::Entry;

    AgentNotificationSubscription _add(std::function<bool(const AgentNotificationEvent &)> filter, Listener listener);
    void _emit(AgentNotificationEvent event);
    // False when the id was seen already.
    bool _addProcessedId(const QString &messageId);
    void _markUnread(const QString &employeeId, const QString &deviceId, const AgentMessage &message);
    void _setCount(const QString &key, const QString &employeeId, int count, QHash<QString, int> &counts);

    QList<std::shared_ptr<Entry>> _listeners;
    // Per employee, in arrival order: message id -> the arrival that made it unread.
    QHash<QString, QList<AgentMessageArrivedEvent>> _unreadEvents;
    QHash<QString, int> _unreadCounts;
    QHash<QString, int> _unreadCountsByDevice;
    QSet<QString> _processedIds;
    std::deque<QString> _processedOrder;
};

} // namespace agent
