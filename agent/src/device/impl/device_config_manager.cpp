/*
 * Reads and updates one device's configuration row through a DeviceConfigStore built for each call
 * over the shared database. An update is a read, a merge and a write: what the caller left out
 * comes from the stored row, and a failure on that path falls back to writing the given
 * information alone.
 */
#include "agent/src/device/impl/device_config_manager.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/device_config_store.h"

namespace agent {

DeviceConfigManager::DeviceConfigManager(DeviceServices services) : _deviceId(services.deviceId), _services(services) {}

QCoro::Task<DeviceConfigEntity> DeviceConfigManager::getDeviceConfig()
{
    co_return co_await DeviceConfigStore(_services.database).getOrCreate(_deviceId);
}

DeviceInfoConfig DeviceConfigManager::merged(DeviceInfoConfig stored, const DeviceInfoConfig &update)
{
    for (auto field : {&DeviceInfoConfig::name, &DeviceInfoConfig::type, &DeviceInfoConfig::description,
                       &DeviceInfoConfig::icon, &DeviceInfoConfig::os, &DeviceInfoConfig::osVersion,
                       &DeviceInfoConfig::appVersion, &DeviceInfoConfig::model, &DeviceInfoConfig::manufacturer}) {
        if (update.*field)
            stored.*field = update.*field;
    }
    // A non-empty update replaces the whole value, here and for metadata: stored {"a":1} with
    // update {"b":2} ends as {"b":2}.
    if (!update.tags.isEmpty())
        stored.tags = update.tags;
    if (update.metadata.is_object() && !update.metadata.empty())
        stored.metadata = update.metadata;
    return stored;
}

QCoro::Task<void> DeviceConfigManager::updateDeviceInfo(DeviceInfoConfig info)
{
    const DeviceConfigStore store(_services.database);
    const QString deviceId = _deviceId;
    try {
        const std::optional<DeviceConfigEntity> row = co_await store.find(deviceId);
        co_await store.updateDeviceInfo(deviceId, row ? merged(row->deviceInfo, info) : info);
        co_return;
    } catch (const std::exception &e) {
        Logger(QStringLiteral("DeviceConfigManager"))
            .debug(QStringLiteral("updateDeviceInfo with merge failed, using direct update: ") + QString::fromUtf8(e.what()));
    }
    // Reached only after the catch, since a handler cannot contain co_await; this write does no
    // merge.
    co_await store.updateDeviceInfo(deviceId, info);
}

} // namespace agent
