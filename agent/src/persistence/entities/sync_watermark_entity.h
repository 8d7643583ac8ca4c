#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// How far one employee's conversation on one device goes (last_seq) and where
// it was last cleared (clear_seq).
struct SyncWatermarkEntity
{
    QString employeeId;
    QString deviceId;
    qint64 lastSeq = 0;
    std::optional<qint64> clearSeq;
    qint64 updateTime = 0; // ms

    base::Json toMap() const;
    static SyncWatermarkEntity fromMap(const base::Json &map);
    friend bool operator==(const SyncWatermarkEntity &, const SyncWatermarkEntity &) = default;
};

} // namespace agent
