#pragma once

#include "agent/src/device/impl/device_events.h"
#include "agent/src/entity/lan_device_info.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace agent {
class DeviceClient;
}

namespace tavrio {

// What the device pages see of the current space's devices: the known and
// online ones, the device-info broadcast, and the client's device events.
class DeviceManagerService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceManagerService)

public:
    static DeviceManagerService &instance();
    static void resetForTesting();

    QCoro::Task<void> setCurrentSpace(QString spaceId);
    const std::optional<QString> &currentSpaceId() const { return _spaceId; }

    QList<agent::LanDeviceInfo> cachedDevices() const;
    // The host's list while connected, else the cached one.
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices();
    QCoro::Task<void> requestDeviceInfoBroadcast();
    bool isLocalDevice(const QString &deviceId) const;
    // The current space's client, none before setCurrentSpace.
    agent::DeviceClient *deviceClient() const { return _client; }

signals:
    void onDeviceEvent(const agent::DeviceEvent &event);

private:
    DeviceManagerService() = default;

    std::optional<QString> _spaceId;
    agent::DeviceClient *_client = nullptr;
    QMetaObject::Connection _subscription;
};

} // namespace tavrio
