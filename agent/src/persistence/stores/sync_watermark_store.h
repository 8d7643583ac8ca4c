#pragma once

#include "agent/src/persistence/entities/sync_watermark_entity.h"
#include "agent/src/persistence/stores/store_base.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace SQLite {
class Database;
}

namespace agent {

class SyncWatermarkStore final : public StoreBase
{
public:
    explicit SyncWatermarkStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("SyncWatermarkStore")) {}

    QCoro::Task<std::optional<SyncWatermarkEntity>> getWatermark(QString employeeId, QString deviceId) const;
    QCoro::Task<qint64> getLastSeq(QString employeeId, QString deviceId) const;
    QCoro::Task<void> resetLastSeq(QString employeeId, qint64 seq, QString deviceId, bool enforceMax = true) const;
    QCoro::Task<void> setClearSeq(QString employeeId, qint64 clearSeq, QString deviceId) const;
    QCoro::Task<std::optional<qint64>> getClearSeq(QString employeeId, QString deviceId) const;
    QCoro::Task<void> clearClearSeq(QString employeeId, QString deviceId) const;

    // The upsert of resetLastSeq, for callers already inside a job on the file's thread.
    static void upsertLastSeq(SQLite::Database &db, const QString &employeeId, qint64 seq, const QString &deviceId,
                              bool enforceMax, qint64 nowMs);
};

} // namespace agent
