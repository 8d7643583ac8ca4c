#pragma once

#include "agent/src/persistence/entities/device_config_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/row_map.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace agent {

class DeviceConfigStore final : public StoreBase
{
public:
    explicit DeviceConfigStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("DeviceConfigStore")) {}

    QCoro::Task<std::optional<DeviceConfigEntity>> find(QString deviceId) const;
    QCoro::Task<DeviceConfigEntity> getOrCreate(QString deviceId) const;
    QCoro::Task<void> save(DeviceConfigEntity config) const;
    // Replaces the stored record whole.
    QCoro::Task<void> updateDeviceInfo(QString deviceId, DeviceInfoConfig info) const;

    static DeviceConfigEntity _rowToEntity(const base::RowMap &row);
};

} // namespace agent
