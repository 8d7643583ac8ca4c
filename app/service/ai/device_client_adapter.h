#pragma once

#include "app/service/ai/ai_device_client.h"

#include "base/json_util.h"

#include <chrono>

namespace agent {
class DeviceClient;
}

namespace tavrio {

// The AI list controllers' view of a space's device client.
class DeviceClientAdapter final : public AIDeviceClient
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceClientAdapter)

public:
    explicit DeviceClientAdapter(const QString &spaceId, QObject *parent = nullptr);
    ~DeviceClientAdapter() override;

    // Makes AIDeviceClient::forCurrentSpace answer with one adapter per space,
    // whose device client starts initialising from the space's storage folder.
    // Also has the chat contexts of sessions reach the agents of the same ids.
    static void install();
    // Hands a session's context map to the agent of that id on the current space's
    // device, without waiting; nothing when the device is not up or has no such agent.
    static void handContextToAgent(const QString &sessionId, const base::Json &context);
    static DeviceClientAdapter &forSpace(const QString &spaceId);
    // The space's agents end for good before its folder goes (it is being
    // deleted): its device leaves the LAN, no scheduled task runs any more,
    // every agent and proxy of it ends, what they still write lands, and its
    // database closes. Never throws; a space whose AI never started has
    // nothing to stop.
    static QCoro::Task<void> stopSpace(QString spaceId);
    static constexpr std::chrono::milliseconds kStopDrainBound{5000};
    static void resetForTesting();

    agent::DeviceClient &client() const { return _client; }
    QCoro::Task<void> initialize();

    bool isInitialized() const override;
    bool isStarting() const override;
    ConnectionState connectionState() const override;
    QString deviceId() const override;
    std::optional<QString> deviceName() const override;
    bool isLanClientEnabled() const override;
    std::optional<bool> isEmployeeOnline(const QString &employeeId) const override;
    agent::AgentNotificationHub *notificationHub() override;

    QCoro::Task<QList<agent::AiEmployeeEntity>> getEmployees(bool allDevices) override;
    QCoro::Task<agent::AiEmployeeEntity> createEmployee(agent::AiEmployeeEntity employee) override;
    QCoro::Task<QList<agent::AiEmployeeSessionEntity>> getAllSessions() override;
    QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> getSession(QString employeeId) override;
    QCoro::Task<agent::AiEmployeeSessionEntity> getOrCreateSession(QString employeeId) override;
    QCoro::Task<void> saveSession(agent::AiEmployeeSessionEntity session) override;
    QCoro::Task<QList<agent::SessionSummaryEntity>> getAllSummaries() override;

    QCoro::Task<void> syncEmployeesFromDevices() override;
    QCoro::Task<void> syncSessionsFromDevices() override;
    QCoro::Task<void> syncSessionSummariesFromDevices() override;
    QCoro::Task<void> deleteSession(QString employeeId) override;
    QCoro::Task<void> deleteEmployee(QString employeeId) override;
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) override;
    QCoro::Task<void> syncEmployeeToDevice(QString employeeId, QString deviceId) override;
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override;
    QCoro::Task<void> markAllMessagesAsRead(QString employeeId, std::optional<QString> deviceId) override;
    QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxy(
        QString employeeId, std::optional<QString> deviceId, std::optional<agent::AiEmployeeEntity> employee) override;

    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId) override;
    QCoro::Task<void> updateEmployee(agent::AiEmployeeEntity employee) override;
    QCoro::Task<std::optional<agent::AiEmployeeEntity>> syncEmployeeFromDevice(QString employeeId) override;
    QCoro::Task<void> destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId,
                                        bool keepLocalAgent) override;
    QCoro::Task<void> setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId) override;
    void clearCurrentOpenSession() override;
    int addRemoteModelConfigUpdatedCallback(std::function<void()> callback) override;
    void removeRemoteModelConfigUpdatedCallback(int token) override;
    QCoro::Task<std::optional<QString>> streamedReplyOnDevice(QString employeeId, QString deviceId) override;

    QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxyWithoutSession(
        QString employeeId, std::optional<QString> deviceId) override;
    QCoro::Task<bool> pushEmployeeToDevice(QString employeeId, QString deviceId) override;

private:
    // Store calls made while the device client is still starting wait for it
    // (bounded), instead of failing on a database not yet open.
    QCoro::Task<void> _untilInitialized();

    agent::DeviceClient &_client;
    bool _initFinished = false;
    bool _starting = false;
};

} // namespace tavrio
