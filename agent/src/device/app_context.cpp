#include "agent/src/device/app_context.h"

#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_config_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/device/impl/remote_turn_keeper.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <map>

namespace agent {

namespace {

std::map<QString, std::unique_ptr<AppContext>> &registry()
{
    static std::map<QString, std::unique_ptr<AppContext>> map;
    return map;
}

} // namespace

// The state holder and the message handler exist before the context: the
// application subscribes to a device's streams before it is initialised.
AppContext::AppContext(const DeviceServices &services, const QString &skillsDir)
    : _services(services), _state(DeviceStateHolder::getInstance(services.deviceId)),
      _agents(std::make_unique<DeviceAgentManager>(services)),
      _rpc(std::make_unique<DeviceRpcHandler>(services, *_agents, skillsDir)),
      _registry(std::make_unique<DeviceRegistry>()),
      _connection(std::make_unique<DeviceConnectionManager>(services.deviceId, *_rpc)),
      _config(std::make_unique<DeviceConfigManager>(services)),
      _files(std::make_unique<DeviceFileTransfer>(*_connection, skillsDir)),
      _dataSync(std::make_unique<DataSyncManager>(services)),
      _tracker(std::make_unique<EmployeeOnlineTracker>(services, *_registry)),
      _notifications(std::make_unique<DeviceNotificationManager>(services, _state.notificationHub())),
      _turns(std::make_unique<RemoteTurnKeeper>(services, *_agents, *_registry, _state)),
      _messages(DeviceMessageHandler::getInstance(services.deviceId))
{
    _wire();
}

AppContext::~AppContext()
{
    _messages.bind({});
    // The data sync dies first; nothing may pull through it afterwards.
    _connection->setDataSync(nullptr);
    _rpc->setDataSync(nullptr);
    _agents->setDataSync(nullptr);
}

void AppContext::_wire()
{
    DeviceConnectionManager *connection = _connection.get();
    _registry->bind(_services.deviceId, connection);
    _connection->setRegistry(_registry.get());
    _connection->setOnlineTracker(_tracker.get());
    DeviceMessageHandler *messages = &_messages;
    _connection->setMessageSink([messages](const LanMessage &message) { messages->handleMessage(message); });
    _rpc->setBinaryChannel(connection);
    _rpc->setHostEndpoint([connection] { return std::pair<QString, int>(connection->host(), connection->port()); });
    _agents->setRemoteInvoker([connection](QString device, QString method, base::Json params) {
        return connection->invokeRemote(std::move(device), std::move(method), std::move(params));
    });
    _agents->setRegistry(_registry.get());
    _agents->setFileRoots(&_rpc->fileRoots());
    _agents->setNotifications(_notifications.get());
    _notifications->setAgentManager(_agents.get());
    _dataSync->setConnectionManager(connection);
    _dataSync->setRegistry(_registry.get());
    _dataSync->setFileTransfer(_files.get());
    _dataSync->setAgentManager(_agents.get());
    _connection->setDataSync(_dataSync.get());
    _rpc->setDataSync(_dataSync.get());
    _agents->setDataSync(_dataSync.get());
    _messages.bind({&_state, connection, connection, _notifications.get(), _agents.get(), _registry.get(),
                    _tracker.get(), _dataSync.get()});

    DeviceStateHolder *state = &_state;
    _dataSync->setEventSink([state](const DataSyncEvent &event) { state->notifyDataSynced(event); });
    DeviceAgentManager *agents = _agents.get();
    DeviceNotificationManager *notifications = _notifications.get();
    QObject::connect(connection, &DeviceConnectionManager::connectionStateChanged, state,
                     [state, connection, agents, notifications](DeviceConnectionState s) {
        if (s == DeviceConnectionState::connected) {
            agents->setLanClient(connection->lanClient());
            notifications->setLanClient(connection->lanClient());
        }
        state->publishConnectionState(s);
    });
    RemoteTurnKeeper *turns = _turns.get();
    QObject::connect(connection, &DeviceConnectionManager::connectionStateChanged, turns,
                     [turns](DeviceConnectionState s) { turns->onConnectionState(s); });
    QObject::connect(state, &DeviceStateHolder::onDeviceEvent, turns,
                     [turns](const DeviceEvent &event) { turns->onDeviceEvent(event); });
    QObject::connect(&_agents->agentEvents(), &AgentEventSource::onAgentEvent, state,
                     [state](const AgentEvent &event) { state->publishAgentEvent(event); });
    QObject::connect(_tracker.get(), &EmployeeOnlineTracker::employeeOnlineChanged, state,
                     [state](const QString &employeeId, bool online) {
        state->publishEmployeeOnline({employeeId, online});
    });
}

AppContext *AppContext::get(const QString &deviceId)
{
    const auto it = registry().find(deviceId);
    return it == registry().end() ? nullptr : it->second.get();
}

QStringList AppContext::placementsOf(const QString &employeeId)
{
    QStringList devices;
    for (const auto &[id, context] : registry()) {
        if (const auto device = context->onlineTracker().deviceOfEmployee(employeeId);
            device && !devices.contains(*device))
            devices << *device;
    }
    return devices;
}

AppContext &AppContext::create(const DeviceServices &services, const QString &skillsDir)
{
    // Built before it is registered, so what it made on the way is reset after it.
    std::unique_ptr<AppContext> context(new AppContext(services, skillsDir));
    auto &slot = registry()[services.deviceId];
    slot = std::move(context);
    [[maybe_unused]] static const bool registered = base::registerReset(&AppContext::resetForTesting);
    // The registry's reset joined with the first context ever made; a later
    // context can use a message handler made after that, which the run-down
    // would end first. Each context also goes as an instance of its own, after
    // everything it made or looked up on the way.
    const QString deviceId = services.deviceId;
    AppContext *made = slot.get();
    base::AppContext::adopt(base::AppContext::Tier::service, QStringLiteral("agent::AppContext"), [deviceId, made] {
        const auto it = registry().find(deviceId);
        if (it != registry().end() && it->second.get() == made)
            registry().erase(it);
    });
    return *slot;
}

void AppContext::resetForTesting()
{
    registry().clear();
}

} // namespace agent
