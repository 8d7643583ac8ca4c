#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <memory>

namespace tavrio {

class DeviceSource;

// Keeps a device page's list true to the LAN: on every device event and on
// every change of the link it offers what the device client has learned at
// once, then what the host lists now. One read of the host runs at a time;
// events meanwhile ask for one more.
class DeviceListFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceListFollower)

public:
    explicit DeviceListFollower(std::shared_ptr<DeviceSource> source, QObject *parent = nullptr);
    ~DeviceListFollower() override;

    void start();
    void stop();

Q_SIGNALS:
    void devicesChanged(const QList<agent::LanDeviceInfo> &devices);

private:
    void _changed();
    QCoro::Task<void> _readHost();

    std::shared_ptr<DeviceSource> _source;
    QMetaObject::Connection _events;
    QMetaObject::Connection _link;
    bool _reading = false;
    bool _again = false;
};

} // namespace tavrio
