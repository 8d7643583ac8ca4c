#pragma once

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/streamed_rounds.h"
#include "agent/src/lan/employee_turn_runners.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/utils/logger.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace base {
class AsyncMutex;
}

namespace agent {

class DeviceDataSync;
class DeviceNotificationManager;
class ScheduledTaskManagerImpl;
class DeviceRegistry;
class FileAccessRoots;
class LanClientServiceImpl;
class LlmChatAdapter;

// Where the employees' agents of one device are made, cached and torn down:
// a local agent per employee living here, a remote proxy per employee and
// device otherwise. Local agents' events are republished on the device's event
// stream and sent to the other devices.
class DeviceAgentManager final : public QObject, public LocalAgentSource
{
    Q_OBJECT

public:
    // Calls a method on another device; fails while the link is down.
    using RemoteInvoker = std::function<QCoro::Task<base::Json>(QString deviceId, QString method, base::Json params)>;
    using AdapterFactory = std::function<std::shared_ptr<LlmChatAdapter>(const AiEmployeeEntity &employee)>;
    // This device's default model: the one selected in its AI settings, if any.
    using DefaultProviderSource = std::function<QCoro::Task<std::optional<ProviderConfig>>()>;

    explicit DeviceAgentManager(DeviceServices services, QObject *parent = nullptr);
    ~DeviceAgentManager() override;

    const QString &deviceId() const { return _deviceId; }
    // Also starts the scheduled tasks of this device's agents.
    void initialize(std::optional<QString> topic);
    void updateConfig(std::optional<QString> topic);

    // Wiring by the device: LAN link for broadcasts, invoker for remote proxies,
    // file roots that learn of files the agents post, the event stream.
    void setLanClient(LanClientServiceImpl *client) { _lan = client; }
    void setRemoteInvoker(RemoteInvoker invoke) { _invoke = std::move(invoke); }
    void setFileRoots(FileAccessRoots *roots) { _fileRoots = roots; }
    void setNotifications(DeviceNotificationManager *notifications);
    // Where an employee unknown here is looked for before a default one is made.
    void setRegistry(DeviceRegistry *registry) { _registry = registry; }
    void setAdapterFactory(AdapterFactory factory) { _adapterFactory = std::move(factory); }
    // An employee without a model of its own (使用默认模型) runs on it.
    void setDefaultProviderSource(DefaultProviderSource source) { _defaultProvider = std::move(source); }
    // The model configuration a device's chip and employee page show for an
    // employee without its own, as the agent takes it: the selected one,
    // else the first listed.
    static std::optional<ProviderConfig> selectedProviderOf(const QList<base::Json> &configs);
    // Pushes the employee record to a remote proxy's device; without one that push is skipped.
    void setDataSync(DeviceDataSync *sync) { _dataSync = sync; }
    ScheduledTaskManagerImpl &scheduledTasks() { return *_scheduledTasks; }
    static QString parseScheduleType(const QString &schedule);
    AgentEventSource &agentEvents() { return _agentEvents; }
    // The devices running the turns this device asked of, or heard at work.
    EmployeeTurnRunners &turnRunners() { return _turnRunners; }

    QCoro::Task<CachedAgentProxy *> getOrCreateAgentProxy(QString employeeId, bool autoCreateSession = true,
                                                          std::optional<QString> deviceId = std::nullopt,
                                                          std::optional<AiEmployeeEntity> employee = std::nullopt);
    CachedAgentProxy *getAgentProxy(const QString &employeeId) const;
    // `keepLocalAgent` is the chat following the employee to another device:
    // a turn of a remote proxy that goes ends here first, with kMovedAway.
    QCoro::Task<void> destroyAgentProxy(QString employeeId, bool keepLocalAgent = false,
                                        std::optional<QString> targetDeviceId = std::nullopt);
    static inline const QString kMovedAway = QStringLiteral("员工已切换到其他设备");

    // LocalAgentSource
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString employeeId) override;
    AgentImpl *getLocalAgent(const QString &employeeId) const override;
    int localAgentCount() const override { return int(_localAgents.size()); }
    QCoro::Task<void> reloadPermissionConfig(QString employeeId, AiEmployeeEntity employee) override;
    QCoro::Task<void> prepareRemoteTurn(QString employeeId) override;
    QString streamedReplyOf(const QString &employeeId) override;

    // A reply's text deltas of one turn of the loop go out as one, before
    // anything else the agent tells of that employee.
    QCoro::Task<void> broadcastAgentEvent(QString employeeId, AgentEvent event);
    // The LAN message type an agent event travels as; none for events kept local.
    static std::optional<LanMessageType> lanTypeFor(AgentEventType type);

