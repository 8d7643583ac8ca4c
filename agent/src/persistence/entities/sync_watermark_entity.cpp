#include "agent/src/persistence/entities/sync_watermark_entity.h"

#include "agent/src/persistence/entities/map_read.h"

namespace agent {

base::Json SyncWatermarkEntity::toMap() const
{
    base::Json map = base::Json::object();
    map["employeeId"] = base::toStd(employeeId);
    map["deviceId"] = base::toStd(deviceId);
    map["lastSeq"] = lastSeq;
    map["clearSeq"] = map_read::orNull(clearSeq);
    map["updateTime"] = updateTime;
    return map;
}

SyncWatermarkEntity SyncWatermarkEntity::fromMap(const base::Json &map)
{
    SyncWatermarkEntity e;
    e.employeeId = map_read::requireText(map, "employeeId");
    e.deviceId = map_read::optText(map, "deviceId").value_or(QString());
    e.lastSeq = map_read::optInt(map, "lastSeq").value_or(0);
    e.clearSeq = map_read::optInt(map, "clearSeq");
    e.updateTime = map_read::optTime(map, "updateTime").value_or(0);
    return e;
}

} // namespace agent
