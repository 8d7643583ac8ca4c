/*
 * Builds up, hands over and tears down the state behind an employee's chat, and answers questions
 * about the agent's status and model settings. loadSession finds the device client, employee
 * record and agent proxy, subscribes to events, loads messages and then starts further work in the
 * background; onReplace moves the state into a successor, and onDispose ends it. Members may be
 * touched after an await only once a QPointer taken earlier shows that the controller still
 * exists. The status getters share one snapshot: the stored one or, failing that, the proxy's.
 */
#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/ai/ai_config_info.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/employee_chat/chat_perf_log.h"
#include "app/service/sync/sync_timers.h"
#include "app/utils/space_util.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/client/llm_provider.h"

#include "base/async_mutex.h"

#include <QElapsedTimer>

namespace tavrio {

namespace {

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// A null timers falls back to SyncTimers::current(), and a null client is resolved later by
// spaceClient. The locks are shared pointers, so a coroutine with its own copy can still release
// one after the controller is gone.
ChatControllerBase::ChatControllerBase(QString employeeId_, QString sessionId_, AIDeviceClient *client,
                                       SyncTimers *timers, QObject *parent)
    : QObject(parent), employeeId(std::move(employeeId_)), sessionId(std::move(sessionId_)), _spaceClient(client),
      _timers(timers ? *timers : SyncTimers::current()), _loadLock(std::make_shared<base::AsyncMutex>()),
      _syncLock(std::make_shared<base::AsyncMutex>())
{
}

ChatControllerBase::~ChatControllerBase()
{
    // At this point a subclass part is already destroyed, so this runs the base onDispose even
    // where a subclass overrides it.
    if (!_disposed)
        onDispose();
}

AIDeviceClient *ChatControllerBase::spaceClient() const
{
    // The client given to the constructor wins while it lives; once it is null or destroyed, the
    // current space's client is used.
    return _spaceClient ? _spaceClient.data() : AIDeviceClient::forCurrentSpace();
}

QString ChatControllerBase::localDeviceId() const
{
    if (AIDeviceClient *client = spaceClient())
        return client->deviceId();
    return SpaceUtil::getCurrentSpaceId();
}

bool ChatControllerBase::runsOnThisDevice() const
{
    return employee && employee->currentDeviceId && *employee->currentDeviceId == localDeviceId();
}

// Runs a task that is not awaited. QCoro tasks start eagerly, so the task has already run to its
// first suspension when it arrives here; the wrapper holds it in its frame and logs an exception
// that would otherwise go unnoticed.
void ChatControllerBase::_startDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("后台任务失败"), errorText(e));
        }
    }(std::move(task));
}

void ChatControllerBase::updateView()
{
    // Detached work can finish after onDispose, so the signal is held back from then on.
    if (!_disposed)
        Q_EMIT viewUpdated();
}

void ChatControllerBase::toast(const QString &text)
{
    if (ChatNotifier *notifier = ChatNotifier::current())
        notifier->showToast(text);
}

// ---- lifecycle ----

void ChatControllerBase::onInit()
{
    QPointer<ChatControllerBase> self(this);
    // The callbacks hold a QPointer, not this, so a selector that fires after the controller is
    // gone does nothing.
    modelSelectorController().setOnChanged([self](const AIProviderConfig &config) {
        if (self)
            self->_startDetached(self->onModelConfigChanged(config));
    });
    projectSelectorController().setOnChanged([self](const std::optional<agent::ProjectEntity> &project) {
        if (self)
            self->_startDetached(self->onProjectChanged(project));
    });
    subscribeEmployeeOnlineState();
    refresh();
}

