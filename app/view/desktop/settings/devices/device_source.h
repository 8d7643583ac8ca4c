#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrio {

class RemoteFileAccess;

// What the device pane asks of the LAN: DeviceManagerService and the current
// space's device client in the application, a fake in tests.
class DeviceSource : public QObject
{
    Q_OBJECT

public:
    ~DeviceSource() override;

    virtual QCoro::Task<void> setCurrentSpace(QString spaceId) = 0;
    virtual QCoro::Task<void> requestDeviceInfoBroadcast() = 0;
    virtual QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() = 0;
    virtual QList<agent::LanDeviceInfo> cachedDevices() const = 0;
    virtual bool isLocalDevice(const QString &deviceId) const = 0;
    virtual bool isConnected() const = 0;
    // Throws when no device client is there.
    virtual QCoro::Task<void> renameDevice(QString deviceId, QString name) = 0;
    // None while no device client is there.
    virtual std::shared_ptr<RemoteFileAccess> fileAccess() = 0;

    static std::shared_ptr<DeviceSource> application();

Q_SIGNALS:
    void deviceEvent();
    // The device client's link went down or came back.
    void linkChanged();
};

} // namespace tavrio