    // Messages another device announces: notifications, then an incremental sync of the proxy.
    QCoro::Task<void> onUnreceivedMessagesBatch(QString employeeId, QString fromDeviceId, QList<base::Json> messages);

    QCoro::Task<void> disposeAll();

private:
    // Builds and keeps the employee's one agent; a delete of its session
    // running meanwhile is waited for, and the agent built after it.
    QCoro::Task<AgentImpl *> _getOrCreateLocalAgent(QString employeeId, AiEmployeeEntity employee);
    QCoro::Task<std::unique_ptr<AgentImpl>> _buildLocalAgent(QString employeeId, AiEmployeeEntity employee);
    // The agent a scheduled task of the employee runs on; raises, with the
    // reason the task shows, when it cannot run on this device.
    QCoro::Task<AgentImpl *> _localAgentForTask(QString employeeId);
    void _subscribeAgentEvents(const QString &employeeId, AgentImpl *agent);
    void _onLocalAgentEvent(const QString &employeeId, const AgentEvent &event);
    void _notify(const QString &employeeId, const AgentEvent &event);
    void _injectPermissionConfig(AgentImpl *agent, const AiEmployeeEntity &employee);
    // Sets the device's default model on an agent that has none, or that runs
    // on an earlier default; a model set any other way stays.
    QCoro::Task<void> _followDefaultProvider(QPointer<AgentImpl> agent, QString employeeId);
    // A stored change of an employee reaches its running agent here, whichever
    // page or device made it: model, system prompt, project and permission rules.
    QCoro::Task<void> _followEmployeeChange(AiEmployeeEntity employee);
    void _reloadPermissions(AgentImpl &agent, const AiEmployeeEntity &employee);
    void _onSessionSummarySynced(const QString &employeeId, const base::Json &summary);
    bool _lanConnected() const;
    void _sendAgentEvent(const QString &employeeId, AgentEventType type, base::Json data);
    void _flushStreamDeltas(const QString &employeeId);
    QCoro::Task<std::optional<AiEmployeeEntity>> _fetchEmployeeFromRemote(QString employeeId);
    QCoro::Task<void> _onMessageCompleted(QString employeeId, QPointer<AgentImpl> agent, base::Json data);
    QCoro::Task<void> _broadcastSessionSummary(QString employeeId);
    void _setupAdapter(LlmChatAdapter &adapter, const QString &employeeId);
    void _injectScheduleTaskCallbacks(AgentImpl *agent, const QString &employeeId);
    QCoro::Task<void> _backgroundSyncRemoteProxy(QString key, QString employeeId, QString deviceId,
                                                 QPointer<CachedAgentProxy> proxy);

    QString _deviceId;
    DeviceServices _services;
    std::optional<QString> _topic;
    std::map<QString, std::unique_ptr<AgentImpl>> _localAgents;
    // The build of an employee's agent under way, which overlapping requests wait for.
    std::map<QString, std::shared_ptr<base::AsyncMutex>> _agentBuilds;
    std::map<QString, std::unique_ptr<CachedAgentProxy>> _localProxies;
    // Keyed "<device>:<employee>", kept in creation order.
    std::vector<std::pair<QString, std::unique_ptr<CachedAgentProxy>>> _remoteProxies;
    std::map<QString, QMetaObject::Connection> _agentEventSubscriptions;
    QPointer<LanClientServiceImpl> _lan;
    // What the local agents' replies streamed in their current rounds.
    StreamedRounds _rounds;
    // Reply text not sent yet, by employee, and whether its send is queued.
    std::map<QString, QString> _pendingDeltas;
    bool _deltaSendQueued = false;
    RemoteInvoker _invoke;
    FileAccessRoots *_fileRoots = nullptr;
    QPointer<DeviceNotificationManager> _notifications;
    DeviceRegistry *_registry = nullptr;
    AdapterFactory _adapterFactory;
    DefaultProviderSource _defaultProvider;
    // The default each agent was last given, by employee.
    std::map<QString, base::Json> _defaultApplied;
    AgentEventSource _agentEvents;
    EmployeeTurnRunners _turnRunners;
    DeviceDataSync *_dataSync = nullptr;
    std::unique_ptr<ScheduledTaskManagerImpl> _scheduledTasks;
    QSet<QString> _syncingRemoteKeys;
    Logger _log{QStringLiteral("DeviceAgentManager")};
};

} // namespace agent
