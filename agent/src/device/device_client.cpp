#include "agent/src/device/device_client.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/agent_rpc_requests.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/impl/async_lock.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_config_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "base/signal_within.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace agent {

using base::Json;

namespace {

const QString kNotInitialized = QStringLiteral("DeviceClient 未初始化，请先调用 initialize() 方法");

std::map<QString, std::shared_ptr<AsyncLock>> &initLocks()
{
    static std::map<QString, std::shared_ptr<AsyncLock>> locks;
    return locks;
}

std::optional<QString> textIn(const base::Json &map, const char *key)
{
    if (!map.is_object())
        return std::nullopt;
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

DeviceClient::DeviceClient(QString id) : deviceId(std::move(id)), _services(DeviceServices::of(deviceId)) {}

DeviceClient::~DeviceClient() = default;

DeviceClient &DeviceClient::getInstance(const QString &deviceId)
{
    return base::InstanceMap<DeviceClient>::get(deviceId, [&] { return new DeviceClient(deviceId); });
}

void DeviceClient::resetForTesting()
{
    base::InstanceMap<DeviceClient>::reset();
    initLocks().clear();
}

AppContext &DeviceClient::context() const
{
    AppContext *context = AppContext::get(deviceId);
    if (!context)
        throw base::Error(kNotInitialized);
    return *context;
}

DeviceConnectionManager &DeviceClient::_connectionManager() const
{
    return context().connectionManager();
}
DeviceRegistry &DeviceClient::_deviceRegistry() const
{
    return context().deviceRegistry();
}
DeviceConfigManager &DeviceClient::_configManager() const
{
    return context().configManager();
}
EmployeeOnlineTracker &DeviceClient::_onlineTracker() const
{
    return context().onlineTracker();
}
DeviceAgentManager &DeviceClient::_agentManager() const
{
    return context().agentManager();
}
DeviceNotificationManager &DeviceClient::_notificationManager() const
{
    return context().notificationManager();
}
DeviceMessageHandler &DeviceClient::_messageHandler() const
{
    return context().messageHandler();
}

EmployeeManagerImpl &DeviceClient::employeeManager() const
{
    return _services.employees;
}
SessionManagerImpl &DeviceClient::sessionManager() const
{
    return _services.sessions;
}
SkillManagerImpl &DeviceClient::skillManager() const
{
    return _services.skills;
}
ProjectManagerImpl &DeviceClient::projectManager() const
{
    return _services.projects;
}
DeviceStateHolder &DeviceClient::stateHolder() const
{
    return DeviceStateHolder::getInstance(deviceId);
}
AgentNotificationHub &DeviceClient::notificationHub() const
{
    return stateHolder().notificationHub();
}

QCoro::Task<void> DeviceClient::initialize(DeviceClientConfig config)
{
    if (_initialized)
        co_return;
    std::shared_ptr<AsyncLock> &slot = initLocks()[deviceId];
    if (!slot)
        slot = std::make_shared<AsyncLock>();
    const std::shared_ptr<AsyncLock> lock = slot;
    QPointer<DeviceClient> self(this);
    co_await lock->synchronized<void>([self, config]() -> QCoro::Task<void> {
        if (self)
            co_await self->_initializeLocked(config);
    });
}

QCoro::Task<void> DeviceClient::_initializeLocked(DeviceClientConfig config)
{
    if (_initialized)
        co_return;
    QPointer<DeviceClient> self(this);
    const QString dbPath = QDir(config.storagePath).filePath(QString::fromLatin1(kDatabaseFolder));
    const QString skillsDir =
        QDir(config.storagePath).filePath(QString::fromLatin1(kSkillsFolder) + QStringLiteral("/folder"));
    _ensureDirExists(dbPath, QStringLiteral("dbPath"));
    _ensureDirExists(skillsDir, QStringLiteral("skillsDir"));
    co_await _services.database.initialize(dbPath);
    if (!self)
        co_return;
    AppContext &context = AppContext::create(_services, skillsDir);
    context.rpcHandler().setDeviceSelf(this);
    context.agentManager().setDefaultProviderSource([self]() -> QCoro::Task<std::optional<ProviderConfig>> {
        if (!self)
            co_return std::nullopt;
        co_return DeviceAgentManager::selectedProviderOf(co_await self->localModelConfigs());
    });
    if (_clientSettings)
        context.connectionManager().setClientSettings(*_clientSettings);
    _host = config.host;
    _port = config.port;
    _topic = config.topic;
    _deviceName = std::nullopt;
    _skillsDir = skillsDir;
    _log.info(QStringLiteral("DeviceClient 初始化配置:"));
    _log.info(QStringLiteral("  storagePath = ") + QFileInfo(config.storagePath).absoluteFilePath());
    _log.info(QStringLiteral("  dbPath      = ") + QFileInfo(dbPath).absoluteFilePath());
    _log.info(QStringLiteral("  skillsDir   = ") + QFileInfo(skillsDir).absoluteFilePath());
    if (_host.isEmpty()) {
        try {
            const DeviceConfigEntity stored = co_await context.configManager().getDeviceConfig();
            if (!self)
                co_return;
            _mergeDbConfig(stored);
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            _log.debug(QStringLiteral("read config from DB failed: ") + QString::fromUtf8(e.what()));
        }
    }
    _handSettingsOn(true);
    _log.info(QStringLiteral("[initialize] 即将调用 startListening(), _deviceId=") + deviceId);
    context.onlineTracker().startListening();
    _initialized = true;
}

void DeviceClient::_ensureDirExists(const QString &path, const QString &label)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(path).isDir()) {
        _log.info(QStringLiteral("  目录已存在 [") + label + QStringLiteral("]: ") + absolute);
        return;
    }
    if (!QDir().mkpath(path))
        throw base::Error(QStringLiteral("无法创建目录: ") + absolute);
    _log.info(QStringLiteral("  自动创建目录 [") + label + QStringLiteral("]: ") + absolute);
}