// Work that the first view does not need is detached, so it neither delays the view nor fails the
// load. Errors on the main path are logged with the elapsed time and not rethrown.
QCoro::Task<void> ChatControllerBase::loadSession()
{
    QPointer<ChatControllerBase> self(this);
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    // The bracket opened here is closed by the labels: with a tag x, perf turns "] getEmployee: "
    // into "[x] getEmployee: 12ms".
    const QString tag = QStringLiteral("[") + perfLogTag();
    const auto perf = [&](const QString &label) {
        chatPerfLine(tag + label + QString::number(step.elapsed()) + QStringLiteral("ms"));
        step.restart();
    };
    chatPerfLine(tag + QStringLiteral("] loadSession START employeeId=") + employeeId);
    try {
        step.start();
        deviceClient = spaceClient();
        perf(QStringLiteral("] DeviceClientFactory.getInstance: "));
        subscribeEmployeeOnlineState();
        // Fills in only an unknown state, and an empty answer leaves it unknown.
        if (!employeeConnectionState && deviceClient) {
            if (const auto online = deviceClient->isEmployeeOnline(employeeId))
                employeeConnectionState = *online ? ConnectionState::connected : ConnectionState::disconnected;
        }
        QPointer<AIDeviceClient> client = deviceClient;
        if (client) {
            std::optional<agent::AiEmployeeEntity> found = co_await client->getEmployee(employeeId);
            if (!self || !client)
                co_return;
            perf(QStringLiteral("] getEmployee: "));
            if (found) {
                employee = found;
                if (client->connectionState() == ConnectionState::connected) {
                    try {
                        // A local record already exists, so the pull is only a refresh and its
                        // failure is ignored.
                        auto pulled = co_await client->syncEmployeeFromDevice(employeeId);
                        if (!self)
                            co_return;
                        if (pulled)
                            employee = pulled;
                    } catch (const std::exception &) {
                        // The local record serves until the device answers.
                    }
                }
            } else if (client->connectionState() == ConnectionState::connected) {
                // Here no local record exists, so the pull has no try of its own: an exception
                // goes to the outer catch and ends the load. An empty answer lets the load go on
                // without an employee.
                auto pulled = co_await client->syncEmployeeFromDevice(employeeId);
                if (!self)
                    co_return;
                if (pulled)
                    employee = pulled;
            }
            agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(
                employeeId, employee ? employee->currentDeviceId : std::nullopt, employee);
            if (!self)
                co_return;
            agentProxy = proxy;
            perf(QStringLiteral("] getOrCreateAgentProxy: "));
        }
        _startDetached(modelSelectorController().refreshAgentProxy());
        _startDetached(projectSelectorController().refreshAgentProxy());
        if (agentProxy && runsOnThisDevice())
            employeeConnectionState = ConnectionState::connected;
        subscribeAgentState();
        subscribeDeviceAgentEvents(deviceClient);
        subscribeDeviceConnectionState(deviceClient);

        // True means the newest page is enough for now, and the full load is skipped.
        const bool pageOnly = co_await _loadNewestPage();
        if (!self)
            co_return;
        if (!pageOnly)
            co_await loadMessages();
        if (!self)
            co_return;
        perf(pageOnly ? QStringLiteral("] loadNewestPage: ") : QStringLiteral("] loadMessages: "));
        const std::optional<QString> currentDevice = employee ? employee->currentDeviceId : std::nullopt;
        if (deviceClient) {
            _startDetached(
                [](QPointer<AIDeviceClient> c, QString id, std::optional<QString> device) -> QCoro::Task<void> {
                    try {
                        if (c)
                            co_await c->markAllMessagesAsRead(id, device);
                    } catch (const std::exception &e) {
                        AILogger::warning(QStringLiteral("标记消息已读失败"), base::Json{{"error", e.what()}});
                    }
                }(deviceClient, employeeId, currentDevice));
        }
        updateCallingToolIds();
        updatePermissionRequest();
        updateView();
        chatPerfLine(tag + QStringLiteral("] loadSession END (UI updated) total=") + QString::number(total.elapsed())
                        + QStringLiteral("ms"));
        if (deviceClient) {
            _startDetached(deviceClient->setCurrentOpenSession(employeeId, currentDevice));
            subscribeMessageArrival(deviceClient);
            subscribeNotificationHubEvents(deviceClient);
            // Dropping an earlier registration first keeps a repeated load from triggering the
            // refresh twice. Zero means none is registered.
            if (_remoteModelConfigCallback)
                deviceClient->removeRemoteModelConfigUpdatedCallback(_remoteModelConfigCallback);
            _remoteModelConfigCallback = deviceClient->addRemoteModelConfigUpdatedCallback([self] {
                if (self)
                    self->_startDetached(self->modelSelectorController().refresh());
            });
        }
        onAfterSessionInit();
        _startDetached(syncProxyConfig());
        _startDetached(loadModelConfig());
        // A remote proxy gets a sync and a second load after the first view is shown, so opening
        // the chat does not wait for the other device.
        if (agentProxy && !agentProxy->proxy().isLocalMode())
            _startDetached(_remoteSyncAfterLoad());
    } catch (const std::exception &e) {
        chatPerfLine(tag + QStringLiteral("] loadSession ERROR after ") + QString::number(total.elapsed())
                        + QStringLiteral("ms: ") + errorText(e));
        AILogger::error(QStringLiteral("加载会话失败"), errorText(e));
    }
}

