/*
 * Keeps this device's link to the LAN host, the remote calls that run over it, and a cache of the
 * devices known through it. The connection manager opens and closes the link under one lock, and
 * its state changes drive the rest: reaching connected announces this device, reloads the device
 * list and starts a data sync, while losing the link fails the waiting calls. The registry reads
 * the link through the manager and numbers its cache changes, so a slow list read cannot overwrite
 * newer news. Coroutines here check a QPointer after waiting, because their object may be gone by
 * then.
 */
#include "agent/src/device/impl/device_connection_manager.h"

#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/device_form.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/utils/os_name.h"

#include "base/error.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrlQuery>

namespace agent {

namespace {

const QString kNotConnected = QStringLiteral("未连接到服务器");

} // namespace

// An absent argument leaves the current value, so neither field can be reset to absent here. An
// empty topic is stored, and the online-device query then goes out without a topic filter.
void DeviceRegistry::updateConfig(std::optional<QString> deviceName, std::optional<QString> topic)
{
    if (deviceName)
        _deviceName = std::move(deviceName);
    if (topic)
        _topic = std::move(topic);
}

// Fills gaps only: a field already set in info wins over what this device knows of itself. With
// name set and os absent, the name stays and os becomes thisSystemName().
LanDeviceInfo DeviceRegistry::_buildLocalDeviceInfo(LanDeviceInfo info) const
{
    if (!info.status)
        info.status = QStringLiteral("online");
    if (!info.name)
        info.name = _deviceName;
    const DeviceForm form = thisDeviceForm();
    if (!info.type)
        info.type = form.type;
    if (!info.os)
        info.os = thisSystemName();
    if (!info.platform)
        info.platform = form.platform;
    return info;
}

QCoro::Task<std::vector<LanDeviceInfo>> DeviceRegistry::getOnlineDevices()
{
    // This check stands outside the try, so a missing link reaches the caller as an error, while a
    // read that fails later is logged and answered with an empty list.
    if (!_connection || _connection->state() != DeviceConnectionState::connected || !_connection->lanClient())
        throw base::Error(kNotConnected);
    QPointer<DeviceRegistry> self(this);
    try {
        co_return co_await _readOnlineDevices();
    } catch (const std::exception &e) {
        QString error = QString::fromUtf8(e.what());
        if (error == QLatin1String("timeout"))
            error = QStringLiteral("获取在线设备列表超时");
        if (self)
            _log.warn(QStringLiteral("获取在线设备列表失败: ") + error);
    }
    co_return std::vector<LanDeviceInfo>();
}

// Asks the host for its online list and lays the answer over the cached entries, without changing
// the cache. Failures are thrown, so that refreshDeviceList can tell a failed read from an empty
// list; getOnlineDevices turns them into an empty result.
QCoro::Task<std::vector<LanDeviceInfo>> DeviceRegistry::_readOnlineDevices()
{
    if (!_connection || !_connection->lanClient())
        throw base::Error(kNotConnected);
    QPointer<DeviceRegistry> self(this);
    LanClientServiceImpl *client = _connection->lanClient();
    QUrl url = client->hostUrl(QStringLiteral("api/devices/online"));
    if (_topic && !_topic->isEmpty()) {
        QUrlQuery query;
        // Encoded before it enters the query, because QUrlQuery leaves characters such as a plus
        // sign as they are: "a+b" travels as "a%2Bb".
        query.addQueryItem(QStringLiteral("topic"), QString::fromLatin1(QUrl::toPercentEncoding(*_topic)));
        url.setQuery(query);
    }
    std::vector<LanDeviceInfo> devices;
    const auto [status, body] = co_await client->httpGet(url, kOnlineTimeoutMs);
    // The cache and _deviceId are read below, so the registry must still exist after the request.
    if (!self)
        throw base::Error(kNotConnected);
    // A status other than 200 is an empty list, as the host answers it.
    if (status != 200)
        co_return devices;
    const base::Json answer = base::parseJson(body);
    if (!answer.is_object())
        throw base::Error(QStringLiteral("not a JSON object"));
    const auto listed = answer.find("devices");
    if (listed == answer.end() || !listed->is_array())
        co_return devices;
    for (const base::Json &map : *listed) {
        LanDeviceInfo info = LanDeviceInfo::fromMap(map);
        // The cached entry is the base, and the host's answer replaces only name, ip and
        // connection time, each when given. A type or os learned from the device itself thus
        // survives an answer that lacks it. Status and isHost come from the answer in either case,
        // with "online" for a missing status.
        if (const auto cached = getDeviceCache(info.id)) {
            LanDeviceInfo merged = *cached;
            merged.status = info.status.value_or(QStringLiteral("online"));
            if (info.name)
                merged.name = info.name;
            if (info.ip)
                merged.ip = info.ip;
            if (info.connectedAtMicros)
                merged.connectedAtMicros = info.connectedAtMicros;
            merged.isHost = info.isHost;
            devices.push_back(info.id == _deviceId ? _buildLocalDeviceInfo(merged) : merged);
        } else {
            devices.push_back(info.id == _deviceId ? _buildLocalDeviceInfo(info) : info);
        }
    }
    co_return devices;
}

// Replaces the cache with the host's list, except for devices that changed here while the request
// was running. Errors are logged and not passed on, so callers cannot tell from the result whether
// the list was renewed.
QCoro::Task<void> DeviceRegistry::refreshDeviceList()
{
    QPointer<DeviceRegistry> self(this);
    try {
        if (!_connection || _connection->state() != DeviceConnectionState::connected)
            throw base::Error(kNotConnected);
        // Taken before the request goes out. If the serial is 7 here and a device is updated or
        // removed during the wait, that device is stamped 8; since 8 > 7, the local change wins
        // over the older answer.
        const quint64 readFrom = _changeSerial;
        // A read that failed says nothing of who is online: the cache stays as it is.
        const std::vector<LanDeviceInfo> devices = co_await _readOnlineDevices();
        if (!self)
            co_return;
        const auto changedSinceRead = [&](const QString &id) { return _changedAt.value(id, 0) > readFrom; };
        std::vector<std::pair<QString, LanDeviceInfo>> kept;
        // Entries without a newer stamp are dropped and come back only if the host listed them,
        // which is how devices that went offline disappear.
        for (const auto &entry : _cache)
            if (changedSinceRead(entry.first))
                kept.push_back(entry);
        _cache = std::move(kept);
        for (LanDeviceInfo info : devices) {
            if (_connection)
                _connection->markDeviceBack(info.id);
            // This also covers a device removed during the read: it has a stamp but no entry in
            // kept, and the older answer must not bring it back.
            if (changedSinceRead(info.id))
                continue;
            info.status = QStringLiteral("online");
            _putInCache(info.id, info);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("refreshDeviceList failed: ") + QString::fromUtf8(e.what()));
    }
}

// Sends two messages, one to register with the host and one to describe this device to the others.
// Without an open link it returns silently, and the send results are not awaited, so a failed send
// is not reported here.
void DeviceRegistry::sendDeviceRegistration()
{
    if (!_connection || !_connection->lanClient() || !_connection->lanClient()->isConnected())
        return;
    // An absent value becomes JSON null, so the key is present in the content either way and
    // absent stays distinct from an empty string.
    const auto orNull = [](const std::optional<QString> &text) {
        return text ? base::Json(base::toStd(*text)) : base::Json();
    };
    base::Json content = base::Json::object();
    content["deviceId"] = base::toStd(_deviceId);
    content["deviceName"] = orNull(_deviceName);
    content["topic"] = orNull(_topic);
    content["os"] = base::toStd(thisSystemName());
    content["platform"] = base::toStd(thisDeviceForm().platform);
    content["ip"] = orNull(_connection->localIp());
    LanMessage message = LanMessage::make(LanMessageType::clientInfo);
    message.fromId = _deviceId;
    message.fromName = _deviceName;
    message.content = QString::fromStdString(content.dump());
    message.fileName = _deviceId;
    message.topic = _topic.value_or(QString());
    _connection->lanClient()->sendLanMessage(std::move(message));

    // The host tells the others only a name and an address: they learn this
    // device's kind as it comes, not when they next ask, so a device list open
    // elsewhere shows a phone as a phone at once.
    LanDeviceInfo self;
    // Only id and ip are set here; _buildLocalDeviceInfo adds status, name, type, os and platform.
    self.id = _deviceId;
    self.ip = _connection->localIp();
    LanMessage announced = LanMessage::make(LanMessageType::deviceInfoChanged);
    announced.fromId = _deviceId;
    announced.fromName = _deviceName;
    announced.content = QString::fromStdString(_buildLocalDeviceInfo(self).toMap().dump());
    announced.topic = _topic;
    _connection->lanClient()->sendLanMessage(std::move(announced));
}

// Unlike sendDeviceRegistration, this throws when the link is not open, so the caller learns that
// no request went out.
void DeviceRegistry::requestDeviceInfoBroadcast()
{
    if (!_connection || !_connection->lanClient() || !_connection->lanClient()->isConnected())
        throw base::Error(kNotConnected);
    LanMessage message = LanMessage::make(LanMessageType::deviceInfoRequest);
    message.fromId = _deviceId;
    message.fromName = _deviceName;
    message.content = QString::fromStdString(
        base::Json{{"deviceId", base::toStd(_deviceId)}, {"timestamp", QDateTime::currentMSecsSinceEpoch()}}.dump());
    message.topic = _topic;
    _connection->lanClient()->sendLanMessage(std::move(message));
}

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

// Being cached is not enough: entries outlive a fallen link, so the state must be connected as
// well.
bool DeviceRegistry::isReachable(const QString &deviceId) const
{
    return _connection && _connection->state() == DeviceConnectionState::connected && containsDevice(deviceId);
}

// Linear search that returns a copy; changing the result does not change the cache.
std::optional<LanDeviceInfo> DeviceRegistry::getDeviceCache(const QString &deviceId) const
{
    for (const auto &[id, info] : _cache)
        if (id == deviceId)
            return info;
    return std::nullopt;
}

// Stamps the change before storing it, so a refresh already under way leaves this entry alone. The
// returned value is info as passed in; for this device the cached entry may hold more, since
// _putInCache fills its gaps.
LanDeviceInfo DeviceRegistry::updateDeviceCache(const QString &deviceId, LanDeviceInfo info)
{
    _changedAt.insert(deviceId, ++_changeSerial);
    _putInCache(deviceId, info);
    return info;
}

// Stores without stamping a change. refreshDeviceList relies on this: what it writes itself must
// not look like local news to another read. An id has one entry at most, and replacing it keeps
// its place in the list.
void DeviceRegistry::_putInCache(const QString &deviceId, LanDeviceInfo info)
{
    // This device is known here best: what the host's record leaves out, it says itself.
    if (deviceId == _deviceId)
        info = _buildLocalDeviceInfo(std::move(info));
    for (auto &[id, cached] : _cache) {
        if (id == deviceId) {
            cached = std::move(info);
            return;
        }
    }
    _cache.emplace_back(deviceId, std::move(info));
}

// The stamp is set even when nothing is cached under the id, because a running refresh may be
// about to add that very device.
std::optional<LanDeviceInfo> DeviceRegistry::removeDeviceCache(const QString &deviceId)
{
    _changedAt.insert(deviceId, ++_changeSerial);
    for (auto it = _cache.begin(); it != _cache.end(); ++it) {
        if (it->first == deviceId) {
            LanDeviceInfo removed = it->second;
            _cache.erase(it);
            return removed;
        }
    }
    return std::nullopt;
}

// The monitor timer is only set up here; it starts ticking once a connect has succeeded.
DeviceConnectionManager::DeviceConnectionManager(QString deviceId, DeviceRpcHandler &rpcHandler, QObject *parent)
    : QObject(parent), _deviceId(std::move(deviceId)), _rpcHandler(rpcHandler)
{
    _monitor.setInterval(kMonitorIntervalMs);
    QObject::connect(&_monitor, &QTimer::timeout, this, &DeviceConnectionManager::checkConnection);
}

DeviceConnectionManager::~DeviceConnectionManager()
{
    QObject::disconnect(_subscription);
    QObject::disconnect(_linkSubscription);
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

// Only stores the values: an open link stays where it is, and the next connect uses them. An
// absent topic keeps the earlier one.
void DeviceConnectionManager::updateConfig(QString host, int port, std::optional<QString> topic)
{
    _host = std::move(host);
    _port = port;
    if (topic)
        _topic = std::move(topic);
}

// Connect, disconnect and reconnect share one lock, so their steps cannot interleave across their
// waits. The local shared_ptr keeps the mutex alive while a coroutine holds or awaits it, and as
// it is declared before the guard, it is destroyed after it.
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

// Does both halves under a single lock, using the internal methods: calling connect() from here
// would wait for the lock this coroutine already holds. A new host or port is kept for later
// connects too.
QCoro::Task<void> DeviceConnectionManager::reconnect(std::optional<QString> newHost, std::optional<int> newPort)
{
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    QPointer<DeviceConnectionManager> self(this);
    if (newHost)
        _host = *newHost;
    if (newPort)
        _port = *newPort;
    // The link must be closed first, because _connectInternal returns at once in the other three
    // states and would leave the old link on the old host.
    if (_state != DeviceConnectionState::disconnected) {
        co_await _disconnectInternal();
        if (!self)
            co_return;
    }
    co_await _connectInternal();
}

QCoro::Task<void> DeviceConnectionManager::_connectInternal()
{
    // A link that is reconnecting on its own comes back without a second one.
    if (_state == DeviceConnectionState::connected || _state == DeviceConnectionState::connecting
        || _state == DeviceConnectionState::reconnecting)
        co_return;
    QPointer<DeviceConnectionManager> self(this);
    _updateState(DeviceConnectionState::connecting);
    // The error is carried out of the handler because the cleanup below needs co_await, which a
    // catch block does not allow.
    std::exception_ptr failure;
    // Tells a link that never opened from one that opened and then failed, for instance while
    // waiting for registration. Only the second needs a full disconnect.
    bool opened = false;
    try {
        const auto client = [&]() -> LanClientServiceImpl & {
            return LanClientServiceImpl::getInstance(_deviceId, _topic);
        };
        _lan = &client();
        // Settings and topic are handed over before connect, so they are in place when the link
        // opens.
        if (_clientSettings)
            client().configure(*_clientSettings);
        if (_topic)
            client().setTopic(_topic);
        co_await client().connect(_host, quint16(_port));
        if (!self)
            co_return;
        opened = true;
        // A link that fell without disconnect leaves its caller and server: replace them.
        QObject::disconnect(_subscription);
        if (_calls)
            _calls->dispose();
        if (_server)
            _server->dispose();
        _calls = std::make_unique<RemoteCallManager>(client(), _deviceId);
        _server = std::make_unique<RemoteCallServer>(client(), _deviceId);
        // The handlers are registered before messages are subscribed to, so no request can reach a
        // server that has no methods yet.
        _rpcHandler.registerAll(*_server);
        _subscription = QObject::connect(&client(), &LanClientServiceImpl::messageReceived, this,
                                         &DeviceConnectionManager::_onMessage);
        // Between the monitor's ticks too: a link that falls says so at once.
        QObject::disconnect(_linkSubscription);
        // The monitor runs only after a completed connect, so link changes during the handshake
        // are ignored here and _connectInternal alone decides the state.
        _linkSubscription = QObject::connect(&client(), &LanClientServiceImpl::linkChanged, this, [this] {
            if (_monitor.isActive())
                checkConnection();
        });
        QObject::disconnect(_chunkSubscription);
        _chunkSubscription = QObject::connect(&client(), &LanClientServiceImpl::binaryChunkReceived, this,
                                              &DeviceConnectionManager::binaryChunkReceived);
        _localIp = findLocalIp();
        // Connected means the host accepted the pairing proof, not just that the socket opened.
        co_await client().waitForRegistration();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // With the manager gone there is no state left to update; whoever awaits the connect still
        // gets the error.
        if (!self)
            std::rethrow_exception(failure);
        // A link the host did not accept is not left open half-way.
        if (opened)
            co_await _disconnectInternal();
        else
            _updateState(DeviceConnectionState::disconnected);
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    // From here the calls made through _requireRpc are let through, and the monitor takes over
    // watching the link.
    _updateState(DeviceConnectionState::connected);
    _monitor.start();
}

// Closes the link and ends in disconnected, whatever the state was before. The caller must hold
// the lock.
QCoro::Task<void> DeviceConnectionManager::_disconnectInternal()
{
    QPointer<DeviceConnectionManager> self(this);
    // Monitor and subscriptions go first: a link change during the wait below could otherwise run
    // checkConnection and move the state in the middle of the shutdown.
    _monitor.stop();
    QObject::disconnect(_subscription);
    _subscription = {};
    QObject::disconnect(_linkSubscription);
    _linkSubscription = {};
    QObject::disconnect(_chunkSubscription);
    _chunkSubscription = {};
    if (_lan) {
        co_await _lan->disconnect();
        if (!self)
            co_return;
    }
    if (_calls)
        _calls->dispose();
    if (_server)
        _server->dispose();
    // Reset before the state changes, so _dropCallsOfFallenLink finds no caller and a deliberate
    // disconnect is not counted as a link fall.
    _calls.reset();
    _server.reset();
    _updateState(DeviceConnectionState::disconnected);
}

// Messages are not sorted here. The sink receives each one, and RPC payloads come back in through
// handleRpcRequest and handleRpcReply.
void DeviceConnectionManager::_onMessage(const LanMessage &message)
{
    if (_sink)
        _sink(message);
}

bool DeviceConnectionManager::handleRpcRequest(const base::Json &payload, const QString &fromDeviceId)
{
    if (!_server)
        return false;
    _server->handleRequest(payload, fromDeviceId);
    return true;
}

// Returns false when there is no call manager or the type is not one of the four reply kinds, so
// the caller can tell that the message was not handled.
bool DeviceConnectionManager::handleRpcReply(LanMessageType type, const base::Json &payload,
                                             const QString &fromDeviceId)
{
    if (!_calls)
        return false;
    if (type == LanMessageType::rpcError)
        _calls->handleError(payload, fromDeviceId);
    else if (type == LanMessageType::rpcResponse)
        _calls->handleResponse(payload, fromDeviceId);
    else if (type == LanMessageType::rpcStreamChunk)
        _calls->handleStreamChunk(payload, fromDeviceId);
    else if (type == LanMessageType::rpcStreamEnd)
        _calls->handleStreamEnd(payload, fromDeviceId);
    else
        return false;
    return true;
}

// Speaks of the socket only: it can be true while the host has not yet accepted the registration,
// when the state is still connecting.
bool DeviceConnectionManager::isConnected() const
{
    return _lan && _lan->isConnected();
}

void DeviceConnectionManager::sendBinaryMessage(const QByteArray &frame)
{
    if (_lan)
        _lan->sendBinaryMessage(frame);
}

// Brings the state in line with what the client reports, on each tick and on link changes. For
// example, a connected link that drops with a retry planned becomes reconnecting, and connected
// again once the host accepts it. With no retry it becomes disconnected, but the monitor keeps
// running, so a later recovery is still noticed.
void DeviceConnectionManager::checkConnection()
{
    if (!_lan)
        return;
    using S = DeviceConnectionState;
    // Connected means the host accepted this link, as at the first connect.
    const bool up = _lan->isConnected() && _lan->isRegistered();
    // Dropped and trying again on its own: a retry is planned or running, or
    // a new socket waits for the host's answer.
    const bool comingBack = !up && (_lan->hasReconnectPending() || _lan->isConnecting() || _lan->isConnected());
    if (up) {
        // Without this test each tick would announce the device, refresh the list and sync again.
        if (_state != S::connected)
            _updateState(S::connected);
    } else if (comingBack) {
        // A link that was up and fell reads as reconnecting, never as still connected.
        if (_state == S::connected)
            _updateState(S::reconnecting);
        else if (_state == S::disconnected)
            _updateState(S::connecting);
    } else if (_state != S::disconnected) {
        _updateState(S::disconnected);
    }
}

// Does not compare with the old state: each call emits the signal and runs the follow-up steps, so
// callers must avoid needless calls. The state is set before the signal, so slots that read it see
// the new value.
void DeviceConnectionManager::_updateState(DeviceConnectionState state)
{
    _state = state;
    emit connectionStateChanged(state);
    if (state == DeviceConnectionState::connected) {
        if (_registry)
            _registry->sendDeviceRegistration();
        // Neither this nor the sync is awaited. Both go on in the background, and the state change
        // does not wait for them.
        _refreshAfterConnect();
        _syncAfterConnect();
    } else if (state == DeviceConnectionState::disconnected || state == DeviceConnectionState::reconnecting) {
        _dropCallsOfFallenLink();
        // What the host said of the others is learned again on the next link.
        _leftDevices.clear();
        // Nobody on the other devices can be reached until the link is back.
        if (_tracker)
            _tracker->markAllRemoteEmployeesOffline();
    }
}

// Fails the calls and streams that were waiting on the lost link and puts a fresh call manager in
// place. With nothing waiting, the current manager is kept and the fall is not counted.
void DeviceConnectionManager::_dropCallsOfFallenLink()
{
    if (!_calls || (_calls->pendingCount() == 0 && _calls->streamCount() == 0))
        return;
    // Raised before dispose, because resumed callers compare it: a call begun at 3 that fails when
    // the count is 4 is reported as a lost link.
    ++_linkFalls;
    // The call manager frees itself from its waiting calls before they resume.
    std::unique_ptr<RemoteCallManager> fallen = std::move(_calls);
    if (_lan)
        _calls = std::make_unique<RemoteCallManager>(*_lan, _deviceId);
    // By now _calls already holds the replacement, so a caller that resumes here does not run into
    // the manager being disposed.
    fallen->dispose();
}

QCoro::Task<void> DeviceConnectionManager::_refreshAfterConnect()
{
    QPointer<DeviceConnectionManager> self(this);
    if (_registry) {
        // getOnlineDevices logs and answers empty on failure; the refresh never throws.
        co_await _registry->refreshDeviceList();
        if (!self)
            co_return;
    }
    // Runs after the device list has been reloaded, not beside it.
    if (_tracker)
        _tracker->refreshEmployeeOnlineStates();
}

QCoro::Task<void> DeviceConnectionManager::_syncAfterConnect()
{
    if (!_dataSync)
        co_return;
    QPointer<DeviceConnectionManager> self(this);
    try {
        co_await _dataSync->syncAllFromDevices();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("syncAllFromDevices failed: ") + QString::fromUtf8(e.what()));
    }
}

// The state is tested as well as the pointer because _connectInternal creates the call manager
// before the host has accepted the link; calls in that window are refused.
void DeviceConnectionManager::_requireRpc() const
{
    if (!_calls || _state != DeviceConnectionState::connected)
        throw base::Error(kNotConnected);
}

// Sends one call and waits for its reply. If the link fell meanwhile, the call's own error is
// replaced by kLinkLost; other errors pass through unchanged.
QCoro::Task<base::Json> DeviceConnectionManager::invokeRemote(QString targetDeviceId, QString method, base::Json params)
{
    _requireRpc();
    _requireReachable(targetDeviceId);
    QPointer<DeviceConnectionManager> self(this);
    // Kept as a local, since the member may have moved on by the time the call fails.
    const quint64 falls = _linkFalls;
    std::exception_ptr failure;
    try {
        co_return co_await _calls->invoke(std::move(method), std::move(params), std::move(targetDeviceId));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->_linkFalls != falls)
        throw base::Error(kLinkLost);
    std::rethrow_exception(failure);
}

// Fails what is waiting for a device that left and remembers the id, so that later calls to it are
// refused at once. This device's own id is ignored.
void DeviceConnectionManager::failCallsTo(const QString &deviceId)
{
    if (deviceId == _deviceId)
        return;
    // Recorded before the calls fail, so a caller that retries as soon as it resumes is already
    // refused by _requireReachable.
    _leftDevices.insert(deviceId);
    if (_calls)
        _calls->failCallsTo(deviceId, kDeviceLeft);
}

void DeviceConnectionManager::_requireReachable(const QString &deviceId) const
{
    // The host drops what goes to a device it no longer has: the call would
    // wait for its whole time-out.
    if (_leftDevices.contains(deviceId))
        throw base::Error(kDeviceLeft);
}

// Not a coroutine: the checks throw straight to the caller before a handle exists. Errors during
// the stream do not get the kLinkLost treatment of invokeRemote.
RpcStreamHandle DeviceConnectionManager::invokeRemoteStreamWithId(QString targetDeviceId, base::Json params)
{
    _requireRpc();
    _requireReachable(targetDeviceId);
    return _calls->invokeStreamWithId(std::move(params), std::move(targetDeviceId));
}

// Needs only an open socket, not the connected state, so a message can go out while registration
// is still pending.
QCoro::Task<bool> DeviceConnectionManager::sendLanMessage(LanMessage message)
{
    if (!_lan || !_lan->isConnected())
        throw base::Error(kNotConnected);
    co_return co_await _lan->sendLanMessage(std::move(message));
}

// The reply itself is dropped; completing without an error is the only sign of success.
QCoro::Task<void> DeviceConnectionManager::remoteUpdateDeviceInfo(base::Json deviceInfo, QString targetDeviceId)
{
    _requireRpc();
    co_await _calls->invoke(QStringLiteral("updateDeviceInfo"), base::Json{{"deviceInfo", std::move(deviceInfo)}},
                            std::move(targetDeviceId));
}

QCoro::Task<QString> DeviceConnectionManager::uploadFile(QString localPath)
{
    if (!_lan || !_lan->isConnected())
        throw base::Error(kNotConnected);
    co_return co_await _lan->uploadFile(std::move(localPath));
}

// Returns the first IPv4 address that is neither loopback nor link-local, in the order the system
// lists its interfaces. On a machine with several networks the others are ignored; with no match
// the registration carries a null ip.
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