void DeviceClient::_mergeDbConfig(const DeviceConfigEntity &stored)
{
    const base::Json &metadata = stored.deviceInfo.metadata;
    const auto variable = [&](const char *key) -> std::optional<QString> {
        const auto it = stored.environmentVariables.find(QLatin1String(key));
        return it == stored.environmentVariables.end() ? std::nullopt : std::optional<QString>(*it);
    };
    if (_host.isEmpty())
        _host = textIn(metadata, "host").value_or(variable("LAN_HOST").value_or(QString()));
    if (metadata.is_object() && metadata.contains("port") && !metadata["port"].is_null()) {
        const base::Json &port = metadata["port"];
        const QString text = port.is_string() ? QString::fromStdString(port.get<std::string>())
                                              : QString::fromStdString(port.dump());
        bool ok = false;
        const int parsed = text.toInt(&ok);
        if (ok)
            _port = parsed;
    }
    if (!_topic)
        _topic = textIn(metadata, "topic") ? textIn(metadata, "topic") : variable("LAN_TOPIC");
    if (!_deviceName)
        _deviceName = stored.deviceInfo.name;
}

void DeviceClient::_handSettingsOn(bool initializing)
{
    AppContext &c = context();
    c.connectionManager().updateConfig(_host, _port, _topic);
    c.deviceRegistry().updateConfig(_deviceName, _topic);
    c.notificationManager().updateConfig(_topic);
    if (initializing)
        c.agentManager().initialize(_topic);
    else
        c.agentManager().updateConfig(_topic);
    c.messageHandler().updateConfig(_deviceName, _topic);
}

void DeviceClient::setClientSettings(LanClientSettings settings)
{
    _clientSettings = settings;
    if (AppContext *c = AppContext::get(deviceId))
        c->connectionManager().setClientSettings(std::move(settings));
}

QCoro::Task<void> DeviceClient::updateConfig(QString host, int port, std::optional<QString> topic)
{
    const QString oldHost = _host;
    const int oldPort = _port;
    const std::optional<QString> oldTopic = _topic;
    _host = std::move(host);
    _port = port;
    if (topic)
        _topic = std::move(topic);
    _handSettingsOn(false);
    if (_host == oldHost && _port == oldPort && _topic == oldTopic)
        co_return;
    if (_connectionManager().state() == DeviceConnectionState::connected)
        co_await _connectionManager().reconnect();
}

QCoro::Task<void> DeviceClient::connect()
{
    if (!_initialized)
        throw base::Error(kNotInitialized);
    if (_host.isEmpty())
        throw base::Error(QStringLiteral("未配置服务器地址(host)，请先通过 initialize() 或 updateConfig() 配置"));
    co_await _connectionManager().connect();
}

QCoro::Task<void> DeviceClient::disconnect()
{
    co_await _connectionManager().disconnect();
}

