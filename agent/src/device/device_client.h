#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/device/device_client_config.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_events.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/lan_settings.h"
#include "agent/src/persistence/entities/device_config_entity.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/utils/logger.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace agent {

class AgentNotificationHub;
class AppContext;
class CachedAgentProxy;
class DeviceAgentManager;
class DeviceConfigManager;
class DeviceConnectionManager;
class DataSyncManager;
class DeviceFileTransfer;
class DeviceMessageHandler;
class DeviceNotificationManager;
class DeviceRegistry;
class DeviceStateHolder;
class EmployeeManagerImpl;
class EmployeeOnlineTracker;
class ProjectManagerImpl;
class SessionManagerImpl;
class SkillManagerImpl;

// The application's one entry to the agent package for a device id (a space):
// it opens the device's storage, builds its managers, keeps the LAN settings
// and forwards every operation to the manager doing the work.
class DeviceClient final : public QObject, public DeviceSelf
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceClient)

public:
    using ModelConfigProvider = std::function<QCoro::Task<QList<base::Json>>()>;
    static constexpr qint64 kModelConfigCacheMs = 300'000;
    // What the device keeps in its storage folder: a deleted space takes them along.
    static constexpr auto kDatabaseFolder = "db";
    static constexpr auto kSkillsFolder = "skills";

    static DeviceClient &getInstance(const QString &deviceId);
    static void resetForTesting();
    ~DeviceClient() override;

    const QString deviceId;
    const std::optional<QString> &deviceName() const { return _deviceName; }
    const QString &host() const { return _host; }
    int port() const { return _port; }
    const std::optional<QString> &topic() const { return _topic; }
    bool isInitialized() const { return _initialized; }
    const QString &skillsDir() const { return _skillsDir; }

    QCoro::Task<void> initialize(DeviceClientConfig config);
    QCoro::Task<void> updateConfig(QString host, int port, std::optional<QString> topic);
    // The pairing of the space's LAN, used from the next connection on.
    void setClientSettings(LanClientSettings settings);
    QCoro::Task<void> connect();
    QCoro::Task<void> disconnect();
    // Links again to `host`:`port`; a given topic is the one the link
    // registers under from then on, as at the next start.
    QCoro::Task<void> reconnect(QString host, int port, std::optional<QString> topic = std::nullopt);
    bool isConnected() const;
    DeviceConnectionState connectionState() const;

    QCoro::Task<void> updateDeviceInfo(DeviceInfoConfig info);
    QCoro::Task<void> updateRemoteDeviceInfo(DeviceInfoConfig info, QString deviceId);
    QCoro::Task<void> markAllMessagesAsRead(QString employeeId, std::optional<QString> deviceId);

    void setLocalModelConfigProvider(ModelConfigProvider provider) { _localModelConfigProvider = std::move(provider); }
    // uuid -> configuration record. Unforced, a device not answering within
    // kModelConfigWaitMs gives what is known of it (nothing, or its last
    // answer); its answer, when it comes, is kept and the listeners told.
    // Forced, the call is awaited and its failure passed on.
    QCoro::Task<std::map<QString, base::Json>> getModelConfigsFromDevice(QString deviceId, bool forceRefresh = false);
    static constexpr int kModelConfigWaitMs = 3000;
    QCoro::Task<void> broadcastModelConfigs();
    // What the employee's reply on another device has streamed in its current
    // round, past the part this device kept of it (when a quit or a lost link
    // ended the turn here): what a chat joining it now has not heard. None
    // when nothing streams there or the device cannot say.
    QCoro::Task<std::optional<QString>> streamedReplyOnDevice(QString employeeId, QString onDeviceId);
    void notifyRemoteModelConfigUpdated();
    // Returns the token that removes it again.
    int addRemoteModelConfigUpdatedCallback(std::function<void()> callback);
    void removeRemoteModelConfigUpdatedCallback(int token);

    EmployeeManagerImpl &employeeManager() const;
    SessionManagerImpl &sessionManager() const;
    SkillManagerImpl &skillManager() const;
    ProjectManagerImpl &projectManager() const;
    AgentNotificationHub &notificationHub() const;
    // The device's event streams (onConnectionStateChanged, onAgentEvent, ...).
    DeviceStateHolder &stateHolder() const;

    QCoro::Task<CachedAgentProxy *> getOrCreateAgentProxy(QString employeeId,
                                                          std::optional<AiEmployeeEntity> employee = std::nullopt,
                                                          std::optional<QString> deviceId = std::nullopt,
                                                          bool autoCreateSession = true);
    CachedAgentProxy *getAgentProxy(const QString &employeeId) const;
    QCoro::Task<void> destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId = std::nullopt,
                                        bool keepLocalAgent = false);

    // The device's data sync and remote files; both fail before initialisation.
    DataSyncManager &dataSync() const;
    DeviceFileTransfer &fileTransfer() const;

    QCoro::Task<void> syncEmployeesFromDevices();
    QCoro::Task<std::optional<AiEmployeeEntity>> syncEmployeeFromDevice(QString employeeId);
    QCoro::Task<bool> syncEmployeeToDevice(QString employeeId, QString targetDeviceId);
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId);
    QCoro::Task<void> deleteEmployee(QString employeeId);
    QCoro::Task<void> syncSessionsFromDevices();
    QCoro::Task<void> syncSessionSummariesFromDevices();
    QCoro::Task<void> deleteSession(QString employeeId);
    QCoro::Task<void> syncSkillsFromDevices();
    QCoro::Task<void> broadcastSkillToAllDevices(QString employeeId);
    QCoro::Task<void> broadcastGlobalSkillsToAllDevices();
    QCoro::Task<void> syncProjectsFromDevices();
    QCoro::Task<void> broadcastProjectToAllDevices(QString projectId);
    QCoro::Task<void> deleteProjectWithSync(QString projectId);

    QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString targetDeviceId);
    QCoro::Task<FileReadResult> readRemoteFile(QString path, QString targetDeviceId, std::optional<qint64> offset = {},
                                               std::optional<qint64> limit = {}, std::optional<qint64> maxBytes = {});
    QCoro::Task<FileWriteResult> writeRemoteFile(QString path, QString contentBase64, QString targetDeviceId,
                                                 bool append = false);
    QCoro::Task<FileInfoResult> getRemoteFileInfo(QString path, QString targetDeviceId);
    QCoro::Task<DirectoryListingResult> listRemoteDirectory(QString path, QString targetDeviceId);
    QCoro::Task<QString> downloadFileByMeta(FileMetaMessage file, std::function<void(double)> progress,
                                            QString localFolder);
    QCoro::Task<QString> syncFolderSkillFiles(QString remoteFolderPath, QString sourceDeviceId, QString skillId,
                                              std::optional<QString> localSkillsDir = std::nullopt,
                                              std::optional<QString> targetFolderName = std::nullopt);

    QCoro::Task<std::vector<LanDeviceInfo>> getOnlineDevices();
    std::vector<LanDeviceInfo> cachedDevices() const;
    QCoro::Task<void> requestDeviceInfoBroadcast();
    std::optional<bool> isEmployeeOnline(const QString &employeeId) const;
    QCoro::Task<bool> sendLanMessage(LanMessage message);
    QCoro::Task<QString> uploadFile(QString localPath);
    QCoro::Task<void> setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId);
    void clearCurrentOpenSession() {}
    QCoro::Task<void> restoreUnreadStatus();
    QCoro::Task<void> restorePendingRequests();

    // DeviceSelf: what other devices ask of this one.
    QCoro::Task<void> applyDeviceInfo(base::Json deviceInfo) override;
    QCoro::Task<QList<base::Json>> localModelConfigs() override;
    QCoro::Task<bool> isPairedPeer(QString peerId) override;
    QCoro::Task<void> refreshRemoteModelConfigs(QString sourceDeviceId) override;

    AppContext &context() const;