QCoro::Task<void> ChatControllerBase::_remoteSyncAfterLoad()
{
    QPointer<ChatControllerBase> self(this);
    co_await syncMessages();
    if (!self)
        co_return;
    co_await loadMessages();
    if (self)
        scheduleUpdateView();
}

void ChatControllerBase::_cancelSubscriptions()
{
    // Message arrival and the notification hub are not covered here; onReplace and onDispose
    // cancel those themselves. Disconnecting a connection that was never made has no effect.
    for (QMetaObject::Connection *c : {&_agentStateSubscription, &_messagesChangedSubscription,
                                       &_agentEventSubscription, &_employeeOnlineSubscription})
        QObject::disconnect(*c);
    cancelConnectionStateSubscription();
}

void ChatControllerBase::cancelConnectionStateSubscription()
{
    QObject::disconnect(_connectionStateSubscription);
    releaseLayoutSubscriptions();
}

void ChatControllerBase::_cancelViewUpdateTimer()
{
    if (_viewUpdateTimer)
        _timers.cancel(_viewUpdateTimer);
    // Zero means no timer is pending, so the old handle must not remain after cancelling.
    _viewUpdateTimer = 0;
}

void ChatControllerBase::_disposeMarkdownControllers()
{
    // The cache is moved out first, so a dispose() that calls back into this class finds it empty
    // instead of changing the map being walked. The clear() is needed because a moved-from map has
    // no guaranteed content.
    auto cache = std::move(_markdownControllers);
    _markdownControllers.clear();
    for (auto &[key, controller] : cache)
        if (controller)
            controller->dispose();
}

// Clears what belongs to the conversation. The employee, proxy, state snapshot and token usage
// stay, and callers that need them gone reset them themselves, as clearCurrentSession and
// onDeviceSwitched do.
void ChatControllerBase::_resetChatState()
{
    messages.clear();
    _historyFrom.reset();
    _lastMessagesSignature.reset();
    groupedMessages = GroupedMessages();
    permissionDecisions.clear();
    confirmDecisions.clear();
    callingToolIds.clear();
    _shownGroupCreatedItems.clear();
    _shownSpecItems.clear();
    _shownTodoItems.clear();
    _liveReply.reset();
    _disposeMarkdownControllers();
}