QCoro::Task<void> DeviceClient::reconnect(QString host, int port, std::optional<QString> topic)
{
    _host = host;
    _port = port;
    // The parts that name this device's topic (its registration, the device
    // list it asks for, its notifications) take the joined one at once, not
    // only after a restart: the host lets devices of one topic reach each other.
    if (topic) {
        _topic = std::move(topic);
        _handSettingsOn(false);
    }
    co_await _connectionManager().reconnect(std::move(host), port);
}

bool DeviceClient::isConnected() const
{
    return connectionState() == DeviceConnectionState::connected;
}

DeviceConnectionState DeviceClient::connectionState() const
{
    AppContext *c = AppContext::get(deviceId);
    return c ? c->connectionManager().state() : DeviceConnectionState::disconnected;
}

QCoro::Task<void> DeviceClient::updateDeviceInfo(DeviceInfoConfig info)
{
    QPointer<DeviceClient> self(this);
    co_await _configManager().updateDeviceInfo(info);
    if (!self || !info.name)
        co_return;
    _deviceName = info.name;
    _deviceRegistry().updateConfig(_deviceName, std::nullopt);
    _messageHandler().updateConfig(_deviceName, std::nullopt);
    _deviceRegistry().sendDeviceRegistration();
}

QCoro::Task<void> DeviceClient::updateRemoteDeviceInfo(DeviceInfoConfig info, QString targetDeviceId)
{
    if (connectionState() != DeviceConnectionState::connected)
        throw base::Error(QStringLiteral("未连接到服务器"));
    if (targetDeviceId == deviceId)
        co_await updateDeviceInfo(std::move(info));
    else
        co_await _connectionManager().remoteUpdateDeviceInfo(info.toMap(), std::move(targetDeviceId));
}

QCoro::Task<void> DeviceClient::applyDeviceInfo(base::Json deviceInfo)
{
    co_await updateDeviceInfo(DeviceInfoConfig::fromMap(deviceInfo));
}

QCoro::Task<void> DeviceClient::markAllMessagesAsRead(QString employeeId, std::optional<QString> targetDeviceId)
{
    const QString target = targetDeviceId.value_or(deviceId);
    if (target == deviceId) {
        co_await _notificationManager().markAllMessagesAsRead(std::move(employeeId), target);
        co_return;
    }
    if (CachedAgentProxy *proxy = _agentManager().getAgentProxy(employeeId))
        co_await proxy->proxy().markAllMessagesAsRead(target);
}

QCoro::Task<QList<base::Json>> DeviceClient::localModelConfigs()
{
    if (!_localModelConfigProvider)
        co_return QList<base::Json>();
    const ModelConfigProvider provider = _localModelConfigProvider;
    co_return co_await provider();
}

