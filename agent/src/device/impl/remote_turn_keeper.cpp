/*
 * Turns link changes and device events into two actions on the remote chat proxies: ending open
 * turns and refreshing. Both go through one lookup that picks the matching proxies, for one device
 * or for all. The work runs in coroutines that the event handlers start without waiting for, so
 * this object, its collaborators and the proxies may vanish at each suspension. That is why they
 * are held in QPointer and tested again after each wait.
 */
#include "agent/src/device/impl/remote_turn_keeper.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/service/employee_manager.h"

#include "base/error.h"

namespace agent {

RemoteTurnKeeper::RemoteTurnKeeper(DeviceServices services, DeviceAgentManager &agents, DeviceRegistry &registry,
                                   DeviceStateHolder &state, QObject *parent)
    : QObject(parent), _services(services), _agents(&agents), _registry(&registry), _state(&state)
{
}

RemoteTurnKeeper::~RemoteTurnKeeper() = default;

void RemoteTurnKeeper::onConnectionState(DeviceConnectionState state)
{
    using S = DeviceConnectionState;
    // The old state is taken while the new one is stored, so the checks below see a transition and
    // a repeated report of the same state does nothing.
    const S before = std::exchange(_link, state);
    if (state == S::connected) {
        // The flag is read and cleared in one step, and only on a real change to connected. The
        // first connection of a run finds it false and refreshes nothing; disconnected, connected,
        // lost, connected refreshes once, at the end.
        if (before != S::connected && std::exchange(_linkFell, false))
            _refreshListedDevices();
        return;
    }
    if (before == S::connected) {
        // Nothing of any other device reaches this one until the link is back.
        _linkFell = true;
        if (_agents)
            _agents->turnRunners().clear();
        // No device id means the turns of every remote device end.
        _endTurns(std::nullopt, DeviceConnectionManager::kLinkLost);
    }
}

void RemoteTurnKeeper::onDeviceEvent(const DeviceEvent &event)
{
    // Events without a device id, or about this device itself, concern no remote chat.
    if (event.device.id.isEmpty() || event.device.id == _services.deviceId)
        return;
    if (event.type == DeviceEventType::offline)
        _endTurns(event.device.id, kDeviceOffline);
    else if (event.type == DeviceEventType::online)
        _refresh(event.device.id);
}

QCoro::Task<QList<QPointer<CachedAgentProxy>>> RemoteTurnKeeper::_remoteProxies(std::optional<QString> deviceId)
{
    // Taken before the first suspension, since `this` may not be read after it unless the guard
    // still holds; locals and by-value parameters live on in the coroutine.
    QPointer<RemoteTurnKeeper> self(this);
    QList<QPointer<CachedAgentProxy>> proxies;
    QList<AiEmployeeEntity> employees;
    try {
        employees = co_await _services.employees.getEmployees(true);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("读取员工列表失败: ") + base::errorMessage(e));
        co_return proxies;
    }
    if (!self || !_agents)
        co_return proxies;
    for (const AiEmployeeEntity &employee : employees) {
        CachedAgentProxy *proxy = _agents->getAgentProxy(employee.uuid);
        // Leaves out employees without a live proxy and those that run here, whether by local mode
        // or by this device's id.
        if (!proxy || proxy->isDisposed() || proxy->proxy().isLocalMode() || proxy->deviceId() == _services.deviceId)
            continue;
        if (!deviceId || proxy->deviceId() == *deviceId)
            proxies << proxy;
    }
    co_return proxies;
}

// The parameters are taken by value because callers do not wait: a reference to the event's id
// could dangle after the first suspension.
QCoro::Task<void> RemoteTurnKeeper::_endTurns(std::optional<QString> deviceId, QString reason)
{
    QPointer<RemoteTurnKeeper> self(this);
    const QList<QPointer<CachedAgentProxy>> proxies = co_await _remoteProxies(deviceId);
    for (const QPointer<CachedAgentProxy> &proxy : proxies) {
        if (!self)
            co_return;
        // Tested at its turn in the loop, not when the list was built: during the waits for
        // earlier proxies this one may have been deleted or its turn may have ended.
        if (!proxy || !proxy->hasOpenTurn())
            continue;
        // Copied before the wait, as the proxy may be gone when the id is needed below.
        const QString employeeId = proxy->employeeId();
        QList<AgentEvent> applied;
        try {
            applied = co_await proxy->endTurnHere(AgentMessageStatus::failed, reason, true);
        } catch (const std::exception &e) {
            if (self)
                _log.warn(QStringLiteral("结束远程回合失败: ") + base::errorMessage(e));
            // One proxy's failure does not keep the others' turns open.
            continue;
        }
        if (!self || !_state)
            co_return;
        // The chats and lists listen on the device's stream, as to the agent's own events.
        for (const AgentEvent &event : std::as_const(applied))
            _state->publishAgentEvent(event);
        // Sent after the turn's own events, so listeners get those before the idle status.
        _state->notificationHub().onAgentStatusChanged(employeeId, QStringLiteral("idle"));
    }
}

QCoro::Task<void> RemoteTurnKeeper::_refresh(std::optional<QString> deviceId)
{
    QPointer<RemoteTurnKeeper> self(this);
    const QList<QPointer<CachedAgentProxy>> proxies = co_await _remoteProxies(deviceId);
    for (const QPointer<CachedAgentProxy> &proxy : proxies) {
        if (!self)
            co_return;
        if (proxy)
            co_await proxy->refreshFromRemote();
    }
}

QCoro::Task<void> RemoteTurnKeeper::_refreshListedDevices()
{
    QPointer<RemoteTurnKeeper> self(this);
    if (!_registry)
        co_return;
    // A device not back yet would hold each call until its time-out.
    std::vector<LanDeviceInfo> online;
    try {
        online = co_await _registry->getOnlineDevices();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("读取在线设备失败: ") + base::errorMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    // Chats on unlisted devices are skipped here; a later online event for such a device refreshes
    // them through onDeviceEvent.
    QSet<QString> listed;
    for (const LanDeviceInfo &device : online)
        listed.insert(device.id);
    const QList<QPointer<CachedAgentProxy>> proxies = co_await _remoteProxies(std::nullopt);
    for (const QPointer<CachedAgentProxy> &proxy : proxies) {
        if (!self)
            co_return;
        if (proxy && listed.contains(proxy->deviceId()))
            co_await proxy->refreshFromRemote();
    }
}

} // namespace agent