void ChatControllerBase::onReplace(ChatControllerBase *previous)
{
    if (!previous)
        return;
    // The predecessor is silenced before its state is copied, so its handlers and timers do not go
    // on working alongside this controller's.
    previous->_cancelSubscriptions();
    previous->_cancelQueuedMessageReload();
    previous->_cancelViewUpdateTimer();
    previous->_messageArrivalSubscription.cancel();
    previous->_notificationHubSubscription.cancel();

    employee = previous->employee;
    deviceClient = previous->deviceClient;
    agentStateSnapshot = previous->agentStateSnapshot;
    employeeConnectionState = previous->employeeConnectionState;
    for (auto it = previous->permissionDecisions.cbegin(); it != previous->permissionDecisions.cend(); ++it)
        permissionDecisions.insert(it.key(), it.value());
    for (auto it = previous->confirmDecisions.cbegin(); it != previous->confirmDecisions.cend(); ++it)
        confirmDecisions.insert(it.key(), it.value());
    callingToolIds = previous->callingToolIds;

    // The old proxy is handed to a check instead of being adopted outright, since it fits only
    // while the employee is still on the same device.
    _startDetached(_checkAndRebuildAgentProxy(previous->agentProxy,
                                              previous->employee ? previous->employee->currentDeviceId : std::nullopt));

    messages = QList<ChatMessage>(previous->messages);
    _historyFrom = previous->_historyFrom;
    // Ownership moves: the predecessor's cache is emptied so that its onDispose does not dispose
    // controllers now used here. When previous is this controller, the clear would wipe its own
    // cache, hence the test.
    if (previous != this) {
        for (auto &[key, controller] : previous->_markdownControllers)
            _markdownControllers[key] = controller;
        previous->_markdownControllers.clear();
    }

    subscribeAgentState();
    if (deviceClient) {
        subscribeDeviceAgentEvents(deviceClient);
        subscribeMessageArrival(deviceClient);
        subscribeNotificationHubEvents(deviceClient);
    }
    subscribeEmployeeOnlineState();
    subscribeDeviceConnectionState(deviceClient);
    loadMessagesDebounced();
    updateCallingToolIds();
    updateView();
}

QCoro::Task<void> ChatControllerBase::_checkAndRebuildAgentProxy(QPointer<agent::CachedAgentProxy> previousProxy,
                                                                 std::optional<QString> previousDeviceId)
{
    QPointer<ChatControllerBase> self(this);
    if (!deviceClient) {
        agentProxy = previousProxy;
        co_return;
    }
    try {
        QPointer<AIDeviceClient> client = deviceClient;
        auto found = co_await client->getEmployee(employeeId);
        if (!self)
            co_return;
        if (found)
            employee = found;
        const std::optional<QString> now = employee ? employee->currentDeviceId : std::nullopt;
        // Two empty ids compare equal, so an employee without a device also keeps the old proxy.
        // Going from A to B, or from A to none, leads to a rebuild.
        if (now == previousDeviceId) {
            agentProxy = previousProxy;
            co_return;
        }
        AILogger::info(
            QStringLiteral("【onReplace】检测到设备变化，重建AgentProxy"),
            base::Json{{"employeeId", base::toStd(employeeId)},
                       {"oldDeviceId", previousDeviceId ? base::Json(base::toStd(*previousDeviceId)) : base::Json()},
                       {"newDeviceId", now ? base::Json(base::toStd(*now)) : base::Json()}});
        co_await _rebuildAgentProxyAndReload();
        if (!self)
            co_return;
        // The rebuild does not renew these two. It also handles its own errors, so this point is
        // reached after a failed rebuild too.
        subscribeEmployeeOnlineState();
        subscribeDeviceConnectionState(deviceClient);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(QStringLiteral("【onReplace】检查设备变化失败，复用旧AgentProxy"), errorText(e));
        agentProxy = previousProxy;
    }
}