QCoro::Task<bool> DeviceClient::isPairedPeer(QString peerId)
{
    if (peerId.isEmpty() || peerId == deviceId || !isConnected())
        co_return false;
    // The host's own list, not the cache: a targeted message from another
    // topic could have put a stranger into the cache.
    try {
        for (const LanDeviceInfo &device : co_await _deviceRegistry().getOnlineDevices())
            if (device.id == peerId)
                co_return true;
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("isPairedPeer: device list failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<std::map<QString, base::Json>> DeviceClient::getModelConfigsFromDevice(QString targetDeviceId,
                                                                                   bool forceRefresh)
{
    const qint64 now = base::Clock::current().nowMs();
    std::map<QString, base::Json> answer;
    if (targetDeviceId == deviceId) {
        for (const base::Json &config : co_await localModelConfigs())
            if (const auto uuid = textIn(config, "uuid"); uuid && !uuid->isEmpty())
                answer[*uuid] = config;
        co_return answer;
    }
    if (forceRefresh) {
        QPointer<DeviceClient> self(this);
        answer = co_await _askModelConfigs(targetDeviceId);
        if (self)
            _modelConfigCache[targetDeviceId] = ModelConfigCacheEntry{answer, now};
        co_return answer;
    }
    const auto fresh = [&] {
        const auto cached = _modelConfigCache.find(targetDeviceId);
        return cached != _modelConfigCache.end() && now - cached->second.fetchedAt < kModelConfigCacheMs;
    };
    if (!fresh()) {
        // A paired device that never answers would hold every chip for the
        // call's whole time-out: the chips show what is known meanwhile.
        QPointer<DeviceClient> self(this);
        if (!_modelConfigFetches.contains(targetDeviceId))
            _fetchModelConfigs(targetDeviceId);
        const QDeadlineTimer deadline(kModelConfigWaitMs);
        while (self && self->_modelConfigFetches.contains(targetDeviceId) && !deadline.hasExpired())
            co_await base::signalWithin(self.data(), &DeviceClient::modelConfigsFetched,
                                        std::chrono::milliseconds(deadline.remainingTime()));
        if (!self)
            co_return answer;
    }
    if (const auto cached = _modelConfigCache.find(targetDeviceId); cached != _modelConfigCache.end())
        answer = cached->second.configs;
    co_return answer;
}

QCoro::Task<std::map<QString, base::Json>> DeviceClient::_askModelConfigs(QString targetDeviceId)
{
    std::map<QString, base::Json> answer;
    const base::Json reply = co_await _connectionManager().invokeRemote(
        targetDeviceId, QStringLiteral("hostGetModelConfigs"), base::Json::object());
    const auto result = reply.find("result");
    if (result != reply.end() && result->is_object()) {
        const auto list = result->find("modelConfigs");
        if (list != result->end() && list->is_array())
            for (const base::Json &config : *list)
                if (const auto uuid = textIn(config, "uuid"); uuid && !uuid->isEmpty())
                    answer[*uuid] = config;
    }
    co_return answer;
}

QCoro::Task<void> DeviceClient::_fetchModelConfigs(QString targetDeviceId)
{
    QPointer<DeviceClient> self(this);
    _modelConfigFetches.insert(targetDeviceId);
    QElapsedTimer took;
    took.start();
    std::optional<std::map<QString, base::Json>> answer;
    try {
        answer = co_await _askModelConfigs(targetDeviceId);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("getModelConfigs of ") + targetDeviceId + QStringLiteral(" failed: ")
                       + base::errorMessage(e));
    }
    if (!self)
        co_return;
    _modelConfigFetches.remove(targetDeviceId);
    if (answer)
        _modelConfigCache[targetDeviceId] = ModelConfigCacheEntry{*answer, base::Clock::current().nowMs()};
    emit modelConfigsFetched(targetDeviceId);
    // Whoever asked has gone on without it: the chips read again.
    if (answer && took.elapsed() >= kModelConfigWaitMs)
        notifyRemoteModelConfigUpdated();
}

QCoro::Task<std::optional<QString>> DeviceClient::streamedReplyOnDevice(QString employeeId, QString onDeviceId)
{
    if (onDeviceId.isEmpty() || onDeviceId == deviceId)
        co_return std::nullopt;
    QPointer<DeviceClient> self(this);
    base::Json state;
    try {
        const base::Json reply = co_await _connectionManager().invokeRemote(onDeviceId, agent_rpc_method::getState,
                                                                            GetStateRequest{employeeId}.toMap());
        const auto result = reply.find("result");
        if (result != reply.end() && result->is_object())
            state = *result;
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("streamedReplyOnDevice failed: ") + base::errorMessage(e));
        co_return std::nullopt;
    }
    const auto streamed = state.is_object() ? base::stringMember(state, "streamedReply") : std::nullopt;
    if (!self || !streamed || streamed->isEmpty())
        co_return std::nullopt;
    QString whole = *streamed;
    // The reply this device kept of that turn shows above the live one.
    if (const auto question = base::stringMember(state, "currentProcessingMessageId")) {
        const auto kept = co_await _services.messages.getMessage(CachedAgentProxy::kKeptReplyPrefix + *question);
        if (!self)
            co_return std::nullopt;
        const QString keptText = kept && !kept->deleted ? kept->content.value_or(QString()) : QString();
        if (!keptText.isEmpty() && whole.startsWith(keptText))
            whole = whole.mid(keptText.size());
    }
    co_return whole;
}

QCoro::Task<void> DeviceClient::refreshRemoteModelConfigs(QString sourceDeviceId)
{
    QPointer<DeviceClient> self(this);
    co_await getModelConfigsFromDevice(std::move(sourceDeviceId), true);
    if (self)
        notifyRemoteModelConfigUpdated();
}

