#pragma once

#include "agent/src/device/device_services.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace agent {

class DataSyncManager;
class DeviceAgentManager;
class DeviceConfigManager;
class DeviceConnectionManager;
class DeviceFileTransfer;
class DeviceMessageHandler;
class DeviceNotificationManager;
class DeviceRegistry;
class DeviceRpcHandler;
class DeviceStateHolder;
class EmployeeOnlineTracker;
class RemoteTurnKeeper;

// The device layer of one device id, built once its database is open and
// wired together here: every manager gets its collaborators from it at
// construction. It lives as long as the process.
class AppContext final
{
public:
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    static AppContext *get(const QString &deviceId);
    // The devices the contexts of this process place the employee's agent on;
    // empty when none of them knows the employee yet.
    static QStringList placementsOf(const QString &employeeId);
    // Replaces an earlier context of the device id.
    static AppContext &create(const DeviceServices &services, const QString &skillsDir);
    static void resetForTesting();

    const QString &deviceId() const { return _services.deviceId; }
    const DeviceServices &services() const { return _services; }
    DeviceStateHolder &stateHolder() const { return _state; }
    DeviceConnectionManager &connectionManager() const { return *_connection; }
    DeviceRegistry &deviceRegistry() const { return *_registry; }
    DeviceConfigManager &configManager() const { return *_config; }
    DataSyncManager &dataSyncManager() const { return *_dataSync; }
    DeviceFileTransfer &fileTransfer() const { return *_files; }
    EmployeeOnlineTracker &onlineTracker() const { return *_tracker; }
    DeviceAgentManager &agentManager() const { return *_agents; }
    DeviceNotificationManager &notificationManager() const { return *_notifications; }
    DeviceMessageHandler &messageHandler() const { return _messages; }
    DeviceRpcHandler &rpcHandler() const { return *_rpc; }

private:
    AppContext(const DeviceServices &services, const QString &skillsDir);
    void _wire();

    DeviceServices _services;
    DeviceStateHolder &_state;
    std::unique_ptr<DeviceAgentManager> _agents;
    std::unique_ptr<DeviceRpcHandler> _rpc;
    std::unique_ptr<DeviceRegistry> _registry;
    std::unique_ptr<DeviceConnectionManager> _connection;
    std::unique_ptr<DeviceConfigManager> _config;
    std::unique_ptr<DeviceFileTransfer> _files;
    std::unique_ptr<DataSyncManager> _dataSync;
    std::unique_ptr<EmployeeOnlineTracker> _tracker;
    std::unique_ptr<DeviceNotificationManager> _notifications;
    std::unique_ptr<RemoteTurnKeeper> _turns;
    DeviceMessageHandler &_messages;
};

} // namespace agent