QCoro::Task<void> ChatControllerBase::_rebuildAgentProxyAndReload()
{
    QPointer<ChatControllerBase> self(this);
    try {
        QPointer<AIDeviceClient> client = deviceClient;
        try {
            co_await client->destroyAgentProxy(employeeId, std::nullopt, true);
        } catch (const std::exception &e) {
            AILogger::warning(QStringLiteral("【onReplace】销毁旧AgentProxy失败: ") + errorText(e));
        }
        if (!self || !client)
            co_return;
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(
            employeeId, employee ? employee->currentDeviceId : std::nullopt, employee);
        if (!self)
            co_return;
        agentProxy = proxy;
        _startDetached(modelSelectorController().refreshAgentProxy());
        _startDetached(projectSelectorController().refreshAgentProxy());
        if (agentProxy) {
            // The previous device's state says nothing about the new one, so a remote employee
            // goes back to unknown until something reports it.
            if (runsOnThisDevice())
                employeeConnectionState = ConnectionState::connected;
            else
                employeeConnectionState.reset();
        }
        subscribeAgentState();
        if (deviceClient) {
            subscribeDeviceAgentEvents(deviceClient);
            subscribeMessageArrival(deviceClient);
            subscribeNotificationHubEvents(deviceClient);
        }
        co_await syncMessages();
        if (!self)
            co_return;
        co_await loadMessages();
        if (!self)
            co_return;
        updateCallingToolIds();
        updatePermissionRequest();
        updateView();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(QStringLiteral("【onReplace】重建AgentProxy失败"), errorText(e));
        updateView();
    }
}

// Does its work once; a later call, such as from the destructor after an explicit dispose, returns
// at once.
void ChatControllerBase::onDispose()
{
    if (_disposed)
        return;
    // Event sources and timers go first, so they do not fire into the caches released further
    // down.
    _cancelSubscriptions();
    _messageArrivalSubscription.cancel();
    _notificationHubSubscription.cancel();
    _cancelQueuedMessageReload();
    _cancelViewUpdateTimer();
    // Removal goes through the client, so it is skipped when the client is already gone, while the
    // handle is zeroed regardless.
    if (_remoteModelConfigCallback && deviceClient)
        deviceClient->removeRemoteModelConfigUpdatedCallback(_remoteModelConfigCallback);
    _remoteModelConfigCallback = 0;
    if (deviceClient)
        deviceClient->clearCurrentOpenSession();
    _disposeMarkdownControllers();
    permissionDecisions.clear();
    confirmDecisions.clear();
    _messageTokenUsage.clear();
    ++_tokenUsageRevision;
    _disposed = true;
}

// ---- status ----

std::optional<agent::AgentStateSnapshot> ChatControllerBase::stateSnapshot() const
{
    // A stored snapshot takes precedence; the proxy is asked only when none is held, and with
    // neither the getters built on this report an idle agent.
    if (agentStateSnapshot)
        return agentStateSnapshot;
    if (agentProxy)
        return agentProxy->getStateSnapshot();
    return std::nullopt;
}

bool ChatControllerBase::isStreaming() const
{
    const auto s = stateSnapshot();
    if (!s)
        return false;
    // Either sign counts: status processing with the isStreaming flag set is streaming, and
    // isAgentThinking is true at the same time.
    return s->status == agent::AgentStatus::streaming || s->isStreaming;
}

bool ChatControllerBase::isAgentThinking() const
{
    const auto s = stateSnapshot();
    return s && s->status == agent::AgentStatus::processing;
}

bool ChatControllerBase::isAgentRetrying() const
{
    const auto s = stateSnapshot();
    return s && s->status == agent::AgentStatus::retrying;
}

bool ChatControllerBase::isSending() const
{
    // A leftover snapshot could still say streaming, so without a proxy the answer is false before
    // it is consulted.
    if (!agentProxy)
        return false;
    return isStreaming() || isAgentThinking() || isAgentRetrying() || agentProxy->isSending();
}

QStringList ChatControllerBase::queuedMessageIds() const
{
    const auto s = stateSnapshot();
    return s ? s->queuedMessageIds : QStringList();
}

std::optional<QString> ChatControllerBase::currentProcessingMessageId() const
{
    const auto s = stateSnapshot();
    return s ? s->currentProcessingMessageId : std::nullopt;
}

std::optional<agent::AgentRetryProgress> ChatControllerBase::retryProgress() const
{
    const auto s = stateSnapshot();
    return s ? s->retryProgress : std::nullopt;
}