QCoro::Task<void> DeviceClient::broadcastModelConfigs()
{
    if (connectionState() != DeviceConnectionState::connected)
        co_return;
    QPointer<DeviceClient> self(this);
    const std::vector<LanDeviceInfo> devices = co_await _deviceRegistry().getOnlineDevices();
    for (const LanDeviceInfo &device : devices) {
        if (!self)
            co_return;
        if (device.id == deviceId)
            continue;
        try {
            co_await _connectionManager().invokeRemote(device.id, QStringLiteral("hostSyncModelConfigs"),
                                                       base::Json{{"sourceDeviceId", base::toStd(deviceId)}});
        } catch (const std::exception &) {
            // One device that cannot be reached does not stop the others.
        }
    }
}

void DeviceClient::notifyRemoteModelConfigUpdated()
{
    const auto listeners = _modelConfigListeners;
    for (const auto &[token, listener] : listeners)
        listener();
}

int DeviceClient::addRemoteModelConfigUpdatedCallback(std::function<void()> callback)
{
    const int token = _nextListenerToken++;
    _modelConfigListeners.emplace_back(token, std::move(callback));
    return token;
}

void DeviceClient::removeRemoteModelConfigUpdatedCallback(int token)
{
    for (auto it = _modelConfigListeners.begin(); it != _modelConfigListeners.end(); ++it) {
        if (it->first == token) {
            _modelConfigListeners.erase(it);
            return;
        }
    }
}

QCoro::Task<CachedAgentProxy *> DeviceClient::getOrCreateAgentProxy(QString employeeId,
                                                                    std::optional<AiEmployeeEntity> employee,
                                                                    std::optional<QString> targetDeviceId,
                                                                    bool autoCreateSession)
{
    co_return co_await _agentManager().getOrCreateAgentProxy(std::move(employeeId), autoCreateSession,
                                                             std::move(targetDeviceId), std::move(employee));
}

CachedAgentProxy *DeviceClient::getAgentProxy(const QString &employeeId) const
{
    AppContext *c = AppContext::get(deviceId);
    return c ? c->agentManager().getAgentProxy(employeeId) : nullptr;
}

QCoro::Task<void> DeviceClient::destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId,
                                                  bool keepLocalAgent)
{
    co_await _agentManager().destroyAgentProxy(std::move(employeeId), keepLocalAgent, std::move(targetDeviceId));
}

DataSyncManager &DeviceClient::dataSync() const
{
    return context().dataSyncManager();
}
DeviceFileTransfer &DeviceClient::fileTransfer() const
{
    return context().fileTransfer();
}

QCoro::Task<void> DeviceClient::syncEmployeesFromDevices()
{
    co_await dataSync().syncEmployeesFromDevices();
}

QCoro::Task<std::optional<AiEmployeeEntity>> DeviceClient::syncEmployeeFromDevice(QString employeeId)
{
    co_return co_await dataSync().syncEmployeeFromDevice(std::move(employeeId));
}

QCoro::Task<bool> DeviceClient::syncEmployeeToDevice(QString employeeId, QString targetDeviceId)
{
    co_return co_await dataSync().syncEmployeeToDevice(std::move(employeeId), std::move(targetDeviceId));
}

QCoro::Task<void> DeviceClient::broadcastEmployeeToAllDevices(QString employeeId)
{
    co_await dataSync().broadcastEmployeeToAllDevices(std::move(employeeId));
}

QCoro::Task<void> DeviceClient::deleteEmployee(QString employeeId)
{
    co_await dataSync().deleteEmployeeWithSync(std::move(employeeId));
}
QCoro::Task<void> DeviceClient::syncSessionsFromDevices()
{
    co_await dataSync().syncSessionsFromDevices();
}
QCoro::Task<void> DeviceClient::syncSessionSummariesFromDevices()
{
    co_await dataSync().syncSessionSummariesFromDevices();
}
QCoro::Task<void> DeviceClient::deleteSession(QString employeeId)
{
    co_await dataSync().deleteSessionWithSync(std::move(employeeId));
}
QCoro::Task<void> DeviceClient::syncSkillsFromDevices()
{
    co_await dataSync().syncSkillsFromDevices();
}

QCoro::Task<void> DeviceClient::broadcastSkillToAllDevices(QString employeeId)
{
    co_await dataSync().broadcastSkillToAllDevices(std::move(employeeId));
}

QCoro::Task<void> DeviceClient::broadcastGlobalSkillsToAllDevices()
{
    co_await dataSync().broadcastGlobalSkillsToAllDevices();
}
QCoro::Task<void> DeviceClient::syncProjectsFromDevices()
{
    co_await dataSync().syncProjectsFromDevices();
}

