#pragma once

#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/device/device_services.h"
#include "agent/src/persistence/entities/session_summary_entity.h"
#include "agent/src/utils/logger.h"

#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

namespace agent {

class AgentNotificationHub;
class DeviceAgentManager;
class LanClientServiceImpl;

// What the application shows about a device's AI employees outside an open
// chat: latest message per employee and device, unread state and pending
// requests. Counters and events live in the hub; pending requests are kept in
// the session summaries so they survive a restart.
class DeviceNotificationManager final : public QObject
{
    Q_OBJECT

public:
    DeviceNotificationManager(DeviceServices services, AgentNotificationHub &hub, QObject *parent = nullptr);

    void updateConfig(std::optional<QString> topic);
    AgentNotificationHub &notificationHub() const { return _hub; }
    void setLanClient(LanClientServiceImpl *client) { _lan = client; }
    void setAgentManager(DeviceAgentManager *agents);

    void updateLatestMessageCache(const QString &employeeId, const QString &deviceId, const AgentMessage &message);
    void clearLatestMessageCache(const QString &employeeId);
    std::optional<AgentMessage> latestMessage(const QString &employeeId, const QString &deviceId) const;
    static AgentMessage summaryToAgentMessage(const SessionSummaryEntity &summary);

    QCoro::Task<void> setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId);
    QCoro::Task<void> markAllMessagesAsRead(QString employeeId, std::optional<QString> fromDeviceId);
    // -1 when marking failed.
    QCoro::Task<int> markMessagesAsReadInDb(QString employeeId, QString deviceId);

    QCoro::Task<void> onPermissionRequested(QString employeeId, QString deviceId, QString requestJson);
    QCoro::Task<void> onPermissionResponded(QString employeeId, QString deviceId, QString requestId);
    QCoro::Task<void> onConfirmRequested(QString employeeId, QString deviceId, QString requestJson);
    QCoro::Task<void> onConfirmResponded(QString employeeId, QString deviceId, QString requestId);

    QCoro::Task<void> restoreUnreadStatus();
    QCoro::Task<void> restorePendingRequests();

private:
    enum class Pending { permissionRequested, permissionResponded, confirmRequested, confirmResponded };
    QCoro::Task<void> _pending(Pending kind, QString employeeId, QString deviceId, QString value);
    QCoro::Task<void> _broadcastReadStatus(QString employeeId, std::optional<QString> fromDeviceId);
    QCoro::Task<void> _notifyAgentReadStatus(QString employeeId, std::optional<QString> fromDeviceId);
    QCoro::Task<void> _broadcastSessionSummaryWithPending(QString employeeId, QString deviceId);
    bool _lanConnected() const;

    QString _deviceId;
    DeviceServices _services;
    AgentNotificationHub &_hub;
    std::optional<QString> _topic;
    // "<employee>:<device>" -> latest message.
    std::map<QString, AgentMessage> _latestMessageCache;
    QPointer<LanClientServiceImpl> _lan;
    QPointer<DeviceAgentManager> _agents;
    // Request and answer of one request are written in the order they came.
    std::shared_ptr<base::AsyncMutex> _pendingLock = std::make_shared<base::AsyncMutex>();
    Logger _log{QStringLiteral("DeviceNotificationManager")};
};

} // namespace agent