// Picks one status by precedence. Waiting for permission and retrying win over the streaming flag;
// processing becomes replying when the flag is set and thinking otherwise. A queue shows only when
// the agent is otherwise quiet, so two queued messages during processing still read as thinking.
ChatWindowStatus ChatControllerBase::chatWindowStatus() const
{
    const auto s = stateSnapshot();
    const bool streaming = s && s->isStreaming;
    if (s) {
        switch (s->status) {
        case agent::AgentStatus::waitingPermission: return ChatWindowStatus::waitingPermission;
        case agent::AgentStatus::retrying: return ChatWindowStatus::retrying;
        case agent::AgentStatus::streaming: return ChatWindowStatus::replying;
        case agent::AgentStatus::processing: return streaming ? ChatWindowStatus::replying : ChatWindowStatus::thinking;
        default: break;
        }
    }
    if (streaming)
        return ChatWindowStatus::replying;
    if (!queuedMessageIds().isEmpty())
        return ChatWindowStatus::queued;
    return ChatWindowStatus::idle;
}

std::optional<QString> ChatControllerBase::getCurrentProjectUuid() const
{
    return agentProxy ? agentProxy->getCurrentProjectUuid() : std::nullopt;
}

// ---- selectors and configuration ----

ChatModelSelector &ChatControllerBase::modelSelectorController()
{
    // Made on first use and kept, so the callback set in onInit stays on the selector that later
    // calls use.
    if (!_modelSelector)
        _modelSelector = ChatSelectorFactory::makeModelSelector(employeeId, true);
    return *_modelSelector;
}

ChatProjectSelector &ChatControllerBase::projectSelectorController()
{
    if (!_projectSelector)
        _projectSelector = ChatSelectorFactory::makeProjectSelector(employeeId);
    return *_projectSelector;
}

QCoro::Task<void> ChatControllerBase::loadProjectConfig()
{
    co_await projectSelectorController().refresh();
}

QCoro::Task<void> ChatControllerBase::loadModelConfig()
{
    co_await modelSelectorController().refresh();
}

// Applies the config to the proxy first and then to the employee record. The config is taken by
// value because it is read again after the first await.
QCoro::Task<void> ChatControllerBase::onModelConfigChanged(AIProviderConfig config)
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        base::Json map{{"provider", base::toStd(aiProviderTypeName(config.type))},
                       {"model", base::toStd(config.model)},
                       {"apiKey", base::toStd(config.apiKey.value_or(QString()))},
                       {"baseUrl", base::toStd(config.baseUrl.value_or(QString()))}};
        if (config.reasoningEffort)
            map["options"] = base::Json{{"reasoningEffort", base::toStd(*config.reasoningEffort)}};
        co_await proxy->setProvider(agent::ProviderConfig::fromMap(map));
        if (!self)
            co_return;
        // Reached only after the proxy took the provider, so a config that makes setProvider throw
        // leaves the employee record as it was.
        if (deviceClient && employee) {
            agent::AiEmployeeEntity copy = *employee;
            copy.provider = aiProviderTypeName(config.type);
            copy.model = config.model;
            copy.apiKey = config.apiKey;
            copy.apiBaseUrl = config.baseUrl;
            employee = copy;
            co_await deviceClient->updateEmployee(copy);
            if (!self)
                co_return;
        }
        toast(QStringLiteral("模型切换成功"));
    } catch (const std::exception &e) {
        toast(QStringLiteral("模型切换失败: ") + errorText(e));
    }
}

// Updates the employee held in memory and sends nothing itself. It contains no await, so it
// finishes before the caller continues.
QCoro::Task<void> ChatControllerBase::onProjectChanged(std::optional<agent::ProjectEntity> project)
{
    try {
        if (!employee)
            co_return;
        agent::AiEmployeeEntity copy = *employee;
        if (project) {
            copy.projectUuid = project->uuid;
            copy.projectName = project->title;
            copy.projectContext = project->description;
            copy.workPath = project->workPath;
        } else {
            copy.projectUuid.reset();
            copy.projectName.reset();
            copy.projectContext.reset();
            copy.workPath.reset();
        }
        employee = copy;
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("设置项目失败"), errorText(e));
    }
}

