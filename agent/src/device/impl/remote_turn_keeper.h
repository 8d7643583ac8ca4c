#pragma once

#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_events.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <optional>

namespace agent {

class CachedAgentProxy;
class DeviceAgentManager;
class DeviceRegistry;
class DeviceStateHolder;

// Keeps this device's chats with agents of other devices true to the link:
// when the agent's device goes away mid-turn (this device's link falls, or
// the host says the device left) the turn ends here with the reason and what
// streamed stays; when it is back, every chat is brought up to what it holds.
class RemoteTurnKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteTurnKeeper)

public:
    static inline const QString kDeviceOffline = QStringLiteral("员工所在设备已离线");

    RemoteTurnKeeper(DeviceServices services, DeviceAgentManager &agents, DeviceRegistry &registry,
                     DeviceStateHolder &state, QObject *parent = nullptr);
    ~RemoteTurnKeeper() override;

    void onConnectionState(DeviceConnectionState state);
    void onDeviceEvent(const DeviceEvent &event);

private:
    // The remote proxies of this device's employees, of one device or of all.
    QCoro::Task<QList<QPointer<CachedAgentProxy>>> _remoteProxies(std::optional<QString> deviceId);
    QCoro::Task<void> _endTurns(std::optional<QString> deviceId, QString reason);
    QCoro::Task<void> _refresh(std::optional<QString> deviceId);
    // After the link's return: the devices the host lists now; the others
    // are refreshed when they come online.
    QCoro::Task<void> _refreshListedDevices();

    DeviceServices _services;
    QPointer<DeviceAgentManager> _agents;
    QPointer<DeviceRegistry> _registry;
    QPointer<DeviceStateHolder> _state;
    DeviceConnectionState _link = DeviceConnectionState::disconnected;
    // The link was up and fell: its return refreshes the chats.
    bool _linkFell = false;
    Logger _log{QStringLiteral("RemoteTurnKeeper")};
};

} // namespace agent
