#include "app/view/desktop/settings/devices/device_list_follower.h"

#include "app/view/desktop/settings/devices/device_source.h"

#include <QPointer>

#include <algorithm>

namespace tavrio {

DeviceListFollower::DeviceListFollower(std::shared_ptr<DeviceSource> source, QObject *parent)
    : QObject(parent), _source(std::move(source))
{
}

DeviceListFollower::~DeviceListFollower()
{
    stop();
}

void DeviceListFollower::start()
{
    stop();
    _events = connect(_source.get(), &DeviceSource::deviceEvent, this, &DeviceListFollower::_changed);
    _link = connect(_source.get(), &DeviceSource::linkChanged, this, &DeviceListFollower::_changed);
}

void DeviceListFollower::stop()
{
    QObject::disconnect(_events);
    QObject::disconnect(_link);
}

void DeviceListFollower::_changed()
{
    Q_EMIT devicesChanged(_source->cachedDevices());
    if (_reading) {
        _again = true;
        return;
    }
    _readHost();
}

QCoro::Task<void> DeviceListFollower::_readHost()
{
    QPointer<DeviceListFollower> self(this);
    std::shared_ptr<DeviceSource> source = _source;
    _reading = true;
    do {
        _again = false;
        if (!source->isConnected())
            break;
        QList<agent::LanDeviceInfo> online;
        bool read = false;
        try {
            online = co_await source->getOnlineDevices();
            read = true;
        } catch (const std::exception &) {
            // The cache stays shown; the next event reads again.
        }
        if (!self)
            co_return;
        // The host lists every link of the topic, the asking one too: a list
        // without this device is a read that failed, not a LAN that emptied.
        const bool whole = std::any_of(online.cbegin(), online.cend(), [&](const agent::LanDeviceInfo &device) {
            return source->isLocalDevice(device.id);
        });
        if (read && whole)
            Q_EMIT devicesChanged(online);
    } while (_again);
    _reading = false;
}

} // namespace tavrio
