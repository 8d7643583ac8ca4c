#pragma once

#include "agent/src/device/impl/device_events.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/lan_settings.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/remote_call_server.h"
#include "agent/src/utils/logger.h"

#include "base/async_mutex.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace agent {

class DeviceDataSync;
class DeviceRpcHandler;
class EmployeeOnlineTracker;
class LanClientServiceImpl;

class DeviceConnectionManager;

// The devices of the topic last seen online, as the LAN host lists them.
class DeviceRegistry final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kOnlineTimeoutMs = 10000;

    void bind(QString deviceId, DeviceConnectionManager *connection)
    {
        _deviceId = std::move(deviceId);
        _connection = connection;
    }
    void updateConfig(std::optional<QString> deviceName, std::optional<QString> topic = std::nullopt);
    QCoro::Task<std::vector<LanDeviceInfo>> getOnlineDevices();
    QCoro::Task<void> refreshDeviceList();
    void sendDeviceRegistration();
    // Asks every device of the topic for its information; answers fill the cache.
    void requestDeviceInfoBroadcast();

    std::vector<LanDeviceInfo> cachedDevices() const;
    bool containsDevice(const QString &deviceId) const;
    // Listed and within reach now: while this device's link is down no other
    // device is, whatever the list kept from before.
    bool isReachable(const QString &deviceId) const;
    std::optional<LanDeviceInfo> getDeviceCache(const QString &deviceId) const;
    LanDeviceInfo updateDeviceCache(const QString &deviceId, LanDeviceInfo info);
    std::optional<LanDeviceInfo> removeDeviceCache(const QString &deviceId);

private:
    // The host's list; fails when it cannot be read.
    QCoro::Task<std::vector<LanDeviceInfo>> _readOnlineDevices();
    LanDeviceInfo _buildLocalDeviceInfo(LanDeviceInfo info) const;
    void _putInCache(const QString &deviceId, LanDeviceInfo info);

    QString _deviceId;
    std::optional<QString> _deviceName;
    std::optional<QString> _topic;
    QPointer<DeviceConnectionManager> _connection;
    std::vector<std::pair<QString, LanDeviceInfo>> _cache;
    // A device that joined or left while a list was being read keeps what its
    // event said: the list may predate the event.
    quint64 _changeSerial = 0;
    QHash<QString, quint64> _changedAt;
    Logger _log{QStringLiteral("DeviceRegistry")};
};

// The device's link to the LAN host: its LAN client, the RPC caller and
// server over it, the state, and the guards of everything that needs it.
class DeviceConnectionManager final : public QObject, public RpcEnvelopeSink, public BinaryChannel
{
    Q_OBJECT

public:
    using MessageSink = std::function<void(const LanMessage &message)>;
    static constexpr int kMonitorIntervalMs = 3000;
    // What a call that the falling link took with it fails with.
    static inline const QString kLinkLost = QStringLiteral("局域网连接已断开");
    static inline const QString kDeviceLeft = QStringLiteral("设备已离线");

    DeviceConnectionManager(QString deviceId, DeviceRpcHandler &rpcHandler, QObject *parent = nullptr);
    ~DeviceConnectionManager() override;

    const QString &deviceId() const { return _deviceId; }
    const QString &host() const { return _host; }
    int port() const { return _port; }
    void updateConfig(QString host, int port, std::optional<QString> topic);
    void setClientSettings(LanClientSettings settings) { _clientSettings = std::move(settings); }
    // Every received message; the device's message handler routes the RPC envelope back here.
    void setMessageSink(MessageSink sink) { _sink = std::move(sink); }
    void setOnlineTracker(EmployeeOnlineTracker *tracker);
    void setRegistry(DeviceRegistry *registry) { _registry = registry; }
    // Pulls from the other devices on every connection; none until the device has one.
    void setDataSync(DeviceDataSync *sync) { _dataSync = sync; }

    QCoro::Task<void> connect();
    QCoro::Task<void> disconnect();
    QCoro::Task<void> reconnect(std::optional<QString> newHost = std::nullopt,
                                std::optional<int> newPort = std::nullopt);

    DeviceConnectionState state() const { return _state; }
    const std::optional<QString> &localIp() const { return _localIp; }
    LanClientServiceImpl *lanClient() const;

    QCoro::Task<base::Json> invokeRemote(QString targetDeviceId, QString method, base::Json params);
    // A device the host says left: the calls waiting on it fail now, and
    // later ones at once, until it is listed online again.
    void failCallsTo(const QString &deviceId);
    void markDeviceBack(const QString &deviceId) { _leftDevices.remove(deviceId); }
    RpcStreamHandle invokeRemoteStreamWithId(QString targetDeviceId, base::Json params);
    QCoro::Task<bool> sendLanMessage(LanMessage message);
    QCoro::Task<void> remoteUpdateDeviceInfo(base::Json deviceInfo, QString targetDeviceId);
    // The host cache's file id of the uploaded file.
    QCoro::Task<QString> uploadFile(QString localPath);

    // RpcEnvelopeSink: the caller and server of the current link.
    bool handleRpcRequest(const base::Json &payload, const QString &fromDeviceId) override;
    bool handleRpcReply(LanMessageType type, const base::Json &payload, const QString &fromDeviceId) override;
    // BinaryChannel: streamed file chunks leave through the current LAN client.
    bool isConnected() const override;
    void sendBinaryMessage(const QByteArray &frame) override;

    // One tick of the connection monitor; the timer calls it.
    void checkConnection();
    static std::optional<QString> findLocalIp();

signals:
    void connectionStateChanged(agent::DeviceConnectionState state);
    // The LAN client's binary chunks; silent while there is no client.
    void binaryChunkReceived(const agent::BinaryChunkEvent &event);

private:
    QCoro::Task<void> _connectInternal();
    QCoro::Task<void> _disconnectInternal();
    void _updateState(DeviceConnectionState state);
    // The calls of a link that fell fail now, not at their time-out: their
    // answers cannot come back on it. Later calls go out on the next link.
    void _dropCallsOfFallenLink();
    void _requireRpc() const;
    void _requireReachable(const QString &deviceId) const;
    void _onMessage(const LanMessage &message);
    QCoro::Task<void> _refreshAfterConnect();
    QCoro::Task<void> _syncAfterConnect();

    QString _deviceId;
    DeviceRpcHandler &_rpcHandler;
    QString _host;
    int _port = 9090;
    std::optional<QString> _topic;
    std::optional<LanClientSettings> _clientSettings;
    QPointer<LanClientServiceImpl> _lan;
    std::unique_ptr<RemoteCallManager> _calls;
    std::unique_ptr<RemoteCallServer> _server;
    QMetaObject::Connection _subscription;
    QMetaObject::Connection _linkSubscription;
    QMetaObject::Connection _chunkSubscription;
    DeviceConnectionState _state = DeviceConnectionState::disconnected;
    // Counts the links that fell; a call that saw it change failed with its link.
    quint64 _linkFalls = 0;
    QSet<QString> _leftDevices;
    std::shared_ptr<base::AsyncMutex> _lock = std::make_shared<base::AsyncMutex>();
    QTimer _monitor;
    std::optional<QString> _localIp;
    MessageSink _sink;
    QPointer<EmployeeOnlineTracker> _tracker;
    QPointer<DeviceRegistry> _registry;
    DeviceDataSync *_dataSync = nullptr;
    Logger _log{QStringLiteral("DeviceConnectionManager")};
};

} // namespace agent
