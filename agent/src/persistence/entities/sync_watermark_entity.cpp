#include "agent/src/persistence/entities/sync_watermark_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

namespace agent {

namespace {

using namespace map_fields;
using WatermarkRow = SyncWatermarkEntity;

constexpr auto kWatermarkFields = base::fields::table<WatermarkRow>(
    requiredText("employeeId", &WatermarkRow::employeeId), text("deviceId", &WatermarkRow::deviceId),
    integer("lastSeq", &WatermarkRow::lastSeq), integer("clearSeq", &WatermarkRow::clearSeq),
    timeMs("updateTime", &WatermarkRow::updateTime));

} // namespace

base::Json SyncWatermarkEntity::toMap() const
{
    return kWatermarkFields.write(*this);
}

SyncWatermarkEntity SyncWatermarkEntity::fromMap(const base::Json &map)
{
    return kWatermarkFields.read(map);
}

} // namespace agent
