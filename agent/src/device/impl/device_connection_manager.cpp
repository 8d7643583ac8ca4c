#include "agent/src/device/impl/device_connection_manager.h"

#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_protocol.h"

#include "base/error.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace agent {

namespace {

const QString kNotConnected = QStringLiteral("未连接到服务器");

} // namespace

std::vector<LanDeviceInfo> DeviceRegistry::cachedDevices() const
{
    std::vector<LanDeviceInfo> devices;
    for (const auto &[id, info] : _cache)
        devices.push_back(info);
    return devices;
}

bool DeviceRegistry::containsDevice(const QString &deviceId) const
{
    return getDeviceCache(deviceId).has_value();
}

std::optional<LanDeviceInfo> DeviceRegistry::getDeviceCache(const QString &deviceId) const
{
    for (const auto &[id, info] : _cache)
        if (id == deviceId)
            return info;
    return std::nullopt;
}

LanDeviceInfo DeviceRegistry::updateDeviceCache(const QString &deviceId, LanDeviceInfo info)
{
    for (auto &[id, cached] : _cache) {
        if (id == deviceId) {
            cached = info;
            return info;
        }
    }
    _cache.emplace_back(deviceId, info);
    return info;
}

std::optional<LanDeviceInfo> DeviceRegistry::removeDeviceCache(const QString &deviceId)
{
    for (auto it = _cache.begin(); it != _cache.end(); ++it) {
        if (it->first == deviceId) {
            LanDeviceInfo removed = it->second;
            _cache.erase(it);
            return removed;
        }
    }
    return std::nullopt;
}

DeviceConnectionManager::DeviceConnectionManager(QString deviceId, DeviceRpcHandler &rpcHandler, QObject *parent)
    : QObject(parent), _deviceId(std::move(deviceId)), _rpcHandler(rpcHandler)
{
    _monitor.setInterval(kMonitorIntervalMs);
    QObject::connect(&_monitor, &QTimer::timeout, this, &DeviceConnectionManager::checkConnection);
}

DeviceConnectionManager::~DeviceConnectionManager()
{
    QObject::disconnect(_subscription);
    if (_calls)
        _calls->dispose();
    if (_server)
        _server->dispose();
}

LanClientServiceImpl *DeviceConnectionManager::lanClient() const
{
    return _lan;
}

void DeviceConnectionManager::setOnlineTracker(EmployeeOnlineTracker *tracker)
{
    _tracker = tracker;
}

void DeviceConnectionManager::updateConfig(QString host, int port, std::optional<QString> topic)
{
    _host = std::move(host);
    _port = port;
    if (topic)
        _topic = std::move(topic);
}

QCoro::Task<void> DeviceConnectionManager::connect()
{
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    co_await _connectInternal();
}

QCoro::Task<void> DeviceConnectionManager::disconnect()
{
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    co_await _disconnectInternal();
}

QCoro::Task<void> DeviceConnectionManager::reconnect(std::optional<QString> newHost, std::optional<int> newPort)
{
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    QPointer<DeviceConnectionManager> self(this);
    if (newHost)
        _host = *newHost;
    if (newPort)
        _port = *newPort;
    if (_state == DeviceConnectionState::connected || _state == DeviceConnectionState::connecting) {
        co_await _disconnectInternal();
        if (!self)
            co_return;
    }
    co_await _connectInternal();
}

QCoro::Task<void> DeviceConnectionManager::_connectInternal()
{
    if (_state == DeviceConnectionState::connected || _state == DeviceConnectionState::connecting)
        co_return;
    QPointer<DeviceConnectionManager> self(this);
    _updateState(DeviceConnectionState::connecting);
    try {
        LanClientServiceImpl &client = LanClientServiceImpl::getInstance(_deviceId, _topic);
        _lan = &client;
        if (_clientSettings)
            client.configure(*_clientSettings);
        co_await client.connect(_host, quint16(_port));
        if (!self)
            co_return;
        // A link that fell without disconnect leaves its caller and server: replace them.
        QObject::disconnect(_subscription);
        if (_calls)
            _calls->dispose();
        if (_server)
            _server->dispose();
        _calls = std::make_unique<RemoteCallManager>(client, _deviceId);
        _server = std::make_unique<RemoteCallServer>(client, _deviceId);
        _rpcHandler.registerAll(*_server);
        _subscription = QObject::connect(&client, &LanClientServiceImpl::messageReceived, this,
                                         &DeviceConnectionManager::_onMessage);
        _localIp = findLocalIp();
    } catch (...) {
        if (self)
            _updateState(DeviceConnectionState::disconnected);
        throw;
    }
    _updateState(DeviceConnectionState::connected);
    _monitor.start();
}

