/*
 * Opens a conversation with an employee either through an agent in this process or through a proxy
 * that calls another device, depending on the device the employee record names.
 * getOrCreateAgentProxy decides, _getOrCreateLocalAgent and _buildLocalAgent make the local agent,
 * and destroyAgentProxy takes both kinds out of the shared tables before it disposes them. Events
 * of a local agent arrive in _onLocalAgentEvent, which hands them to the LAN, to listeners on this
 * device and to the notifications. Many methods are coroutines that the manager may not outlive,
 * so they hold a QPointer to it and look again after a wait. Scheduled tasks run only once
 * initialize has been called.
 */
#include "agent/src/device/impl/device_agent_manager.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/tool/builtin/schedule_task_tool.h"
#include "agent/src/agent/tool/permission_config.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/impl/agent_skill_services.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/file_access_roots.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/src/service/session_manager.h"

#include "base/async_mutex.h"
#include "base/error.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

namespace agent {

namespace {

// Key of a proxy to another device: "devA" and "emp1" give "devA:emp1". Other methods depend on
// this form: getAgentProxy and destroyAgentProxy match on the ending ":emp1", and disposeAll reads
// the employee back as all that follows the first colon.
QString remoteKey(const QString &deviceId, const QString &employeeId)
{
    return deviceId + u':' + employeeId;
}

// A missing value and an empty string count as the same here, since records may hold either for a
// field that is not set.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The provider an employee record names, as the agent takes it.
base::Json providerMapOf(const AiEmployeeEntity &employee, const Logger &log)
{
    // The provider is read without a test, so a caller must first have seen that employee.provider
    // is not empty, as both callers do. Model, key and address go in only when the record has
    // them.
    base::Json map{{"provider", base::toStd(*employee.provider)}};
    if (employee.model)
        map["model"] = base::toStd(*employee.model);
    if (employee.apiKey)
        map["apiKey"] = base::toStd(*employee.apiKey);
    if (employee.apiBaseUrl)
        map["baseUrl"] = base::toStd(*employee.apiBaseUrl);
    if (nonEmpty(employee.modelConfig)) {
        // A modelConfig that is not valid JSON is logged and left out; the provider, model and key
        // are still returned, so the agent can be set up without the extra settings.
        try {
            map["modelConfig"] = base::Json::parse(employee.modelConfig->toStdString());
        } catch (const std::exception &e) {
            log.debug(QStringLiteral("parse modelConfig failed: ") + QString::fromUtf8(e.what()));
        }
    }
    return map;
}

} // namespace

DeviceAgentManager::DeviceAgentManager(DeviceServices services, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId), _services(services),
      _scheduledTasks(std::make_unique<ScheduledTaskManagerImpl>(_deviceId))
{
    // Scheduled tasks run on this device's own agents, built when the
    // employee's chat has not been opened since the start.
    QPointer<DeviceAgentManager> self(this);
    // The task manager is given a way to ask for an agent instead of holding agents itself. When
    // the device manager is already gone it gets a null agent; when the employee may not run here,
    // _localAgentForTask throws instead.
    _scheduledTasks->getAgent = [self](QString employeeId) -> QCoro::Task<IAgent *> {
        if (!self)
            co_return nullptr;
        co_return co_await self->_localAgentForTask(employeeId);
    };
    connect(&_services.employees, &EmployeeManagerImpl::employeeEvent, this, [this](const EmployeeChangeEvent &event) {
        // Updates of employees without a local agent need no work, because an agent built later
        // reads the stored record. The coroutine is not awaited: it runs up to its first wait
        // inside this signal, which is enough for the new permission rules to be in force when the
        // signal returns.
        if (event.type == EmployeeChangeType::updated && event.employee && getLocalAgent(event.employeeId))
            _followEmployeeChange(*event.employee);
    });
    // A deleted session, here or on another device, takes its conversation
    // with it. The agent goes before the delete marks a row: its running turn
    // (a permission card waiting, say) then writes nothing into the deleted
    // chat, and a later use starts from what is stored.
    connect(&_services.sessions, &SessionManagerImpl::sessionDeleting, this, [this](const QString &employeeId) {
        if (!getLocalAgent(employeeId) && !_localProxies.count(employeeId))
            return;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine, while captures would die with the temporary lambda at the end of
        // this statement, before the first wait is over. Nobody awaits the task, so its errors
        // have to be caught and logged inside.
        [](QPointer<DeviceAgentManager> manager, QString employeeId) -> QCoro::Task<void> {
            try {
                if (manager)
                    co_await manager->destroyAgentProxy(employeeId, false, std::nullopt);
            } catch (const std::exception &e) {
                if (manager)
                    manager->_log.warn(QStringLiteral("释放已删除会话的 Agent 失败: ") + base::errorMessage(e));
            }
        }(this, employeeId);
    });
}

DeviceAgentManager::~DeviceAgentManager()
{
    // QObject would drop these connections only in its own destructor, after the members of this
    // class are gone. Cutting them first keeps an agent that still emits while being destroyed
    // from reaching _onLocalAgentEvent with its tables already taken down.
    for (auto &[id, connection] : _agentEventSubscriptions)
        QObject::disconnect(connection);
}

void DeviceAgentManager::setNotifications(DeviceNotificationManager *notifications)
{
    // The pointer may be null; the methods that use it test it first, so the manager also works
    // without notifications.
    _notifications = notifications;
}

void DeviceAgentManager::updateConfig(std::optional<QString> topic)
{
    // Passing no topic keeps the one set before, so a caller that knows nothing new cannot wipe
    // it. An empty string is a value and does replace it.
    if (topic)
        _topic = std::move(topic);
}

AgentImpl *DeviceAgentManager::getLocalAgent(const QString &employeeId) const
{
    // The table owns the agent and the caller only borrows it. destroyAgentProxy can take it away
    // during any wait, so code that needs the agent after a co_await should hold it in a QPointer
    // and test it again.
    const auto it = _localAgents.find(employeeId);
    return it == _localAgents.end() ? nullptr : it->second.get();
}

CachedAgentProxy *DeviceAgentManager::getAgentProxy(const QString &employeeId) const
{
    // The local proxy wins over remote ones. Among the remote ones the search takes the first in
    // the table, which is the one added earliest, so with "B:emp1" and then "C:emp1" stored the
    // answer is the proxy to B.
    if (const auto it = _localProxies.find(employeeId); it != _localProxies.end())
        return it->second.get();
    const QString suffix = u':' + employeeId;
    for (const auto &[key, proxy] : _remoteProxies)
        if (key.endsWith(suffix))
            return proxy.get();
    return nullptr;
}

QCoro::Task<CachedAgentProxy *> DeviceAgentManager::getOrCreateAgentProxy(QString employeeId, bool autoCreateSession,
                                                                          std::optional<QString> deviceId,
                                                                          std::optional<AiEmployeeEntity> employee)
{
    // Tested after the waits below, because the manager may be destroyed while one is pending; an
    // error is thrown then, as the caller expects a proxy and there is no table left to hold one.
    QPointer<DeviceAgentManager> self(this);
    QElapsedTimer watch;
    watch.start();
    SessionManagerImpl &sessions = _services.sessions;
    const auto existing = co_await sessions.getSession(employeeId);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    // Three cases follow from the two flags. A row marked deleted and effectively so stays
    // deleted, and a live row is used as it is. Only a missing row, or one with deleted == 1 that
    // isEffectivelyDeleted() does not confirm, leads to getOrCreateSession.
    const bool removed = existing && existing->deleted == 1 && existing->isEffectivelyDeleted();
    // A live session read here needs nothing made: asking for one anyway would
    // bring back a delete that lands while this opening runs.
    const bool live = existing && existing->deleted != 1;
    if (autoCreateSession && !removed && !live) {
        co_await sessions.getOrCreateSession(employeeId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    if (!employee) {
        employee = co_await _services.employees.getEmployee(employeeId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    _log.debug(QStringLiteral("Future.wait (session+employee): ") + QString::number(watch.elapsed())
               + QStringLiteral("ms"));
    if (!employee)
        throw base::Error(QStringLiteral("Employee not found: ") + employeeId);

    // The device in the employee record comes before the one the caller names: with "B" in the
    // record and "C" as argument the target is B. Only when both are empty does this device claim
    // the employee and store that claim.
    QString target;
    if (nonEmpty(employee->currentDeviceId)) {
        target = *employee->currentDeviceId;
    } else if (nonEmpty(deviceId)) {
        target = *deviceId;
    } else {
        target = _deviceId;
        co_await _services.employees.updateCurrentDeviceId(employeeId, _deviceId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        // The copy in hand is filled in as well as the stored record, because _buildLocalAgent
        // refuses an employee whose currentDeviceId is empty.
        employee->currentDeviceId = _deviceId;
    }

    // A delete of the session still running took the old agent down at its
    // start; what is opened now is made after it, on what it left.
    co_await _services.sessions.deletesSettled(employeeId);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));

    if (target == _deviceId) {
        if (const auto it = _localProxies.find(employeeId); it != _localProxies.end())
            co_return it->second.get();
        // From here the agent may have to be built, which can take several waits. That is why the
        // proxy table is searched again afterwards, although it was searched just above.
        watch.restart();
        AgentImpl *agent = co_await _getOrCreateLocalAgent(employeeId, *employee);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        _log.info(QStringLiteral("_getOrCreateLocalAgent: ") + QString::number(watch.elapsed()) + QStringLiteral("ms"));
        if (const auto it = _localProxies.find(employeeId); it != _localProxies.end())
            co_return it->second.get(); // an overlapping call finished first
        // No wait lies between the last lookup and the store into _localProxies, so two
        // overlapping calls cannot both add a proxy for one employee. The proxy works on the agent
        // by plain pointer; the agent itself stays owned by _localAgents.
        std::shared_ptr<AgentProxy> proxy(AgentProxy::local(target, employeeId, agent).release());
        auto cached = std::make_unique<CachedAgentProxy>(
            target, employeeId, _services.messages,
            [self](const QString &id, const base::Json &summary) {
            if (self)
                self->_onSessionSummarySynced(id, summary);
            },
            proxy);
        CachedAgentProxy *result = cached.get();
        _localProxies[employeeId] = std::move(cached);
        proxy->attach();
        // After destroyAgentProxy with keepLocalAgent the agent and its subscription are still
        // there while the proxy is new. Subscribing once more would send each event of that agent
        // to the LAN and the listeners twice.
        if (!_agentEventSubscriptions.count(employeeId))
            _subscribeAgentEvents(employeeId, agent);
        // Neither call is awaited, so the caller gets the proxy at once and may see it before its
        // loading has finished.
        result->initialize();
        agent->warmup();
        co_return result;
    }

    const QString key = remoteKey(target, employeeId);
    // A hit needs the exact device as well as the employee, unlike getAgentProxy, which takes any
    // device. A proxy to a device the employee has left is therefore not reused for the new one.
    for (const auto &[k, proxy] : _remoteProxies) {
        if (k == key) {
            _log.debug(QStringLiteral("remote proxy cache HIT"));
            co_return proxy.get();
        }
    }
    _log.debug(QStringLiteral("remote proxy cache MISS, creating..."));
    watch.restart();
    // The function the remote proxy calls for its methods. It looks up _invoke at each call, so a
    // proxy made earlier follows an invoker that is set or replaced later, and fails with an error
    // while there is none.
    AgentProxy::InvokeFunction invoke = [self, target, employeeId](QString method,
                                                                   base::Json params) -> QCoro::Task<base::Json> {
        if (!self || !self->_invoke)
            throw base::Error(QStringLiteral("未连接到服务器"));
        // A copy is called, so the function object lives until the answer arrives even if _invoke
        // is replaced during the wait.
        const RemoteInvoker call = self->_invoke;
        // The device asked to answer is the one whose words on the turn count here.
        const bool turn = method == agent_rpc_method::sendMessage;
        // The asking is noted before the call goes out, so events that arrive while the call is
        // still waiting already find the device noted. When the call fails, the same table is told
        // and the error still goes on to the caller.
        if (turn)
            self->_turnRunners.asked(employeeId, target);
        try {
            co_return co_await call(target, std::move(method), std::move(params));
        } catch (const std::exception &) {
            if (turn && self)
                self->_turnRunners.callFailed(employeeId, target);
            throw;
        }
    };
    std::shared_ptr<AgentProxy> proxy(
        AgentProxy::remote(target, employeeId, &_agentEvents, std::move(invoke)).release());
    _log.debug(QStringLiteral("AgentProxy.remote created: ") + QString::number(watch.elapsed()) + QStringLiteral("ms"));
    auto cached = std::make_unique<CachedAgentProxy>(
        target, employeeId, _services.messages,
        [self](const QString &id, const base::Json &summary) {
        if (self)
            self->_onSessionSummarySynced(id, summary);
        },
        proxy);
    CachedAgentProxy *result = cached.get();
    // The proxy goes into the table before its background work starts, so another opening during
    // that work finds it instead of making a second one for the same key.
    _remoteProxies.emplace_back(key, std::move(cached));
    // Loading and syncing go on in the background and the caller gets the proxy at once.
    // destroyAgentProxy may remove the proxy during initialize, hence the test of both pointers
    // before the sync.
    [](QPointer<DeviceAgentManager> self, QPointer<CachedAgentProxy> proxy, QString key, QString employeeId,
       QString target) -> QCoro::Task<void> {
        co_await proxy->initialize();
        if (self && proxy)
            co_await self->_backgroundSyncRemoteProxy(key, employeeId, target, proxy);
    }(self, result, key, employeeId, target);
    co_return result;
}

QCoro::Task<AgentImpl *> DeviceAgentManager::_getOrCreateLocalAgent(QString employeeId, AiEmployeeEntity employee)
{
    QPointer<DeviceAgentManager> self(this);
    // Requests that overlap (a click on the employee's row asks from several
    // places at once) build one agent: the first builds it, the later ones
    // wait and take it. A second build would settle the stored turn again.
    std::shared_ptr<base::AsyncMutex> &slot = _agentBuilds[employeeId];
    if (!slot)
        slot = std::make_shared<base::AsyncMutex>();
    // The shared pointer is copied out of the table before waiting. The table entry can be erased
    // and the reference above become invalid meanwhile, but the lock itself must live until the
    // last waiter is through.
    const std::shared_ptr<base::AsyncMutex> building = slot;
    auto guard = co_await building->scopedLock();
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    // Declared after the lock guard, so it runs before the lock is released. If others still wait,
    // the entry stays for them and for later calls to queue on; if none do, it is removed so the
    // table does not grow with each employee. The comparison with building keeps a newer entry
    // from being erased by mistake.
    const auto forget = qScopeGuard([self, employeeId, building] {
        if (self && building->waiterCount() == 0)
            if (const auto it = self->_agentBuilds.find(employeeId);
                it != self->_agentBuilds.end() && it->second == building)
                self->_agentBuilds.erase(it);
    });
    for (;;) {
        // Each round first lets running deletes finish, then looks for an agent. This lookup under
        // the lock is what lets calls that waited take the agent the first one built.
        co_await _services.sessions.deletesSettled(employeeId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        if (AgentImpl *agent = getLocalAgent(employeeId))
            co_return agent;
        // The count of deletes begun is compared before and after the build. If it was 2 and is
        // now 3, a delete started during the loading: the new agent is disposed and the next round
        // waits for that delete before building again.
        const quint64 deletes = _services.sessions.deletesBegun(employeeId);
        std::unique_ptr<AgentImpl> agent = co_await _buildLocalAgent(employeeId, employee);
        if (!self) {
            // The agent is not in any table yet and belongs to this coroutine alone, so it must be
            // disposed here before the error leaves; nobody else could do it.
            co_await agent->dispose();
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        }
        if (_services.sessions.deletesBegun(employeeId) != deletes) {
            // A delete began while it loaded: it may hold the conversation the
            // delete takes away, so it goes and one is built after the delete.
            co_await agent->dispose();
            if (!self)
                throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
            continue;
        }
        // Permission rules are put in before the agent enters the table, so code that finds it
        // through getLocalAgent gets it with its rules. An agent discarded above never gets the
        // handler that saves rule changes.
        _injectPermissionConfig(agent.get(), employee);
        AgentImpl *result = agent.get();
        _localAgents[employeeId] = std::move(agent);
        co_return result;
    }
}

// Makes an agent and gives it its settings in a fixed order: conversation, tool callbacks, model,
// prompt, project. It does not touch _localAgents; the caller decides whether the result is kept.
// If the manager goes away during a wait that is followed by use of its members, the half-made
// agent is disposed and an error thrown.
QCoro::Task<std::unique_ptr<AgentImpl>> DeviceAgentManager::_buildLocalAgent(QString employeeId,
                                                                             AiEmployeeEntity employee)
{
    QPointer<DeviceAgentManager> self(this);
    // A factory, when one is set, replaces the plain adapter and can choose it by employee. Either
    // way the adapter is connected to storage and notifications before the agent gets it, so
    // loading the conversation already goes through them.
    std::shared_ptr<LlmChatAdapter> adapter = _adapterFactory ? _adapterFactory(employee)
                                                              : std::make_shared<LlmChatAdapter>();
    _setupAdapter(*adapter, employeeId);
    // An agent is bound to a device id for its whole life here, so an empty one is refused instead
    // of being guessed. Callers fill the field in when this device takes the employee over.
    if (!nonEmpty(employee.currentDeviceId))
        throw base::Error(QStringLiteral("员工 ") + employeeId
                          + QStringLiteral(" 的 currentDeviceId 为空，无法创建 Agent"));
    auto agent = std::make_unique<AgentImpl>(adapter, *employee.currentDeviceId, employeeId);
    // Before the warm-up, which loads the folder skills from this device's skills folder.
    agent->setSkillDeviceServices(agentSkillServices(_deviceId));
    // The manager goes with its device (space closed, tests reset): after every
    // wait nothing of it is touched unless it is still there.
    co_await agent->initialize(employeeId);
    if (!self) {
        co_await agent->dispose();
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    _injectScheduleTaskCallbacks(agent.get(), employeeId);
    // Skills and MCP servers set through the agent (a proxy's page, here or on
    // another device) reach the other devices at once, deletions included.
    connect(agent.get(), &AgentImpl::skillRecordsStored, this, [this](const QString &id) {
        if (_dataSync)
            _dataSync->broadcastSkillToAllDevices(id);
    });
    // This device's own settings of the conversation come before the employee's.
    std::optional<DeviceSessionConfig> sessionConfig;
    const QString deviceId = _deviceId;
    const auto session = co_await _services.sessions.getSession(employeeId);
    if (!self) {
        co_await agent->dispose();
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    // The session holds settings per device, and only the entry under this device's id is read.
    // Another device's choice of model or prompt for the same conversation has no effect here.
    if (session)
        if (const auto it = session->config.find(deviceId); it != session->config.end())
            sessionConfig = *it;
    // The model comes from the first source that is set: this device's session settings, the
    // employee record, then the default. A session setting that cannot be used is logged and does
    // not fall back to the next source, since the choice is made by its presence and not by its
    // success.
    if (sessionConfig && sessionConfig->providerConfig) {
        try {
            const base::Json map = base::Json::parse(sessionConfig->providerConfig->toStdString());
            if (!map.is_object())
                throw base::Error(QStringLiteral("providerConfig is not a JSON object"));
            co_await agent->setProvider(ProviderConfig::fromMap(map));
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("setProvider from session config failed: ") + QString::fromUtf8(e.what()));
        }
    } else if (nonEmpty(employee.provider)) {
        co_await agent->setProvider(ProviderConfig::fromMap(providerMapOf(employee, _log)));
    } else {
        // Reached when neither the session nor the employee names a model. The default is also
        // remembered in _defaultApplied, which later allows it to be replaced when the default
        // changes.
        co_await _followDefaultProvider(agent.get(), employeeId);
        if (!self) {
            co_await agent->dispose();
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        }
    }
    // An override counts as soon as it is present, even when empty. With an override of "" and an
    // employee prompt of "Be brief" the result is empty, and no prompt is set. From this line on
    // only values held by this coroutine are used, so the manager needs no further test.
    const QString prompt = sessionConfig && sessionConfig->systemPromptOverride
                               ? *sessionConfig->systemPromptOverride
                               : employee.systemPrompt.value_or(QString());
    if (!prompt.isEmpty())
        co_await agent->setContext(base::Json{{"systemPrompt", base::toStd(prompt)}});
    // The project fields are copied from the employee record itself; the project is not looked up
    // anywhere else, so what the record says is what the agent gets.
    if (nonEmpty(employee.projectUuid)) {
        ProjectData project;
        project.projectUuid = employee.projectUuid;
        project.projectName = employee.projectName;
        project.projectContext = employee.projectContext;
        project.workPath = employee.workPath;
        co_await agent->setProject(project);
    }
    co_return agent;
}

// Gives a calling device an agent even when the employee is unknown here. The record is taken from
// the local store, then from the other online devices, and as the last resort a new one is created
// under the requested id. Unlike _localAgentForTask it does not ask which device the employee
// currently belongs to.
QCoro::Task<AgentImpl *> DeviceAgentManager::ensureLocalAgentForRpc(QString employeeId)
{
    if (AgentImpl *agent = getLocalAgent(employeeId))
        co_return agent;
    QPointer<DeviceAgentManager> self(this);
    EmployeeManagerImpl &employees = _services.employees;
    std::optional<AiEmployeeEntity> employee = co_await employees.getEmployee(employeeId);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    if (!employee) {
        employee = co_await _fetchEmployeeFromRemote(employeeId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    if (!employee) {
        AiEmployeeEntity fresh;
        // The new record keeps the id that was asked for, so the caller's next request with the
        // same id finds it in the store.
        fresh.uuid = employeeId;
        fresh.name = QStringLiteral("AI Assistant");
        fresh.deviceId = _deviceId;
        fresh.createTime = fresh.updateTime = QDateTime::currentMSecsSinceEpoch();
        employee = co_await employees.createEmployee(fresh);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    }
    AgentImpl *agent = co_await _getOrCreateLocalAgent(employeeId, *employee);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    agent->warmup();
    // A local agent can exist before anyone subscribed to it, or be shared with a proxy that
    // already did. The test gives it one subscription whichever path comes first.
    if (!_agentEventSubscriptions.count(employeeId))
        _subscribeAgentEvents(employeeId, agent);
    co_return agent;
}

// Finds or builds the agent for a scheduled task. A task must not bring an employee back or run it
// in two places, so a missing employee and one that now belongs to another device end in an error.
// An employee with no device yet is claimed by this one, as when its chat is opened.
QCoro::Task<AgentImpl *> DeviceAgentManager::_localAgentForTask(QString employeeId)
{
    QPointer<DeviceAgentManager> self(this);
    // Held in a QPointer because applying the default model waits, and a deleted session may take
    // the agent away in that time.
    if (QPointer<AgentImpl> agent = getLocalAgent(employeeId)) {
        // A model made since the agent was built is the one its page shows now.
        co_await _followDefaultProvider(agent, employeeId);
        if (!self || !agent)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        co_return agent;
    }
    std::optional<AiEmployeeEntity> employee = co_await _services.employees.getEmployee(employeeId);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    if (!employee)
        throw base::Error(QStringLiteral("员工不存在或已删除"));
    if (nonEmpty(employee->currentDeviceId) && *employee->currentDeviceId != _deviceId)
        throw base::Error(QStringLiteral("员工当前在另一台设备上运行，此设备不执行它的定时任务"));
    if (!nonEmpty(employee->currentDeviceId)) {
        co_await _services.employees.updateCurrentDeviceId(employeeId, _deviceId);
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        employee->currentDeviceId = _deviceId;
    }
    AgentImpl *agent = co_await _getOrCreateLocalAgent(employeeId, *employee);
    if (!self)
        throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
    if (!_agentEventSubscriptions.count(employeeId))
        _subscribeAgentEvents(employeeId, agent);
    agent->warmup();
    co_return agent;
}

// Picks the config marked isSelected, or the first JSON object when none is marked. For
// [{"model":"a"}, {"model":"b","isSelected":true}] the result uses "b"; without the mark it uses
// "a". A list with no object gives nothing. Entries that are not objects are skipped.
std::optional<ProviderConfig> DeviceAgentManager::selectedProviderOf(const QList<base::Json> &configs)
{
    auto chosen = std::find_if(configs.cbegin(), configs.cend(), [](const base::Json &config) {
        return config.is_object() && config.value("isSelected", false) == true;
    });
    if (chosen == configs.cend())
        chosen = std::find_if(configs.cbegin(), configs.cend(), [](const base::Json &c) { return c.is_object(); });
    if (chosen == configs.cend())
        return std::nullopt;
    const base::Json &config = *chosen;
    // A config without a type counts as "openai". The other fields are copied only when they are
    // strings, and maxTokens only when it is a whole number, so a value of the wrong kind is
    // dropped and does not reach the provider.
    base::Json map{{"provider", config.value("type", std::string("openai"))}};
    for (const char *key : {"model", "apiKey", "baseUrl"})
        if (config.contains(key) && config[key].is_string())
            map[key] = config[key];
    if (config.contains("maxTokens") && config["maxTokens"].is_number_integer())
        map["options"] = base::Json{{"maxTokens", config["maxTokens"]}};
    return ProviderConfig::fromMap(map);
}

// Brings the default model of this device to an agent that has none or still uses an earlier
// default. It changes nothing while the agent holds a model from another source, so it can be
// called before each turn.
QCoro::Task<void> DeviceAgentManager::_followDefaultProvider(QPointer<AgentImpl> agent, QString employeeId)
{
    if (!_defaultProvider || !agent)
        co_return;
    const std::optional<ProviderConfig> current = agent->getProviderConfig();
    // _defaultApplied remembers the last default given to each employee. If M1 was applied and the
    // agent still has M1, a new default M2 replaces it; if the chat has meanwhile chosen M3, the
    // comparison fails and M3 stays.
    const auto applied = _defaultApplied.find(employeeId);
    // The employee's own model, the session's, or one chosen in the chat is not ours to replace.
    if (current && (applied == _defaultApplied.end() || current->toMap() != applied->second))
        co_return;
    QPointer<DeviceAgentManager> self(this);
    // The source is copied so that the function stays alive during the wait even if
    // _defaultProvider is set anew.
    const DefaultProviderSource source = _defaultProvider;
    std::optional<ProviderConfig> chosen;
    try {
        // Failing to read the default is logged and leaves the agent as it is, since the turn can
        // still go on with the model it has.
        chosen = co_await source();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("default model not read: ") + base::errorMessage(e));
        co_return;
    }
    // None selected: the turn fails with the agent's own words, which reach the sender.
    if (!self || !agent || !chosen)
        co_return;
    const base::Json map = chosen->toMap();
    if (current && current->toMap() == map)
        co_return;
    co_await agent->setProvider(*chosen);
    // Noted only after setProvider has succeeded. If it throws, the old note stays and the next
    // call tries again.
    if (self)
        _defaultApplied[employeeId] = map;
}

QString DeviceAgentManager::streamedReplyOf(const QString &employeeId)
{
    // What is still waiting to go out goes first: the asker then hears the
    // rest after this answer, never a piece twice.
    _flushStreamDeltas(employeeId);
    return _rounds.textOf(employeeId);
}

QCoro::Task<void> DeviceAgentManager::prepareRemoteTurn(QString employeeId)
{
    // Without a local agent there is nothing to refresh: one built later asks for the default
    // model itself.
    if (AgentImpl *agent = getLocalAgent(employeeId))
        co_await _followDefaultProvider(agent, employeeId);
}

// Asks the other online devices one after the other and takes the first usable record, which is
// stored here before it is returned. A device that fails or does not know the employee only moves
// the search on. Without a registry or an invoker, or when the list of devices cannot be read, the
// answer is nothing.
QCoro::Task<std::optional<AiEmployeeEntity>> DeviceAgentManager::_fetchEmployeeFromRemote(QString employeeId)
{
    if (!_registry || !_invoke)
        co_return std::nullopt;
    QPointer<DeviceAgentManager> self(this);
    std::vector<LanDeviceInfo> devices;
    try {
        devices = co_await _registry->getOnlineDevices();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("fetchEmployeeFromRemote: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    for (const LanDeviceInfo &device : devices) {
        if (!self)
            co_return std::nullopt;
        if (device.id == _deviceId)
            continue;
        try {
            const RemoteInvoker invoke = _invoke;
            const base::Json reply = co_await invoke(device.id, QStringLiteral("hostGetEmployee"),
                                                     base::Json{{"uuid", base::toStd(employeeId)}});
            if (!self)
                co_return std::nullopt;
            // A usable reply has the form {"result":{"employee":{...}}}. Anything else, such as a
            // null employee, counts as "not known there" and the next device is asked.
            const auto result = reply.find("result");
            if (result == reply.end() || !result->is_object() || !result->contains("employee")
                || !(*result)["employee"].is_object())
                continue;
            AiEmployeeEntity employee = AiEmployeeEntity::fromMap((*result)["employee"]);
            co_await _services.employees.saveEmployee(employee);
            co_return employee;
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("fetchEmployeeFromRemote: device ") + device.id + QStringLiteral(" failed: ")
                           + QString::fromUtf8(e.what()));
        }
    }
    co_return std::nullopt;
}

// With keepLocalAgent set, the agent goes on running here and only the proxies go; otherwise the
// agent goes as well. targetDeviceId narrows the remote proxies alone, and the local proxy goes in
// either case. Calling it for an employee with no entries does nothing.
QCoro::Task<void> DeviceAgentManager::destroyAgentProxy(QString employeeId, bool keepLocalAgent,
                                                        std::optional<QString> targetDeviceId)
{
    // Everything goes out of the tables before the first wait, so an opening
    // made meanwhile builds afresh instead of taking what is being disposed.
    std::unique_ptr<CachedAgentProxy> localProxy;
    std::unique_ptr<AgentImpl> agent;
    if (auto it = _localProxies.find(employeeId); it != _localProxies.end()) {
        localProxy = std::move(it->second);
        _localProxies.erase(it);
    }
    if (keepLocalAgent) {
        // Left undisposed on purpose: the agent and its subscription stay.
        if (localProxy)
            localProxy.release()->deleteLater();
    } else {
        // The subscription is cut before the agent is disposed, so events sent during its disposal
        // are not broadcast. Removing the entry also lets the next agent for this employee be
        // subscribed, since callers test for it.
        if (auto it = _agentEventSubscriptions.find(employeeId); it != _agentEventSubscriptions.end()) {
            QObject::disconnect(it->second);
            _agentEventSubscriptions.erase(it);
        }
        if (auto it = _localAgents.find(employeeId); it != _localAgents.end()) {
            agent = std::move(it->second);
            _localAgents.erase(it);
        }
    }
    const QString suffix = u':' + employeeId;
    std::vector<std::unique_ptr<CachedAgentProxy>> remotes;
    for (auto it = _remoteProxies.begin(); it != _remoteProxies.end();) {
        // With target "B" only "B:emp1" is taken out and "C:emp1" stays; without a target both go,
        // because both end in ":emp1".
        if (targetDeviceId ? it->first == remoteKey(*targetDeviceId, employeeId) : it->first.endsWith(suffix)) {
            remotes.push_back(std::move(it->second));
            it = _remoteProxies.erase(it);
        } else {
            ++it;
        }
    }
    QPointer<DeviceAgentManager> self(this);
    if (keepLocalAgent) {
        for (const std::unique_ptr<CachedAgentProxy> &proxy : remotes) {
            if (!proxy->hasOpenTurn())
                continue;
            // Nothing follows the turn here any more: it ends with what streamed, and why.
            try {
                const QList<AgentEvent> applied = co_await proxy->endTurnHere(AgentMessageStatus::failed, kMovedAway,
                                                                              false);
                // Leaves the loop but not the method: the proxies have been moved into this
                // coroutine, and the code below still has to dispose them although the manager is
                // gone.
                if (!self)
                    break;
                // The chats and lists hear it on the device's stream; the proxy has it already.
                DeviceStateHolder &state = DeviceStateHolder::getInstance(_deviceId);
                for (const AgentEvent &event : applied)
                    state.publishAgentEvent(event);
            } catch (const std::exception &e) {
                if (self)
                    _log.warn(QStringLiteral("结束原设备上的回合失败: ") + base::errorMessage(e));
            }
        }
    }
    // The local proxy goes before the agent because it was made around a pointer to that agent.
    // The values are owned by this coroutine, so these waits need no table and no test of the
    // manager.
    if (localProxy)
        co_await localProxy->dispose();
    if (agent)
        co_await agent->dispose();
    for (const std::unique_ptr<CachedAgentProxy> &proxy : remotes)
        co_await proxy->dispose();
}

// Uses the messages another device announces for notifications and the preview, then lets the
// proxy sync. The maps themselves are not handed to the proxy. An entry that cannot be read is
// skipped alone, so one bad message does not cost the rest of the batch.
QCoro::Task<void> DeviceAgentManager::onUnreceivedMessagesBatch(QString employeeId, QString fromDeviceId,
                                                                QList<base::Json> maps)
{
    if (maps.isEmpty())
        co_return;
    QPointer<DeviceAgentManager> self(this);
    _log.info(QStringLiteral("收到来自设备 ") + fromDeviceId + QStringLiteral(" 的广播消息通知（员工: ") + employeeId
              + QStringLiteral(", ") + QString::number(maps.size()) + QStringLiteral(" 条）"));
    QList<AgentMessage> messages;
    for (const base::Json &map : maps) {
        try {
            messages.push_back(AgentMessage::fromMap(map));
        } catch (const std::exception &e) {
            _log.debug(QStringLiteral("skip unreadable message: ") + QString::fromUtf8(e.what()));
        }
    }
    if (_notifications && !messages.isEmpty()) {
        // Only replies are announced to the hub. User messages in the batch are left out there,
        // yet one of them can still become the preview below.
        for (const AgentMessage &message : messages)
            if (message.role == QLatin1String("assistant"))
                _notifications->notificationHub().onRemoteMessage(employeeId, fromDeviceId, message);
        // The batch need not be in order of time, so the newest is searched for. On equal times
        // the later entry wins: for 10:00, 10:05, 10:05 the third message becomes the preview.
        const AgentMessage *newest = &messages.first();
        for (const AgentMessage &message : messages)
            if (!(message.createdAt < newest->createdAt))
                newest = &message;
        _notifications->updateLatestMessageCache(employeeId, fromDeviceId, *newest);
    }
    // Without an open proxy no sync is made here; the notifications above have been given all the
    // same.
    CachedAgentProxy *proxy = getAgentProxy(employeeId);
    if (!proxy) {
        _log.debug(QStringLiteral("未找到代理，跳过增量同步: employeeId=") + employeeId);
        co_return;
    }
    try {
        co_await proxy->syncWithRemote();
        if (self)
            _log.debug(QStringLiteral("增量同步完成: employeeId=") + employeeId);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("增量同步失败: employeeId=") + employeeId + QStringLiteral(", ")
                       + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> DeviceAgentManager::disposeAll()
{
    // The ids are copied first because destroyAgentProxy removes entries from the tables being
    // walked. An employee with both an agent and a proxy appears twice; the second call finds
    // nothing left and does no harm.
    std::vector<QString> ids;
    for (const auto &[id, agent] : _localAgents)
        ids.push_back(id);
    for (const auto &[id, proxy] : _localProxies)
        ids.push_back(id);
    for (const auto &[key, proxy] : _remoteProxies)
        ids.push_back(key.section(u':', 1));
    for (const QString &id : ids)
        co_await destroyAgentProxy(id);
}

void DeviceAgentManager::_subscribeAgentEvents(const QString &employeeId, AgentImpl *agent)
{
    // Storing a new connection does not cut an old one under the same id, which would then deliver
    // events twice with no way to reach it. Callers therefore check the table before calling this.
    _agentEventSubscriptions[employeeId] = QObject::connect(agent, &IAgent::onEvent, this,
                                                            [this, employeeId](const AgentEvent &event) {
        _onLocalAgentEvent(employeeId, event);
    });
}

// Hands one agent event to its receivers. _rounds gets it before the listeners do, so a listener
// that asks for the streamed text finds this event already counted. The broadcast is not awaited:
// apart from the summary event, which reads the database, its work is done before the call
// returns.
void DeviceAgentManager::_onLocalAgentEvent(const QString &employeeId, const AgentEvent &event)
{
    // The copy carries the employee and this device's id for listeners on the shared stream. The
    // broadcast takes the plain event instead, because _sendAgentEvent writes both ids into the
    // LAN message itself.
    AgentEvent republished;
    republished.type = event.type;
    republished.data = event.data;
    republished.employeeId = employeeId;
    republished.fromDeviceId = _deviceId;
    _rounds.onAgentEvent(republished);
    broadcastAgentEvent(employeeId, event);
    emit _agentEvents.onAgentEvent(republished);
    if (_notifications && event.data.is_object())
        _notify(employeeId, event);
    // A file the agent posts to the chat may be fetched by the other devices.
    if (_fileRoots && event.type == AgentEventType::messageStatusChanged && event.data.is_object()) {
        // All parts are tested before the path is used: the type must be "file", metadata an
        // object and filePath a string with content. Only that one file is added, not its folder.
        const auto type = event.data.find("type");
        const auto metadata = event.data.find("metadata");
        if (type != event.data.end() && *type == "file" && metadata != event.data.end() && metadata->is_object()) {
            const auto path = metadata->find("filePath");
            if (path != metadata->end() && path->is_string() && !path->get<std::string>().empty())
                _fileRoots->addFile(QString::fromStdString(path->get<std::string>()));
        }
    }
}

// Maps an event to its LAN message type; no value means the event stays on this device. Several
// events share a type, for example a permission request and its answer, so receivers tell them
// apart by the event name that _sendAgentEvent puts in the content.
std::optional<LanMessageType> DeviceAgentManager::lanTypeFor(AgentEventType type)
{
    switch (type) {
    case AgentEventType::agentStatusChanged: return LanMessageType::agentStatusChanged;
    case AgentEventType::messageStatusChanged:
    case AgentEventType::messageStarted: return LanMessageType::agentMessageStatusChanged;
    case AgentEventType::messageReadStatusChanged: return LanMessageType::agentMessageReadStatusChanged;
    case AgentEventType::toolCallStart: return LanMessageType::toolCallStart;
    case AgentEventType::toolCallResult: return LanMessageType::toolCallResult;
    case AgentEventType::toolPermissionRequest:
    case AgentEventType::toolPermissionResponse: return LanMessageType::agentPermissionChanged;
    case AgentEventType::confirmRequest:
    case AgentEventType::confirmResponse: return LanMessageType::agentConfirmChanged;
    case AgentEventType::sessionCleared: return LanMessageType::agentSessionCleared;
    case AgentEventType::sessionSummaryChanged: return LanMessageType::agentSessionSummaryChanged;
    case AgentEventType::todoTopicChanged:
    case AgentEventType::todoTaskItemChanged: return LanMessageType::agentTodoChanged;
    case AgentEventType::specChanged: return LanMessageType::agentSpecChanged;
    case AgentEventType::configChanged: return LanMessageType::agentConfigChanged;
    case AgentEventType::tokenUsageUpdated: return LanMessageType::agentTokenUsageUpdated;
    // The other devices' chats show the reply as it comes; the event names
    // itself in the content, as messageStarted does under the same type.
    case AgentEventType::streamDelta: return LanMessageType::agentMessageStatusChanged;
    case AgentEventType::thinkingDelta:
    case AgentEventType::llmRetrying:
    case AgentEventType::unknown: return std::nullopt;
    }
    // Reached only by a value outside the enumeration. The switch has no default on purpose of
    // safety for new entries: the compiler can then point out an event type that has not been
    // given a case.
    return std::nullopt;
}

bool DeviceAgentManager::_lanConnected() const
{
    return _lan && _lan->isConnected();
}

// Sends an agent event to the other devices, gathering streamed text on the way. Other events
// first push out the text waiting for the same employee, so receivers see text and status in the
// order the agent gave them.
QCoro::Task<void> DeviceAgentManager::broadcastAgentEvent(QString employeeId, AgentEvent event)
{
    if (!_lanConnected()) {
        // Text gathered before the connection was lost is thrown away, so that it is not sent as a
        // fragment in the middle of a later reply.
        _pendingDeltas.erase(employeeId);
        co_return;
    }
    if (!lanTypeFor(event.type))
        co_return;
    if (event.type == AgentEventType::streamDelta) {
        const auto content = event.data.is_object() ? event.data.find("content") : event.data.end();
        if (content == event.data.end() || !content->is_string())
            co_return;
        // Pieces are collected until the event loop comes round again: "He", "l" and "lo" arriving
        // in one pass go out as one "Hello". The flag _deltaSendQueued makes sure that one timer
        // serves all employees, however many pieces come in.
        _pendingDeltas[employeeId] += QString::fromStdString(content->get<std::string>());
        // A delta per message would be a LAN message per few characters.
        if (!std::exchange(_deltaSendQueued, true))
            QTimer::singleShot(0, this, [this] {
                _deltaSendQueued = false;
                while (!_pendingDeltas.empty())
                    _flushStreamDeltas(_pendingDeltas.begin()->first);
            });
        co_return;
    }
    // What streamed before this event is told first, as the agent told it.
    _flushStreamDeltas(employeeId);
    QPointer<DeviceAgentManager> self(this);
    base::Json data = event.data;
    // This event needs a wait, because the stored summary is added for the other devices. The
    // connection is tested again afterwards, as it may have closed during the read. If nothing is
    // stored, the event goes out without a summary.
    if (event.type == AgentEventType::sessionSummaryChanged && data.is_object()) {
        const auto summary = co_await SessionSummaryStore(_services.database).getSummary(employeeId, _deviceId);
        if (!self || !self->_lanConnected())
            co_return;
        if (summary)
            data["summary"] = summary->toMap();
    }
    _sendAgentEvent(employeeId, event.type, std::move(data));
}

// Runs from the timer, before any other event of the employee and from streamedReplyOf. With
// nothing waiting it does no work, and text found while the LAN is down is dropped and not kept
// for later.
void DeviceAgentManager::_flushStreamDeltas(const QString &employeeId)
{
    const auto pending = _pendingDeltas.find(employeeId);
    if (pending == _pendingDeltas.end())
        return;
    const QString text = std::move(pending->second);
    _pendingDeltas.erase(pending);
    if (_lanConnected() && !text.isEmpty())
        _sendAgentEvent(employeeId, AgentEventType::streamDelta, base::Json{{"content", base::toStd(text)}});
}

void DeviceAgentManager::_sendAgentEvent(const QString &employeeId, AgentEventType type, base::Json data)
{
    // Both tests are made here again, so callers may hand over any event at any time; one without
    // a LAN type or without a connection is simply not sent.
    const auto lanType = lanTypeFor(type);
    if (!lanType || !_lanConnected())
        return;
    LanMessage message = LanMessage::make(*lanType);
    message.fromId = _deviceId;
    message.topic = _topic;
    message.content = QString::fromStdString(base::Json{
        {"employeeId", base::toStd(employeeId)},
        {"type", base::toStd(agentEventTypeName(type))},
        {"data", std::move(data)}}.dump());
    // Written at once, so the order of sends is the order of events.
    _lan->sendLanMessage(std::move(message));
}

// Connects the agent's permission rules with the employee record in both directions: the stored
// rules go into the agent, and later changes made in the agent are written back. Without stored
// rules the permission manager keeps the ones it starts with.
void DeviceAgentManager::_injectPermissionConfig(AgentImpl *agent, const AiEmployeeEntity &employee)
{
    ToolPermissionManager &permissions = agent->permissionManager();
    if (nonEmpty(employee.permissionConfig)) {
        PermissionConfig config = PermissionConfig::fromJsonString(*employee.permissionConfig);
        _log.info(QStringLiteral("Permission config injected for ") + employee.uuid + QStringLiteral(" (")
                  + QString::number(config.whitelist.size()) + QStringLiteral(" whitelist, ")
                  + QString::number(config.blacklist.size()) + QStringLiteral(" blacklist rules)"));
        permissions.configure(std::move(config));
    }
    QPointer<DeviceAgentManager> self(this);
    const QString employeeId = employee.uuid;
    // Set after configure, so loading the stored rules into a new agent cannot be taken for a
    // change and written straight back.
    permissions.onConfigChanged = [self, employeeId](const PermissionConfig &config) {
        if (!self)
            return;
        const QString text = config.toJsonString();
        // A signal-like callback cannot wait, so the saving runs as its own task, with its values
        // passed as parameters to keep them alive. It starts at once, so the test of self above
        // still holds for its first line.
        [](QPointer<DeviceAgentManager> self, QString employeeId, QString text) -> QCoro::Task<void> {
            try {
                EmployeeManagerImpl &employees = self->_services.employees;
                // The record is read anew and only the rules and the time are changed. Writing
                // back the record the agent was built from would undo name, model or prompt
                // changes made since. An employee deleted meanwhile is left alone.
                auto stored = co_await employees.getEmployee(employeeId);
                if (!self || !stored)
                    co_return;
                stored->permissionConfig = text;
                stored->updateTime = QDateTime::currentMSecsSinceEpoch();
                co_await employees.updateEmployee(*stored);
                if (self)
                    self->_log.info(QStringLiteral("Permission config saved for ") + employeeId);
            } catch (const std::exception &e) {
                if (self)
                    self->_log.debug(QStringLiteral("Failed to save permission config: ")
                                     + QString::fromUtf8(e.what()));
            }
        }(self, employeeId, text);
    };
}

QCoro::Task<void> DeviceAgentManager::reloadPermissionConfig(QString employeeId, AiEmployeeEntity employee)
{
    // Does its work without any wait, so the new rules are in force as soon as the call returns,
    // awaited or not. Without a local agent nothing is needed, since a new one reads its rules
    // when built.
    if (AgentImpl *agent = getLocalAgent(employeeId))
        _reloadPermissions(*agent, employee);
    co_return;
}

void DeviceAgentManager::_reloadPermissions(AgentImpl &agent, const AiEmployeeEntity &employee)
{
    // An empty permissionConfig keeps the rules the agent has now; it does not clear them. The
    // handler that saves changes was set when the agent was made and is left untouched here.
    if (!nonEmpty(employee.permissionConfig))
        return;
    PermissionConfig config = PermissionConfig::fromJsonString(*employee.permissionConfig);
    _log.info(QStringLiteral("Permission config reloaded for ") + employee.uuid + QStringLiteral(" (")
              + QString::number(config.whitelist.size()) + QStringLiteral(" whitelist, ")
              + QString::number(config.blacklist.size()) + QStringLiteral(" blacklist rules)"));
    agent.permissionManager().configure(std::move(config));
}

// Applies a changed employee record to a running agent part by part: rules, model, prompt,
// project. Each part is compared with what the agent has, so a change of the name alone does not
// reset its model or context. After the waits both manager and agent are tested, as either may
// have gone.
QCoro::Task<void> DeviceAgentManager::_followEmployeeChange(AiEmployeeEntity employee)
{
    const QString employeeId = employee.uuid;
    QPointer<AgentImpl> agent = getLocalAgent(employeeId);
    if (!agent)
        co_return;
    // The rules first and at once: the next tool call may come before any wait ends.
    _reloadPermissions(*agent, employee);
    QPointer<DeviceAgentManager> self(this);
    try {
        // As when the agent is made, this device's own settings of the conversation come first.
        std::optional<DeviceSessionConfig> sessionConfig;
        const auto session = co_await _services.sessions.getSession(employeeId);
        if (!self || !agent)
            co_return;
        if (session)
            if (const auto it = session->config.find(_deviceId); it != session->config.end())
                sessionConfig = *it;

        // Two cases leave the agent's model alone: the session has its own for this device, or the
        // employee names none. Removing the provider from the record therefore does not take the
        // current model away.
        if (!(sessionConfig && sessionConfig->providerConfig) && nonEmpty(employee.provider)) {
            const base::Json map = providerMapOf(employee, _log);
            // A model the agent refuses leaves the rest of the change to apply.
            try {
                const ProviderConfig next = ProviderConfig::fromMap(map);
                // Both sides are compared as maps made by ProviderConfig itself, so the raw record
                // and the agent's config are brought to one form before they are judged equal.
                const std::optional<ProviderConfig> current = agent->getProviderConfig();
                if (!current || current->toMap() != next.toMap())
                    co_await agent->setProvider(next);
            } catch (const std::exception &e) {
                if (self)
                    _log.warn(QStringLiteral("Employee model not applied to agent ") + employeeId + QStringLiteral(": ")
                              + QString::fromUtf8(e.what()));
            }
            if (!self || !agent)
                co_return;
        }

        if (!(sessionConfig && sessionConfig->systemPromptOverride)) {
            const QString prompt = employee.systemPrompt.value_or(QString());
            const std::optional<base::Json> &context = agent->getCurrentContext();
            const auto own = context && context->is_object() ? base::stringMember(*context, "systemPrompt")
                                                             : std::nullopt;
            // A missing prompt counts as an empty one, so nothing is done when neither side has
            // one. It also means that in the branch for an empty new prompt the agent's own prompt
            // has text, and the context read there surely exists.
            if (own.value_or(QString()) != prompt) {
                if (!prompt.isEmpty()) {
                    co_await agent->setContext(base::Json{{"systemPrompt", base::toStd(prompt)}});
                } else {
                    // Cleared: the agent reads as one made without a prompt.
                    base::Json rest = *context;
                    // The context is copied before clearContext, since the reference points at the
                    // agent's own value. With {"systemPrompt":"x","workPath":"/p"} the copy keeps
                    // workPath, which is set again after the clearing; if nothing remains, the
                    // context stays empty.
                    rest.erase("systemPrompt");
                    co_await agent->clearContext();
                    if (self && agent && !rest.empty())
                        co_await agent->setContext(std::move(rest));
                }
                if (!self || !agent)
                    co_return;
            }
        }

        // A project bound to the employee is followed; one set on the agent otherwise stays.
        if (nonEmpty(employee.projectUuid)) {
            const std::optional<base::Json> &context = agent->getCurrentContext();
            const auto text = [&context](const char *key) {
                return context && context->is_object() ? base::stringMember(*context, key) : std::nullopt;
            };
            // One differing field is enough to set the whole project again, because setProject
            // takes all four together.
            if (text("projectUuid") != employee.projectUuid || text("projectName") != employee.projectName
                || text("workPath") != employee.workPath || text("projectContext") != employee.projectContext) {
                ProjectData project;
                project.projectUuid = employee.projectUuid;
                project.projectName = employee.projectName;
                project.projectContext = employee.projectContext;
                project.workPath = employee.workPath;
                co_await agent->setProject(project);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            _log.warn(QStringLiteral("Employee change not applied to agent ") + employeeId + QStringLiteral(": ")
                      + QString::fromUtf8(e.what()));
    }
}

// Called by both kinds of proxy when a session summary has been synced. The unread count is taken
// over in any case, while the latest message is passed on only if the summary names one: a summary
// with 3 unread and no lastMsgId changes the count alone.
void DeviceAgentManager::_onSessionSummarySynced(const QString &employeeId, const base::Json &map)
{
    if (!_notifications)
        return;
    const SessionSummaryEntity summary = SessionSummaryEntity::fromMap(map);
    AgentNotificationHub &hub = _notifications->notificationHub();
    hub.adjustUnreadCountFromDb(int(summary.unreadCount), employeeId);
    if (summary.lastMsgId && !summary.lastMsgId->isEmpty())
        hub.onLatestMessageUpdated(employeeId, DeviceNotificationManager::summaryToAgentMessage(summary),
                                   int(summary.unreadCount));
}

// Turns events of a local agent into notifications and previews. The data must be a JSON object,
// which the caller has checked. Events of other types are ignored.
void DeviceAgentManager::_notify(const QString &employeeId, const AgentEvent &event)
{
    const base::Json &data = event.data;
    // Gives an empty string for a field that is missing or not a string, so the tests below need
    // only ask for emptiness.
    const auto text = [&data](const char *key) {
        const auto it = data.find(key);
        return it != data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    const QString requestJson = QString::fromStdString(data.dump());
    switch (event.type) {
    case AgentEventType::messageStatusChanged: {
        const QString status = text("status");
        // A queued message is shown as soon as the agent accepts it. One started by a scheduled
        // task is left out, as nobody typed it. An event without an id or content cannot be shown
        // and is passed over.
        if (status == QLatin1String("queued") && !text("messageId").isEmpty() && !text("content").isEmpty()) {
            const auto metadata = data.find("metadata");
            if (metadata != data.end() && metadata->is_object() && metadata->value("trigger", "") == "scheduled_task")
                return;
            AgentMessage message;
            message.id = text("messageId");
            message.role = text("role").isEmpty() ? QStringLiteral("user") : text("role");
            message.type = text("type").isEmpty() ? QStringLiteral("text") : text("type");
            message.content = text("content");
            // The whole event data becomes the message's metadata, with this device's id added so
            // that readers can tell where the message was made.
            base::Json meta = data;
            meta["deviceId"] = base::toStd(_deviceId);
            message.metadata = meta;
            message.status = status;
            _notifications->notificationHub().onLocalMessage(employeeId, message);
            _notifications->updateLatestMessageCache(employeeId, _deviceId, message);
        } else if (status == QLatin1String("completed")) {
            _onMessageCompleted(employeeId, getLocalAgent(employeeId), data);
        } else if (status == QLatin1String("failed") && !text("messageId").isEmpty()) {
            // The chat's preview shows the failure, as it shows a reply: the
            // failure as the chat's proxy stores it.
            const QString error = text("error");
            // Text over the limit is cut and marked: at exactly the limit it stays whole, and one
            // character more gives the first kErrorTextLimit characters followed by "...". The
            // test is made on the full error, so the dots may exceed the limit by three.
            const QString shown = error.size() > CachedAgentProxy::kErrorTextLimit
                                      ? error.left(CachedAgentProxy::kErrorTextLimit) + QStringLiteral("...")
                                      : error;
            AgentMessage failure;
            failure.id = CachedAgentProxy::kErrorPrefix + text("messageId");
            failure.role = QStringLiteral("assistant");
            failure.type = QStringLiteral("error");
            failure.content = shown.isEmpty() ? QStringLiteral("处理失败") : QStringLiteral("处理失败: ") + shown;
            failure.createdAt = base::DateTime::now();
            failure.metadata = base::Json{{"error", true},
                                          {"originalMessageId", base::toStd(text("messageId"))},
                                          {"deviceId", base::toStd(_deviceId)}};
            failure.status = status;
            _notifications->updateLatestMessageCache(employeeId, _deviceId, failure);
        }
        return;
    }
    case AgentEventType::toolPermissionRequest:
        // A request without an id is not shown, because the answer is matched to its request by
        // that id and the notice could never be taken back.
        if (!text("requestId").isEmpty())
            _notifications->onPermissionRequested(employeeId, _deviceId, requestJson);
        return;
    case AgentEventType::toolPermissionResponse:
        if (!text("requestId").isEmpty())
            _notifications->onPermissionResponded(employeeId, _deviceId, text("requestId"));
        return;
    case AgentEventType::confirmRequest:
        if (!text("requestId").isEmpty())
            _notifications->onConfirmRequested(employeeId, _deviceId, requestJson);
        return;
    case AgentEventType::confirmResponse:
        if (!text("requestId").isEmpty())
            _notifications->onConfirmResponded(employeeId, _deviceId, text("requestId"));
        return;
    default: return;
    }
}

// Looks up the finished reply, shows it here and sends it to the other devices with its full
// content. The event that starts it says that a message was completed; the text and time are taken
// from the stored conversation. The agent is held in a QPointer, and without one nothing is done.
QCoro::Task<void> DeviceAgentManager::_onMessageCompleted(QString employeeId, QPointer<AgentImpl> agent,
                                                          base::Json data)
{
    if (!agent)
        co_return;
    QPointer<DeviceAgentManager> self(this);
    try {
        const QList<AgentMessage> turn = co_await agent->getSessionMessagesByUserCount(1);
        if (!self || !_notifications || turn.isEmpty())
            co_return;
        // The turn is searched from its end for the last assistant message. In user, assistant A1,
        // tool, assistant A2, tool the choice is A2. If the turn holds no reply at all, its last
        // message of any role is used.
        AgentMessage chosen = turn.last();
        for (auto it = turn.crbegin(); it != turn.crend(); ++it) {
            if (it->role == QLatin1String("assistant")) {
                chosen = *it;
                break;
            }
        }
        // Metadata that is missing or not an object is replaced by an empty object, so the device
        // id can be added without an error.
        base::Json meta = chosen.metadata && chosen.metadata->is_object() ? *chosen.metadata : base::Json::object();
        meta["deviceId"] = base::toStd(_deviceId);
        chosen.metadata = meta;
        chosen.status = QStringLiteral("completed");
        _notifications->notificationHub().onLocalMessage(employeeId, chosen);
        _notifications->updateLatestMessageCache(employeeId, _deviceId, chosen);
        if (_lanConnected()) {
            // The data is this coroutine's own copy, so the event other receivers hold is not
            // changed. A message without content is sent with a JSON null, which keeps the field
            // present.
            data["messageId"] = base::toStd(chosen.id);
            data["createdAt"] = base::toStd(chosen.createdAt.toIso8601());
            data["role"] = base::toStd(chosen.role);
            data["content"] = chosen.content ? base::Json(base::toStd(*chosen.content)) : base::Json();
            data["type"] = base::toStd(chosen.type);
            data["metadata"] = meta;
            LanMessage message = LanMessage::make(LanMessageType::agentMessageStatusChanged);
            message.fromId = _deviceId;
            message.topic = _topic;
            message.content = QString::fromStdString(base::Json{
                {"employeeId", base::toStd(employeeId)},
                {"type", "messageStatusChanged"},
                {"data", data}}.dump());
            // Awaited before the summary is sent, so the other devices are sent the message first
            // and the summary that counts it after.
            co_await _lan->sendLanMessage(std::move(message));
            if (!self)
                co_return;
            co_await _broadcastSessionSummary(employeeId);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("getSessionMessagesByUserCount failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> DeviceAgentManager::_broadcastSessionSummary(QString employeeId)
{
    if (!_lanConnected())
        co_return;
    QPointer<DeviceAgentManager> self(this);
    // Only the summary this device keeps for the employee is sent. If none is stored the field is
    // null. It stands beside employeeId in the content, while broadcastAgentEvent puts it inside
    // data, so a receiver has two forms to read.
    const auto summary = co_await SessionSummaryStore(_services.database).getSummary(employeeId, _deviceId);
    if (!self || !_lanConnected())
        co_return;
    LanMessage message = LanMessage::make(LanMessageType::agentSessionSummaryChanged);
    message.fromId = _deviceId;
    message.topic = _topic;
    message.content = QString::fromStdString(base::Json{
        {"employeeId", base::toStd(employeeId)},
        {"summary", summary ? summary->toMap()
                            : base::Json()}}.dump());
    co_await _lan->sendLanMessage(std::move(message));
}

void DeviceAgentManager::initialize(std::optional<QString> topic)
{
    // The topic is set before tasks start, because a task may run an agent whose events are
    // broadcast under that topic.
    updateConfig(std::move(topic));
    _scheduledTasks->start();
}

// Ties an adapter to this device's message store and to two callbacks. The adapter may live longer
// than the manager, so both callbacks hold a QPointer and do nothing once it is gone.
void DeviceAgentManager::_setupAdapter(LlmChatAdapter &adapter, const QString &employeeId)
{
    adapter.configurePersistence(_deviceId, &_services.messages);
    QPointer<DeviceAgentManager> self(this);
    adapter.onSessionCleared = [self](QString employee, qint64 maxSeq) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Copied before the waits, since the manager may be gone when the second watermark is
        // written.
        const QString device = self->_deviceId;
        // With maxSeq 42 both marks are set to 42: the clear mark and the last sequence then agree
        // on where the emptied conversation starts. A value of 0 or less means there is nothing to
        // mark, but unread state and preview are still cleared below.
        if (maxSeq > 0) {
            const SyncWatermarkStore watermarks(self->_services.database);
            co_await watermarks.setClearSeq(employee, maxSeq, device);
            co_await watermarks.resetLastSeq(employee, maxSeq, device);
        }
        if (self && self->_notifications) {
            self->_notifications->notificationHub().markAllAsRead(employee);
            self->_notifications->clearLatestMessageCache(employee);
        }
    };
    adapter.onStreamEnd = [self, employeeId](const QString &, const std::optional<QString> &) {
        if (self && self->_notifications)
            self->_notifications->notificationHub().onAgentStatusChanged(employeeId, QStringLiteral("idle"));
    };
}

// Decides by form alone and does not check that the schedule is valid: "0 9 * * *" contains spaces
// and is "cron", while "30m" has neither space nor star and is "interval".
QString DeviceAgentManager::parseScheduleType(const QString &schedule)
{
    return schedule.contains(u' ') || schedule.contains(u'*') ? QStringLiteral("cron") : QStringLiteral("interval");
}

void DeviceAgentManager::_injectScheduleTaskCallbacks(AgentImpl *agent, const QString &employeeId)
{
    // The tool is looked up by name and its type is tested by the cast. An agent without it, or
    // with another tool under that name, is left as it is.
    auto *tool = dynamic_cast<ScheduleTaskTool *>(agent->toolRegistry().getTool(QStringLiteral("schedule_task")).get());
    if (!tool)
        return;
    QPointer<DeviceAgentManager> self(this);
    // A time that is not set becomes a JSON null, so the field is present in each answer and the
    // reader can tell "no next run" from a missing field.
    const auto iso = [](const std::optional<qint64> &ms) {
        return ms ? base::Json(base::toStd(base::DateTime::fromMs(*ms).toIso8601())) : base::Json();
    };
    tool->onCreateTask = [self, employeeId, iso](base::Json arguments) -> QCoro::Task<base::Json> {
        if (!self)
            throw base::Error(QStringLiteral("DeviceAgentManager disposed"));
        const auto text = [&arguments](const char *key) { return base::stringMember(arguments, key); };
        // The schedule is the only argument that must be given. {"schedule":"0 9 * * *"} alone
        // makes an enabled, recurring cron task named "Scheduled task" of type "reminder" with an
        // empty message. Errors go back to the tool as exceptions.
        const std::optional<QString> schedule = text("schedule");
        if (!schedule)
            throw base::Error(QStringLiteral("schedule is required"));
        AiScheduledTaskEntity task;
        task.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        task.employeeId = employeeId;
        task.name = text("name").value_or(QStringLiteral("Scheduled task"));
        task.scheduleExpression = *schedule;
        task.scheduleType = parseScheduleType(*schedule);
        task.repeatType = text("repeatType").value_or(QStringLiteral("recurring"));
        task.taskType = text("taskType").value_or(QStringLiteral("reminder"));
        task.taskConfig = QString::fromStdString(
            base::Json{{"action", "sendMessage"}, {"message", base::toStd(text("message").value_or(QString()))}}
                .dump());
        task.enabled = 1;
        task.deleted = 0;
        task.consecutiveFailures = 0;
        task.maxConsecutiveFailures = 5;
        task.sortOrder = 0;
        // The answer is built from the task createTask returns and not from the one sent in, since
        // that is where the next execution time is read.
        const AiScheduledTaskEntity stored = co_await self->_scheduledTasks->createTask(task);
        co_return base::Json{{"taskId", base::toStd(stored.uuid)},
                             {"name", base::toStd(stored.name)},
                             {"taskType", base::toStd(stored.taskType)},
                             {"schedule", base::toStd(stored.scheduleExpression)},
                             {"nextExecutionAt", iso(stored.nextExecutionAt)}};
    };
    // Lists the tasks of this agent's employee only. A task counts as enabled when its flag is set
    // and it is not marked deleted; the last result and error are added only when there are any.
    tool->onListTasks = [self, employeeId, iso]() -> QCoro::Task<QList<base::Json>> {
        QList<base::Json> tasks;
        if (!self)
            co_return tasks;
        for (const AiScheduledTaskEntity &task : co_await self->_scheduledTasks->getTasks(employeeId)) {
            base::Json map{{"taskId", base::toStd(task.uuid)},
                           {"name", base::toStd(task.name)},
                           {"schedule", base::toStd(task.scheduleExpression)},
                           {"nextExecutionAt", iso(task.nextExecutionAt)},
                           {"enabled", task.enabled != 0 && task.deleted == 0}};
            if (task.lastExecutionResult)
                map["lastExecutionResult"] = base::toStd(*task.lastExecutionResult);
            if (task.lastExecutionError)
                map["lastExecutionError"] = base::toStd(*task.lastExecutionError);
            tasks.append(map);
        }
        co_return tasks;
    };
    // Reports failure as false instead of throwing, unlike creating a task: a missing manager and
    // a failed delete look the same to the tool, and the reason of a failed delete goes to the
    // log.
    tool->onCancelTask = [self](QString taskId) -> QCoro::Task<bool> {
        try {
            if (!self)
                co_return false;
            co_await self->_scheduledTasks->deleteTask(taskId);
            co_return true;
        } catch (const std::exception &e) {
            if (self)
                self->_log.debug(QStringLiteral("cancelTask failed: ") + QString::fromUtf8(e.what()));
        }
        co_return false;
    };
    _log.info(QStringLiteral("ScheduleTaskTool callbacks injected for ") + employeeId);
}

// Sends the employee to the device before syncing the proxy from it, so the device has the record
// when the sync begins. If the sending throws, the sync is skipped. The caller opened the proxy
// without waiting, so errors end in the log here.
QCoro::Task<void> DeviceAgentManager::_backgroundSyncRemoteProxy(QString key, QString employeeId, QString deviceId,
                                                                 QPointer<CachedAgentProxy> proxy)
{
    // A second request for a key that is being synced is dropped and not queued. The key is
    // removed at the end on success and on failure alike, as the catch above that line lets no
    // ordinary error pass; otherwise the proxy could never be synced again.
    if (_syncingRemoteKeys.contains(key))
        co_return;
    _syncingRemoteKeys.insert(key);
    QPointer<DeviceAgentManager> self(this);
    try {
        if (_dataSync)
            co_await _dataSync->syncEmployeeToDevice(employeeId, deviceId);
        if (self && proxy)
            co_await proxy->syncFromRemote();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("后台同步远程代理失败: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        _syncingRemoteKeys.remove(key);
}

} // namespace agent
