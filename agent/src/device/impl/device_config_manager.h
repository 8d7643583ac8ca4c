#pragma once

#include "agent/src/device/device_services.h"
#include "agent/src/persistence/entities/device_config_entity.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotask.h>

namespace agent {

// The device's stored configuration: its announced information and variables.
class DeviceConfigManager final
{
public:
    explicit DeviceConfigManager(DeviceServices services);

    const QString &deviceId() const { return _deviceId; }
    QCoro::Task<DeviceConfigEntity> getDeviceConfig();
    // Merges into the stored information; empty tags and metadata keep the stored ones.
    QCoro::Task<void> updateDeviceInfo(DeviceInfoConfig info);

    static DeviceInfoConfig merged(DeviceInfoConfig stored, const DeviceInfoConfig &update);

private:
    QString _deviceId;
    DeviceServices _services;
    Logger _log{QStringLiteral("DeviceConfigManager")};
};

} // namespace agent