signals:
    // A call for the device's model configurations ended, answered or not.
    void modelConfigsFetched(const QString &deviceId);

private:
    explicit DeviceClient(QString deviceId);
    QCoro::Task<void> _initializeLocked(DeviceClientConfig config);
    void _ensureDirExists(const QString &path, const QString &label);
    void _mergeDbConfig(const DeviceConfigEntity &stored);
    void _handSettingsOn(bool initializing);

    DeviceConnectionManager &_connectionManager() const;
    DeviceRegistry &_deviceRegistry() const;
    DeviceConfigManager &_configManager() const;
    EmployeeOnlineTracker &_onlineTracker() const;
    DeviceAgentManager &_agentManager() const;
    DeviceNotificationManager &_notificationManager() const;
    DeviceMessageHandler &_messageHandler() const;

    struct ModelConfigCacheEntry
    {
        std::map<QString, base::Json> configs;
        qint64 fetchedAt = 0;
    };
    QCoro::Task<std::map<QString, base::Json>> _askModelConfigs(QString deviceId);
    // One call a device at a time, whoever waits for it.
    QCoro::Task<void> _fetchModelConfigs(QString deviceId);

    DeviceServices _services;
    std::optional<QString> _deviceName;
    QString _host;
    int _port = 9090;
    std::optional<QString> _topic;
    bool _initialized = false;
    QString _skillsDir;
    std::optional<LanClientSettings> _clientSettings;
    ModelConfigProvider _localModelConfigProvider;
    std::map<QString, ModelConfigCacheEntry> _modelConfigCache;
    QSet<QString> _modelConfigFetches;
    std::vector<std::pair<int, std::function<void()>>> _modelConfigListeners;
    int _nextListenerToken = 1;
    Logger _log{QStringLiteral("DeviceClient")};
};

} // namespace agent