QCoro::Task<void> ChatControllerBase::syncProxyConfig()
{
    if (!agentProxy)
        co_return;
    try {
        co_await _syncModelConfig();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("【配置同步-失败】Proxy 配置同步失败"), errorText(e));
    }
}

// Gives the proxy a provider only if it lacks an API key, trying the employee's own settings first
// and the space's current config second. With an empty proxy key and a key on the employee, the
// space config is not read.
QCoro::Task<void> ChatControllerBase::_syncModelConfig()
{
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    try {
        if (!proxy)
            co_return;
        const auto current = proxy->getProviderConfig();
        // A proxy that already has a key is left alone, so a model picked with its key through
        // onModelConfigChanged is not overwritten.
        if (current && current->apiKey && !current->apiKey->isEmpty())
            co_return;
        if (employee && employee->apiKey && !employee->apiKey->isEmpty()) {
            agent::ProviderConfig config;
            // Lower-cased before the lookup; a name the lookup does not know falls back to openai.
            const QString name = employee->provider.value_or(QString()).toLower();
            config.provider = agent::llmProviderFromName(name).value_or(agent::LLMProvider::openai);
            config.model = employee->model.value_or(QString());
            config.apiKey = employee->apiKey;
            config.baseUrl = employee->apiBaseUrl.value_or(QString());
            config.options = agent::LLMOptions();
            config.options.temperature = 0.7;
            config.streamEnabled = config.provider != agent::LLMProvider::deepseek;
            co_await proxy->setProvider(config);
            co_return;
        }
        const std::optional<AIProviderConfig> space =
            co_await AIConfigService::instance(SpaceUtil::getCurrentSpaceId()).getCurrentConfig();
        // After the wait only local variables are used, so the proxy is tested again and the
        // controller need not be.
        if (!space || !proxy)
            co_return;
        base::Json map{{"provider", base::toStd(aiProviderTypeName(space->type))},
                       {"model", base::toStd(space->model)},
                       {"apiKey", base::toStd(space->apiKey.value_or(QString()))},
                       {"baseUrl", base::toStd(space->baseUrl.value_or(QString()))}};
        if (space->reasoningEffort)
            map["options"] = base::Json{{"reasoningEffort", base::toStd(*space->reasoningEffort)}};
        co_await proxy->setProvider(agent::ProviderConfig::fromMap(map));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("【配置同步-模型】同步模型配置失败"), errorText(e));
    }
}

// Translates the proxy's provider into the app's own config type. Temperature and timeout are
// fixed values here, not read from the proxy.
std::optional<AIProviderConfig> ChatControllerBase::getAgentProviderConfig() const
{
    if (!agentProxy)
        return std::nullopt;
    const auto config = agentProxy->getProviderConfig();
    if (!config)
        return std::nullopt;
    AIProviderConfig out;
    out.type = aiProviderTypeFromAgentName(agent::llmProviderName(config->provider));
    out.apiKey = config->apiKey;
    out.baseUrl = config->baseUrl;
    out.model = config->model;
    out.temperature = 0.7;
    out.timeoutSeconds = 30;
    return out;
}

// ---- Markdown controller cache ----

std::shared_ptr<MarkdownViewerHandle> ChatControllerBase::getOrCreateMarkdownController(const QString &key,
                                                                                        const MarkdownFactory &factory)
{
    // The factory runs only for a key not in the cache. Its result is stored even if null, so a
    // later call returns that null without trying again.
    auto it = _markdownControllers.find(key);
    if (it != _markdownControllers.end())
        return it->second;
    auto controller = factory();
    _markdownControllers[key] = controller;
    return controller;
}

// Looks up only: an unknown key gives null and nothing is created.
std::shared_ptr<MarkdownViewerHandle> ChatControllerBase::getMarkdownController(const QString &key) const
{
    const auto it = _markdownControllers.find(key);
    return it == _markdownControllers.end() ? nullptr : it->second;
}

} // namespace tavrio