QCoro::Task<void> DeviceConnectionManager::_disconnectInternal()
{
    QPointer<DeviceConnectionManager> self(this);
    _monitor.stop();
    QObject::disconnect(_subscription);
    _subscription = {};
    if (_lan) {
        co_await _lan->disconnect();
        if (!self)
            co_return;
    }
    if (_calls)
        _calls->dispose();
    if (_server)
        _server->dispose();
    _calls.reset();
    _server.reset();
    _updateState(DeviceConnectionState::disconnected);
}

void DeviceConnectionManager::_onMessage(const LanMessage &message)
{
    // The RPC envelope goes to the caller or the server of this link.
    if (message.type == LanMessageType::rpcResponse || message.type == LanMessageType::rpcError
        || message.type == LanMessageType::rpcStreamChunk || message.type == LanMessageType::rpcStreamEnd) {
        if (_calls) {
            const base::Json payload = rpc_protocol::payloadOf(message);
            if (message.type == LanMessageType::rpcError)
                _calls->handleError(payload);
            else if (message.type == LanMessageType::rpcResponse)
                _calls->handleResponse(payload);
            else if (message.type == LanMessageType::rpcStreamChunk)
                _calls->handleStreamChunk(payload);
            else
                _calls->handleStreamEnd(payload);
        }
    } else if (message.type == LanMessageType::rpcRequest) {
        if (_server)
            _server->handleRequest(rpc_protocol::payloadOf(message), message.fromId.value_or(QString()));
    }
    if (_sink)
        _sink(message);
}

void DeviceConnectionManager::checkConnection()
{
    if (!_lan)
        return;
    const bool connected = _lan->isConnected();
    const bool connecting = !connected && _lan->hasReconnectPending();
    if (connecting && _state != DeviceConnectionState::connecting && _state != DeviceConnectionState::connected)
        _updateState(DeviceConnectionState::connecting);
    else if (connected && _state != DeviceConnectionState::connected)
        _updateState(DeviceConnectionState::connected);
    else if (!connected && !connecting && _state != DeviceConnectionState::disconnected)
        _updateState(DeviceConnectionState::disconnected);
}

void DeviceConnectionManager::_updateState(DeviceConnectionState state)
{
    _state = state;
    emit connectionStateChanged(state);
    if (state == DeviceConnectionState::connected) {
        if (_tracker)
            _tracker->refreshEmployeeOnlineStates();
    } else if (state == DeviceConnectionState::disconnected) {
        if (_tracker)
            _tracker->markAllRemoteEmployeesOffline();
    }
}

void DeviceConnectionManager::_requireRpc() const
{
    if (!_calls || _state != DeviceConnectionState::connected)
        throw base::Error(kNotConnected);
}

QCoro::Task<base::Json> DeviceConnectionManager::invokeRemote(QString targetDeviceId, QString method, base::Json params)
{
    _requireRpc();
    co_return co_await _calls->invoke(std::move(method), std::move(params), std::move(targetDeviceId));
}

RpcStreamHandle DeviceConnectionManager::invokeRemoteStreamWithId(QString targetDeviceId, base::Json params)
{
    _requireRpc();
    return _calls->invokeStreamWithId(std::move(params), std::move(targetDeviceId));
}

QCoro::Task<bool> DeviceConnectionManager::sendLanMessage(LanMessage message)
{
    if (!_lan || !_lan->isConnected())
        throw base::Error(kNotConnected);
    co_return co_await _lan->sendLanMessage(std::move(message));
}

std::optional<QString> DeviceConnectionManager::findLocalIp()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
                return address.toString();
        }
    }
    return std::nullopt;
}

} // namespace agent