QCoro::Task<void> DeviceClient::broadcastProjectToAllDevices(QString projectId)
{
    co_await dataSync().broadcastProjectToAllDevices(std::move(projectId));
}

QCoro::Task<void> DeviceClient::deleteProjectWithSync(QString projectId)
{
    co_await dataSync().deleteProjectWithSync(std::move(projectId));
}

QCoro::Task<Json> DeviceClient::invokeFileRpc(QString method, Json params, QString targetDeviceId)
{
    co_return co_await fileTransfer().invokeFileRpc(std::move(method), std::move(params), std::move(targetDeviceId));
}

QCoro::Task<FileReadResult> DeviceClient::readRemoteFile(QString path, QString targetDeviceId,
                                                         std::optional<qint64> offset, std::optional<qint64> limit,
                                                         std::optional<qint64> maxBytes)
{
    co_return co_await fileTransfer().readRemoteFile(std::move(path), std::move(targetDeviceId), offset, limit,
                                                     maxBytes);
}

QCoro::Task<FileWriteResult> DeviceClient::writeRemoteFile(QString path, QString contentBase64, QString targetDeviceId,
                                                           bool append)
{
    co_return co_await fileTransfer().writeRemoteFile(std::move(path), std::move(contentBase64),
                                                      std::move(targetDeviceId), append);
}

QCoro::Task<FileInfoResult> DeviceClient::getRemoteFileInfo(QString path, QString targetDeviceId)
{
    co_return co_await fileTransfer().getRemoteFileInfo(std::move(path), std::move(targetDeviceId));
}

QCoro::Task<DirectoryListingResult> DeviceClient::listRemoteDirectory(QString path, QString targetDeviceId)
{
    co_return co_await fileTransfer().listRemoteDirectory(std::move(path), std::move(targetDeviceId));
}

QCoro::Task<QString> DeviceClient::downloadFileByMeta(FileMetaMessage file, std::function<void(double)> progress,
                                                      QString localFolder)
{
    co_return co_await fileTransfer().downloadFileByMeta(std::move(file), std::move(progress), std::move(localFolder));
}

QCoro::Task<QString> DeviceClient::syncFolderSkillFiles(QString remoteFolderPath, QString sourceDeviceId,
                                                        QString skillId, std::optional<QString> localSkillsDir,
                                                        std::optional<QString> targetFolderName)
{
    co_return co_await fileTransfer().syncFolderSkillFiles(std::move(remoteFolderPath), std::move(sourceDeviceId),
                                                           std::move(skillId), std::move(localSkillsDir),
                                                           std::move(targetFolderName));
}

QCoro::Task<std::vector<LanDeviceInfo>> DeviceClient::getOnlineDevices()
{
    co_return co_await _deviceRegistry().getOnlineDevices();
}

std::vector<LanDeviceInfo> DeviceClient::cachedDevices() const
{
    AppContext *c = AppContext::get(deviceId);
    return c ? c->deviceRegistry().cachedDevices() : std::vector<LanDeviceInfo>();
}

QCoro::Task<void> DeviceClient::requestDeviceInfoBroadcast()
{
    _deviceRegistry().requestDeviceInfoBroadcast();
    co_return;
}

std::optional<bool> DeviceClient::isEmployeeOnline(const QString &employeeId) const
{
    AppContext *c = AppContext::get(deviceId);
    return c ? c->onlineTracker().isEmployeeOnline(employeeId) : std::nullopt;
}

QCoro::Task<bool> DeviceClient::sendLanMessage(LanMessage message)
{
    co_return co_await _connectionManager().sendLanMessage(std::move(message));
}

QCoro::Task<QString> DeviceClient::uploadFile(QString localPath)
{
    co_return co_await _connectionManager().uploadFile(std::move(localPath));
}

QCoro::Task<void> DeviceClient::setCurrentOpenSession(QString employeeId, std::optional<QString> targetDeviceId)
{
    co_await _notificationManager().setCurrentOpenSession(std::move(employeeId), std::move(targetDeviceId));
}

QCoro::Task<void> DeviceClient::restoreUnreadStatus()
{
    co_await _notificationManager().restoreUnreadStatus();
}

QCoro::Task<void> DeviceClient::restorePendingRequests()
{
    co_await _notificationManager().restorePendingRequests();
}

} // namespace agent
