/*
 * Bridges the AIDeviceClient interface to the agent layer's DeviceClient of one space. install()
 * registers the factory, forSpace() makes the adapter on first request and starts initialize()
 * without waiting for it, and the constructor passes the state holder's events on as the adapter's
 * own signals. Store calls first await _untilInitialized(), while pulls and pushes between devices
 * do nothing as long as the client is not up. The space id keys the adapter, the device client and
 * the database alike, so stopSpace() can find and end what a space has running by lookups alone.
 */
#include "app/service/ai/device_client_adapter.h"
#include "app/service/ai/context_service.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/src/service/session_manager.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/lan_config_service.h"
#include "app/utils/space_util.h"

#include "base/console.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "base/pending_work.h"
#include "base/signal_within.h"

#include <QDeadlineTimer>

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace tavrio {

// Binds to the device client of the space and relays its state holder's events. Passing this as
// the receiver ends the connections with the adapter, so the lambdas never run on a destroyed one.
DeviceClientAdapter::DeviceClientAdapter(const QString &spaceId, QObject *parent)
    : AIDeviceClient(parent), _client(agent::DeviceClient::getInstance(spaceId))
{
    agent::DeviceStateHolder &state = agent::DeviceStateHolder::getInstance(spaceId);
    connect(&state, &agent::DeviceStateHolder::onSessionEvent, this, &AIDeviceClient::sessionChanged);
    connect(&state, &agent::DeviceStateHolder::onEmployeeEvent, this, &AIDeviceClient::employeeChanged);
    connect(&state, &agent::DeviceStateHolder::onAgentEvent, this, &AIDeviceClient::agentEvent);
    connect(&state, &agent::DeviceStateHolder::onEmployeeOnlineEvent, this,
            [this](const agent::EmployeeOnlineEvent &e) { Q_EMIT employeeOnlineChanged(e.employeeId, e.isOnline); });
    // The event is repacked into the interface's own DataSync, employee ids first and session ids
    // second; swapping them would still compile if both lists have one type.
    connect(&state, &agent::DeviceStateHolder::onSyncEvent, this, [this](const agent::DataSyncEvent &e) {
        Q_EMIT dataSynced(DataSync{e.employeeIds, e.sessionIds});
    });
    // The state crosses over by its number, so ConnectionState must list its values in the same
    // order as agent::DeviceConnectionState. The device event type below depends on its
    // counterpart in the same way.
    connect(&state, &agent::DeviceStateHolder::onConnectionStateChanged, this,
            [this](agent::DeviceConnectionState s) { Q_EMIT connectionStateChanged(ConnectionState(int(s))); });
    connect(&state, &agent::DeviceStateHolder::onDeviceEvent, this,
            [this](const agent::DeviceEvent &e) { Q_EMIT deviceEvent(DeviceEventType(int(e.type)), e.device); });
}

DeviceClientAdapter::~DeviceClientAdapter() = default;

DeviceClientAdapter &DeviceClientAdapter::forSpace(const QString &spaceId)
{
    // The factory runs for a space that has no adapter yet. The task initialize() returns is
    // dropped on purpose: a QCoro task starts at once and goes on by itself, so the caller gets an
    // adapter that may still be starting.
    return base::InstanceMap<DeviceClientAdapter>::get(spaceId, [&] {
        auto *adapter = new DeviceClientAdapter(spaceId);
        adapter->initialize();
        return adapter;
    });
}

// Ends a space in a fixed order: scheduled tasks, LAN connection, agents, outstanding writes,
// database. The id is taken by value because the coroutine and its lambdas use it after the caller
// has gone on.
QCoro::Task<void> DeviceClientAdapter::stopSpace(QString spaceId)
{
    // Looked up again after each wait: a reset may take the device meanwhile.
    const auto device = [&spaceId] { return base::InstanceMap<agent::DeviceClient>::find(spaceId); };
    try {
        if (agent::DeviceClient *client = device(); client && client->isInitialized()) {
            // Stopped before the first wait, so that no scheduled task starts new agent work while
            // the device is disconnecting.
            client->context().agentManager().scheduledTasks().stop();
            co_await client->disconnect();
            // The pointer from before the wait may be stale, hence the second lookup and the
            // second check before the agents are disposed of.
            if ((client = device()) && client->isInitialized())
                co_await client->context().agentManager().disposeAll();
        }
    } catch (const std::exception &e) {
        // A failure is only logged, so the drain and the closing of the database below still
        // happen.
        base::printLine(QStringLiteral("[DeviceClientAdapter] 停止空间的 Agent 失败: ") + base::errorMessage(e));
    }
    // A turn's last rows, a status or an outcome the ended agents still write
    // land before the file closes; each names its device.
    const QDeadlineTimer deadline(kStopDrainBound);
    // Picks this space's entries out of all pending work by the end of their names. The separator
    // belongs to the match: for space 7 a name ending in " of 7" counts, one ending in " of 17"
    // does not.
    const auto ownWork = [&spaceId] {
        const QStringList pending = base::PendingWork::pending();
        return std::any_of(pending.cbegin(), pending.cend(),
                           [&](const QString &name) { return name.endsWith(QStringLiteral(" of ") + spaceId); });
    };
    // Polls every 20 ms without blocking the event loop, about 250 times within the 5 seconds of
    // kStopDrainBound. The clock started after the agents were disposed of, so a slow disconnect
    // does not eat into it.
    while (ownWork() && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (ownWork())
        base::printLine(QStringLiteral("[DeviceClientAdapter] Agent 仍有未完成的写入: ")
                        + base::PendingWork::summary(base::PendingWork::pending()));
    // Uses find, not getInstance, so that a space whose database was never opened does not get one
    // here just to close it.
    if (agent::DatabaseManager *database = base::InstanceMap<agent::DatabaseManager>::find(spaceId))
        co_await database->close();
}

void DeviceClientAdapter::install()
{
    // An empty space id answers null instead of making an adapter keyed by nothing, so callers of
    // the factory must expect null when no space is chosen.
    AIDeviceClient::setFactory(
        [](const QString &spaceId) -> AIDeviceClient * { return spaceId.isEmpty() ? nullptr : &forSpace(spaceId); });
    ContextService::instance().setAgentContextSink(&DeviceClientAdapter::handContextToAgent);
}

namespace {

// Takes its arguments by value because it outlives the call that starts it. The QPointer turns
// null if the proxy is destroyed, but it is read only once, before the first wait.
QCoro::Task<void> forwardContext(QPointer<agent::CachedAgentProxy> proxy, base::Json context)
{
    // Nobody awaits this task, so an exception that left it would go unnoticed; it is logged here
    // instead.
    try {
        co_await proxy->setContext(std::move(context));
    } catch (const std::exception &e) {
        base::printLine(ContextService::kAgentSyncFailed + base::errorMessage(e));
    }
}

} // namespace

void DeviceClientAdapter::handContextToAgent(const QString &sessionId, const base::Json &context)
{
    // Looked up, never made: a client made here would not be initialised, and
    // during shutdown no new one may be made at all.
    agent::DeviceClient *client = base::InstanceMap<agent::DeviceClient>::find(SpaceUtil::getCurrentSpaceId());
    if (!client || !client->isInitialized())
        return;
    agent::CachedAgentProxy *proxy = client->getAgentProxy(sessionId);
    if (!proxy)
        return;
    // The task is dropped: setContext begins at once and finishes later, and the chat does not
    // wait for the agent.
    forwardContext(proxy, context);
}

void DeviceClientAdapter::resetForTesting()
{
    base::InstanceMap<DeviceClientAdapter>::reset();
}

// Starts the device client with the space's storage folder. It ends by emitting initialized() even
// when starting failed, so the signal means that the attempt is over and not that the client is
// usable.
QCoro::Task<void> DeviceClientAdapter::initialize()
{
    // The adapter can be destroyed during either wait. This pointer is tested after each one
    // before a member is touched.
    QPointer<DeviceClientAdapter> self(this);
    // Copied while the adapter surely exists, because the catch block below may run after it is
    // gone and still needs the id for its message.
    const QString spaceId = _client.deviceId;
    _starting = true;
    try {
        const std::optional<SpaceConfig> space = co_await SpaceUtil::getCurrentSpaceConfig(spaceId);
        if (!self)
            co_return;
        agent::DeviceClientConfig config;
        // A space without its own folder keeps its agent data beside the shared database,
        // never in whatever folder the program was started from.
        config.storagePath = space && space->storagePath && !space->storagePath->isEmpty()
                                 ? *space->storagePath
                                 : DeviceLanClient::fallbackStoragePath(spaceId);
        co_await _client.initialize(config);
    } catch (const std::exception &e) {
        qWarning("AI device client of space %s failed to start: %s", qPrintable(spaceId), e.what());
    }
    // Reached after success and failure alike, so this one test covers the wait on the client and
    // the exception path.
    if (!self)
        co_return;
    // Both flags change before the signal goes out, since a waiter woken by it reads _initFinished
    // straight away.
    _starting = false;
    _initFinished = true;
    Q_EMIT initialized();
}

// Returns only with an initialised client and throws otherwise, so code after the co_await may use
// the database. With the client already up it does not wait at all.
QCoro::Task<void> DeviceClientAdapter::_untilInitialized()
{
    // Starting reads the space's configuration and opens the agent database;
    // a page opened right after start-up asks before that is done.
    constexpr int kWaitMs = 20000;
    QPointer<DeviceClientAdapter> self(this);
    const QDeadlineTimer deadline(kWaitMs);
    // Four things end the loop: the adapter is gone, the client is up, our own attempt is over, or
    // 20 seconds have passed. With 200 ms slices that is about 100 rounds at most.
    while (self && !self->_client.isInitialized() && !self->_initFinished && !deadline.hasExpired()) {
        // Re-checked in slices: the client may also be started by the LAN starter.
        // Not QCoro's signal wait: an announcement queued as its slice ends
        // would resume this frame once more, after the wait is gone.
        co_await base::signalWithin(static_cast<AIDeviceClient *>(self.data()), &AIDeviceClient::initialized,
                                    std::chrono::milliseconds(200));
    }
    // Throwing for a destroyed adapter matters as much as for a failed start: the calling method
    // would otherwise go on to its _client member.
    if (!self || !self->_client.isInitialized())
        throw base::Error(QStringLiteral("设备未就绪"));
}

bool DeviceClientAdapter::isInitialized() const
{
    return _client.isInitialized();
}

// Asks the client as well as the flag, because the client may come up while _starting is still
// set; from then on the answer is false.
bool DeviceClientAdapter::isStarting() const
{
    return _starting && !_client.isInitialized();
}

AIDeviceClient::ConnectionState DeviceClientAdapter::connectionState() const
{
    return ConnectionState(int(_client.connectionState()));
}

QString DeviceClientAdapter::deviceId() const
{
    return _client.deviceId;
}

// A name of blanks counts as missing, but a usable one is returned untrimmed: "   " gives nothing,
// " Desk " comes back with its spaces.
std::optional<QString> DeviceClientAdapter::deviceName() const
{
    const std::optional<QString> &name = _client.deviceName();
    return name && !name->trimmed().isEmpty() ? name : std::nullopt;
}

// Reads the stored settings anew on each call, so a change shows without a restart. A space with
// no stored settings counts as disabled.
bool DeviceClientAdapter::isLanClientEnabled() const
{
    const auto settings = LanConfigService().loadClientConfig(_client.deviceId);
    return settings && settings->enabled;
}

std::optional<bool> DeviceClientAdapter::isEmployeeOnline(const QString &employeeId) const
{
    return _client.isEmployeeOnline(employeeId);
}

agent::AgentNotificationHub *DeviceClientAdapter::notificationHub()
{
    return &_client.notificationHub();
}

QCoro::Task<QList<agent::AiEmployeeEntity>> DeviceClientAdapter::getEmployees(bool allDevices)
{
    co_await _untilInitialized();
    co_return co_await _client.employeeManager().getEmployees(allDevices);
}

QCoro::Task<agent::AiEmployeeEntity> DeviceClientAdapter::createEmployee(agent::AiEmployeeEntity employee)
{
    co_await _untilInitialized();
    co_return co_await _client.employeeManager().createEmployee(std::move(employee));
}

QCoro::Task<QList<agent::AiEmployeeSessionEntity>> DeviceClientAdapter::getAllSessions()
{
    co_await _untilInitialized();
    co_return co_await _client.sessionManager().getAllSessions();
}

QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> DeviceClientAdapter::getSession(QString employeeId)
{
    co_await _untilInitialized();
    co_return co_await _client.sessionManager().getSession(std::move(employeeId));
}

QCoro::Task<agent::AiEmployeeSessionEntity> DeviceClientAdapter::getOrCreateSession(QString employeeId)
{
    co_await _untilInitialized();
    co_return co_await _client.sessionManager().getOrCreateSession(std::move(employeeId));
}

QCoro::Task<void> DeviceClientAdapter::saveSession(agent::AiEmployeeSessionEntity session)
{
    co_await _untilInitialized();
    co_await _client.sessionManager().save(std::move(session));
}

// Newest message first. A summary without a time counts as 0 and goes last: times 5, none, 9 come
// out as 9, 5, none. The stable sort keeps the store's order among equal times.
QCoro::Task<QList<agent::SessionSummaryEntity>> DeviceClientAdapter::getAllSummaries()
{
    co_await _untilInitialized();
    QList<agent::SessionSummaryEntity> summaries =
        co_await agent::SessionSummaryStore(agent::DatabaseManager::getInstance(_client.deviceId)).getAllSummaries();
    std::stable_sort(summaries.begin(), summaries.end(), [](const auto &l, const auto &r) {
        return l.lastMsgTime.value_or(0) > r.lastMsgTime.value_or(0);
    });
    co_return summaries;
}

// Until the device client is initialised, pulls and pushes have nothing to do.
QCoro::Task<void> DeviceClientAdapter::syncEmployeesFromDevices()
{
    if (_client.isInitialized())
        co_await _client.syncEmployeesFromDevices();
}

QCoro::Task<void> DeviceClientAdapter::syncSessionsFromDevices()
{
    if (_client.isInitialized())
        co_await _client.syncSessionsFromDevices();
}

QCoro::Task<void> DeviceClientAdapter::syncSessionSummariesFromDevices()
{
    if (_client.isInitialized())
        co_await _client.syncSessionSummariesFromDevices();
}

// Waits for start-up, unlike the pulls above: skipping a deletion silently would leave the caller
// believing that it had happened.
QCoro::Task<void> DeviceClientAdapter::deleteSession(QString employeeId)
{
    co_await _untilInitialized();
    co_await _client.deleteSession(std::move(employeeId));
}

QCoro::Task<void> DeviceClientAdapter::deleteEmployee(QString employeeId)
{
    co_await _untilInitialized();
    co_await _client.deleteEmployee(std::move(employeeId));
}

// Does nothing on a device that is not up, and the caller is not told; the same holds for
// syncEmployeeToDevice below.
QCoro::Task<void> DeviceClientAdapter::broadcastEmployeeToAllDevices(QString employeeId)
{
    if (_client.isInitialized())
        co_await _client.broadcastEmployeeToAllDevices(std::move(employeeId));
}

QCoro::Task<void> DeviceClientAdapter::syncEmployeeToDevice(QString employeeId, QString deviceId)
{
    if (_client.isInitialized())
        co_await _client.syncEmployeeToDevice(std::move(employeeId), std::move(deviceId));
}

// Asks the client directly without waiting for start-up, then copies the vector into the QList
// that the interface promises.
QCoro::Task<QList<agent::LanDeviceInfo>> DeviceClientAdapter::getOnlineDevices()
{
    const std::vector<agent::LanDeviceInfo> devices = co_await _client.getOnlineDevices();
    co_return QList<agent::LanDeviceInfo>(devices.begin(), devices.end());
}

QCoro::Task<void> DeviceClientAdapter::markAllMessagesAsRead(QString employeeId, std::optional<QString> deviceId)
{
    co_await _untilInitialized();
    co_await _client.markAllMessagesAsRead(std::move(employeeId), std::move(deviceId));
}

QCoro::Task<std::optional<agent::AiEmployeeEntity>> DeviceClientAdapter::getEmployee(QString employeeId)
{
    co_await _untilInitialized();
    co_return co_await _client.employeeManager().getEmployee(std::move(employeeId));
}

QCoro::Task<void> DeviceClientAdapter::updateEmployee(agent::AiEmployeeEntity employee)
{
    co_await _untilInitialized();
    co_await _client.employeeManager().updateEmployee(std::move(employee));
}

// Nothing comes back when the client is not up, which a caller cannot tell from a sync that found
// no employee.
QCoro::Task<std::optional<agent::AiEmployeeEntity>> DeviceClientAdapter::syncEmployeeFromDevice(QString employeeId)
{
    if (!_client.isInitialized())
        co_return std::nullopt;
    co_return co_await _client.syncEmployeeFromDevice(std::move(employeeId));
}

// The client takes the employee before the device id, the reverse of this signature, so the last
// two arguments change places here.
QCoro::Task<agent::CachedAgentProxy *> DeviceClientAdapter::getOrCreateAgentProxy(
    QString employeeId, std::optional<QString> deviceId, std::optional<agent::AiEmployeeEntity> employee)
{
    co_await _untilInitialized();
    co_return co_await _client.getOrCreateAgentProxy(std::move(employeeId), std::move(employee), std::move(deviceId));
}

// Goes to the client without _untilInitialized(), so closing a page does not wait for, or fail on,
// a device that is still starting.
QCoro::Task<void> DeviceClientAdapter::destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId,
                                                         bool keepLocalAgent)
{
    co_await _client.destroyAgentProxy(std::move(employeeId), std::move(targetDeviceId), keepLocalAgent);
}

QCoro::Task<void> DeviceClientAdapter::setCurrentOpenSession(QString employeeId, std::optional<QString> deviceId)
{
    co_await _client.setCurrentOpenSession(std::move(employeeId), std::move(deviceId));
}

void DeviceClientAdapter::clearCurrentOpenSession()
{
    _client.clearCurrentOpenSession();
}

int DeviceClientAdapter::addRemoteModelConfigUpdatedCallback(std::function<void()> callback)
{
    return _client.addRemoteModelConfigUpdatedCallback(std::move(callback));
}

void DeviceClientAdapter::removeRemoteModelConfigUpdatedCallback(int token)
{
    _client.removeRemoteModelConfigUpdatedCallback(token);
}

QCoro::Task<std::optional<QString>> DeviceClientAdapter::streamedReplyOnDevice(QString employeeId, QString deviceId)
{
    if (!_client.isInitialized())
        co_return std::nullopt;
    co_return co_await _client.streamedReplyOnDevice(std::move(employeeId), std::move(deviceId));
}

// Differs from getOrCreateAgentProxy in the final false and in passing no employee entity; it
// waits for start-up just the same.
QCoro::Task<agent::CachedAgentProxy *> DeviceClientAdapter::getOrCreateAgentProxyWithoutSession(
    QString employeeId, std::optional<QString> deviceId)
{
    co_await _untilInitialized();
    co_return co_await _client.getOrCreateAgentProxy(std::move(employeeId), std::nullopt, std::move(deviceId), false);
}

// The same client call as syncEmployeeToDevice, but its result is handed back. A client that is
// not up gives false instead of a silent return.
QCoro::Task<bool> DeviceClientAdapter::pushEmployeeToDevice(QString employeeId, QString deviceId)
{
    if (!_client.isInitialized())
        co_return false;
    co_return co_await _client.syncEmployeeToDevice(std::move(employeeId), std::move(deviceId));
}

} // namespace tavrio
