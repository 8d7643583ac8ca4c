#include "app/service/sync/device_manager_service.h"
#include "base/app_context.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"

#include "base/error.h"
#include "base/reset_registry.h"

namespace tavrio {

DeviceManagerService &DeviceManagerService::instance()
{
    base::AppContext::checkLookup("DeviceManagerService");
    static DeviceManagerService service;
    [[maybe_unused]] static const bool registered = base::registerReset(&DeviceManagerService::resetForTesting);
    return service;
}

void DeviceManagerService::resetForTesting()
{
    DeviceManagerService &service = instance();
    QObject::disconnect(service._subscription);
    service._spaceId.reset();
    service._client = nullptr;
}

QCoro::Task<void> DeviceManagerService::setCurrentSpace(QString spaceId)
{
    if (_spaceId == spaceId)
        co_return;
    QObject::disconnect(_subscription);
    _spaceId = spaceId;
    _client = &agent::DeviceClient::getInstance(spaceId);
    _subscription = connect(&_client->stateHolder(), &agent::DeviceStateHolder::onDeviceEvent, this,
                            [this](const agent::DeviceEvent &event) { Q_EMIT onDeviceEvent(event); });
}

QList<agent::LanDeviceInfo> DeviceManagerService::cachedDevices() const
{
    if (!_client)
        return {};
    const std::vector<agent::LanDeviceInfo> devices = _client->cachedDevices();
    return QList<agent::LanDeviceInfo>(devices.begin(), devices.end());
}

QCoro::Task<QList<agent::LanDeviceInfo>> DeviceManagerService::getOnlineDevices()
{
    if (!_client || !_client->isConnected())
        co_return cachedDevices();
    const std::vector<agent::LanDeviceInfo> devices = co_await _client->getOnlineDevices();
    co_return QList<agent::LanDeviceInfo>(devices.begin(), devices.end());
}

QCoro::Task<void> DeviceManagerService::requestDeviceInfoBroadcast()
{
    if (!_client || !_client->isConnected())
        throw base::Error(QStringLiteral("未连接到服务器"));
    co_await _client->requestDeviceInfoBroadcast();
}

bool DeviceManagerService::isLocalDevice(const QString &deviceId) const
{
    return _client && _client->deviceId == deviceId;
}

} // namespace tavrio
