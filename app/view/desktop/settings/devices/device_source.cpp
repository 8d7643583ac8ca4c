/*
 * Implements the device pane's source on top of the DeviceManagerService singleton. Queries are
 * forwarded to the service, while renaming and file access go through its device client, which may
 * be absent. Service events and connection changes of the current space are re-emitted as the
 * source's own signals.
 */
#include "app/view/desktop/settings/devices/device_source.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/persistence/entities/device_config_entity.h"
#include "app/service/sync/device_manager_service.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"
#include "base/error.h"

namespace tavrio {

DeviceSource::~DeviceSource() = default;

namespace {

// Looks the device client up on each call instead of storing it, so a client that appears or
// changes later is picked up.
class ApplicationDevices final : public DeviceSource
{
public:
    ApplicationDevices()
    {
        connect(&service(), &DeviceManagerService::onDeviceEvent, this, [this] { Q_EMIT deviceEvent(); });
    }

    QCoro::Task<void> setCurrentSpace(QString spaceId) override
    {
        // The link of the space's device, whose client may be made later.
        QObject::disconnect(_link);
        _link = connect(&agent::DeviceStateHolder::getInstance(spaceId),
                        &agent::DeviceStateHolder::onConnectionStateChanged, this, [this] { Q_EMIT linkChanged(); });
        co_await service().setCurrentSpace(spaceId);
    }
    QCoro::Task<void> requestDeviceInfoBroadcast() override { co_await service().requestDeviceInfoBroadcast(); }
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override
    {
        co_return co_await service().getOnlineDevices();
    }
    QList<agent::LanDeviceInfo> cachedDevices() const override { return service().cachedDevices(); }
    bool isLocalDevice(const QString &deviceId) const override { return service().isLocalDevice(deviceId); }
    bool isConnected() const override
    {
        agent::DeviceClient *client = service().deviceClient();
        return client && client->connectionState() == agent::DeviceConnectionState::connected;
    }
    QCoro::Task<void> renameDevice(QString deviceId, QString name) override
    {
        agent::DeviceClient *client = service().deviceClient();
        // Thrown inside a coroutine, so the error reaches the caller when it awaits the task, not
        // at the call itself.
        if (!client)
            throw base::Error(QStringLiteral("设备未连接"));
        agent::DeviceInfoConfig info;
        info.name = name;
        co_await client->updateRemoteDeviceInfo(info, deviceId);
    }
    std::shared_ptr<RemoteFileAccess> fileAccess() override
    {
        agent::DeviceClient *client = service().deviceClient();
        return client ? RemoteFileAccess::over(*client) : nullptr;
    }

private:
    static DeviceManagerService &service() { return DeviceManagerService::instance(); }

    QMetaObject::Connection _link;
};

} // namespace

std::shared_ptr<DeviceSource> DeviceSource::application()
{
    // Each call makes a separate source with its own space link, though all of them share the one
    // service.
    return std::make_shared<ApplicationDevices>();
}

} // namespace tavrio
