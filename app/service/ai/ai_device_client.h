#pragma once

#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/device/impl/streamed_rounds.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/session_entity.h"
#include "agent/src/persistence/entities/session_summary_entity.h"
#include "agent/src/service/change_events.h"
#include "agent/src/service/employee_manager.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

namespace agent {
class AgentNotificationHub;
class CachedAgentProxy;
} // namespace agent

namespace tavrio {

// What the AI list controllers use of the current space's device client, its
// session and employee managers and the device manager's device events. The
// device layer installs the factory; tests hand in fakes.
class AIDeviceClient : public QObject
{
    Q_OBJECT

public:
    enum class ConnectionState { disconnected, connecting, connected, reconnecting };
    enum class DeviceEventType { online, offline, infoChanged };
    struct DataSync
    {
        QSet<QString> changedEmployeeIds;
        QSet<QString> changedSessionIds;
    };

    using Factory = std::function<AIDeviceClient *(const QString &spaceId)>;
    static void setFactory(Factory factory);
    // The client of the current space, or none before the device layer is up.
    static AIDeviceClient *forCurrentSpace();

    explicit AIDeviceClient(QObject *parent = nullptr);

    // The text the employee's running reply has streamed in its current
    // round, heard from the device's agent events from the client's start: a
    // chat page that opens while the reply runs shows it from its first piece.
    // A round that was already under way when the client started is asked of
    // the employee's device. Empty when none streams.
    QString streamedReplyOf(const QString &employeeId) const { return _streamedReplies.textOf(employeeId); }

    virtual bool isInitialized() const = 0;
    // Still opening the agent database: a list read now finds none yet, and
    // `initialized` follows (also when the start gave up).
    virtual bool isStarting() const { return false; }
    virtual ConnectionState connectionState() const = 0;
    virtual QString deviceId() const = 0;
    // This device's name as the LAN knows it, when one was given.
    virtual std::optional<QString> deviceName() const { return std::nullopt; }
    // The space's LAN client settings exist and are enabled.
    virtual bool isLanClientEnabled() const = 0;
    virtual std::optional<bool> isEmployeeOnline(const QString &employeeId) const = 0;
    virtual agent::AgentNotificationHub *notificationHub() = 0;

    virtual QCoro::Task<QList<agent::AiEmployeeEntity>> getEmployees(bool allDevices) = 0;
    // The manager stores the key protected and announces the new employee.
    virtual QCoro::Task<agent::AiEmployeeEntity> createEmployee(agent::AiEmployeeEntity employee) = 0;
    virtual QCoro::Task<QList<agent::AiEmployeeSessionEntity>> getAllSessions() = 0;
    virtual QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> getSession(QString employeeId) = 0;
    virtual QCoro::Task<agent::AiEmployeeSessionEntity> getOrCreateSession(QString employeeId) = 0;
    virtual QCoro::Task<void> saveSession(agent::AiEmployeeSessionEntity session) = 0;
    // Every device's summaries, newest last message first.
    virtual QCoro::Task<QList<agent::SessionSummaryEntity>> getAllSummaries() = 0;

    virtual QCoro::Task<void> syncEmployeesFromDevices() = 0;
    virtual QCoro::Task<void> syncSessionsFromDevices() = 0;
    virtual QCoro::Task<void> syncSessionSummariesFromDevices() = 0;
    virtual QCoro::Task<void> deleteSession(QString employeeId) = 0;
    virtual QCoro::Task<void> deleteEmployee(QString employeeId) = 0;
    virtual QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) = 0;
    virtual QCoro::Task<void> syncEmployeeToDevice(QString employeeId, QString deviceId) = 0;
    virtual QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() = 0;
    virtual QCoro::Task<void> markAllMessagesAsRead(QString employeeId, std::optional<QString> deviceId) = 0;
    // The employee's agent proxy: on its current device, else on `deviceId`,
    // else on this one. Fails for an employee the manager does not have. The
    // proxy stays owned by the device client, cached per device and employee.
    virtual QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxy(
        QString employeeId, std::optional<QString> deviceId, std::optional<agent::AiEmployeeEntity> employee) = 0;

    // What an open employee chat needs besides the lists. The defaults answer as
    // a device that knows no employee and runs no agent.
    virtual QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId);
    virtual QCoro::Task<void> updateEmployee(agent::AiEmployeeEntity employee);
    virtual QCoro::Task<std::optional<agent::AiEmployeeEntity>> syncEmployeeFromDevice(QString employeeId);
    virtual QCoro::Task<void> destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId,
                                                bool keepLocalAgent);
    virtual QCoro::Task<void> setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId);
    virtual void clearCurrentOpenSession() {}
    // Returns the token that removes the callback again; 0 when none was added.
    virtual int addRemoteModelConfigUpdatedCallback(std::function<void()> callback);
    virtual void removeRemoteModelConfigUpdatedCallback(int token);
    // What the employee's reply on that device has streamed in its round that
    // this client has not heard; none when it cannot be told.
    virtual QCoro::Task<std::optional<QString>> streamedReplyOnDevice(QString employeeId, QString deviceId);

    // What the employee tabs need besides the lists. The defaults fall back on
    // the calls above.
    // The employee's agent proxy without creating a chat session: opening an
    // employee's details must not leave an empty session behind.
    virtual QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxyWithoutSession(QString employeeId,
                                                                                       std::optional<QString> deviceId);
    // Pushes the stored employee to one device; false when it did not arrive
    // there (not connected, this device, unknown employee, the peer refused).
    virtual QCoro::Task<bool> pushEmployeeToDevice(QString employeeId, QString deviceId);

Q_SIGNALS:
    // The device layer finished starting (or gave up): lists read before it
    // found nothing and read again.
    void initialized();
    void sessionChanged(const agent::SessionChangeEvent &event);
    void employeeChanged(const agent::EmployeeChangeEvent &event);
    void agentEvent(const agent::AgentEvent &event);
    void employeeOnlineChanged(const QString &employeeId, bool online);
    void dataSynced(const tavrio::AIDeviceClient::DataSync &event);
    void connectionStateChanged(tavrio::AIDeviceClient::ConnectionState state);
    void deviceEvent(tavrio::AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &device);

private:
    void _onAgentEvent(const agent::AgentEvent &event);
    QCoro::Task<void> _askForTheRoundsStart(QString employeeId, QString deviceId, quint64 round);

    agent::StreamedRounds _streamedReplies;
    // The round of each employee whose start was asked for.
    QHash<QString, quint64> _asked;
};

} // namespace tavrio
