#include "agent/src/persistence/stores/sync_watermark_store.h"

#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/clock.h"

namespace agent {

namespace {

SyncWatermarkEntity rowToEntity(const base::RowMap &row)
{
    SyncWatermarkEntity e;
    e.employeeId = base::sql::textOr(row, QStringLiteral("employee_id"), QString());
    e.deviceId = base::sql::textOr(row, QStringLiteral("device_id"), QString());
    e.lastSeq = base::sql::intOr(row, QStringLiteral("last_seq"), 0);
    e.clearSeq = base::sql::looseInt(row, QStringLiteral("clear_seq"));
    e.updateTime = base::sql::intOr(row, QStringLiteral("update_time"), 0);
    return e;
}

} // namespace

void SyncWatermarkStore::upsertLastSeq(SQLite::Database &db, const QString &employeeId, qint64 seq,
                                       const QString &deviceId, bool enforceMax, qint64 nowMs)
{
    const QString onConflict = enforceMax ? QStringLiteral("MAX(last_seq, excluded.last_seq)")
                                          : QStringLiteral("excluded.last_seq");
    base::sql::execute(db,
                 QStringLiteral("INSERT INTO sync_watermark (employee_id, device_id, last_seq, update_time) "
                                "VALUES (?, ?, ?, ?) ON CONFLICT (employee_id, device_id) DO UPDATE SET last_seq = ")
                     % onConflict % QStringLiteral(", update_time = excluded.update_time"),
                 {employeeId, deviceId, seq, nowMs});
}

QCoro::Task<std::optional<SyncWatermarkEntity>> SyncWatermarkStore::getWatermark(QString employeeId,
                                                                                   QString deviceId) const
{
    auto job = [employeeId, deviceId](SQLite::Database &db) -> std::optional<SyncWatermarkEntity> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM sync_watermark WHERE employee_id = ? AND device_id = ?"),
                                   {employeeId, deviceId});
        if (!row)
            return std::nullopt;
        return rowToEntity(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<qint64> SyncWatermarkStore::getLastSeq(QString employeeId, QString deviceId) const
{
    auto w = co_await getWatermark(employeeId, deviceId);
    co_return w ? w->lastSeq : 0;
}

QCoro::Task<void> SyncWatermarkStore::resetLastSeq(QString employeeId, qint64 seq, QString deviceId, bool enforceMax) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [=](SQLite::Database &db) { upsertLastSeq(db, employeeId, seq, deviceId, enforceMax, now); };
    co_await run(std::move(job));
}

QCoro::Task<void> SyncWatermarkStore::setClearSeq(QString employeeId, qint64 clearSeq, QString deviceId) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db,
                     QStringLiteral("INSERT INTO sync_watermark (employee_id, device_id, last_seq, clear_seq, update_time) "
                                    "VALUES (?, ?, 0, ?, ?) ON CONFLICT (employee_id, device_id) DO UPDATE SET "
                                    "clear_seq = MAX(IFNULL(clear_seq, 0), excluded.clear_seq), "
                                    "update_time = excluded.update_time"),
                     {employeeId, deviceId, clearSeq, now});
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<qint64>> SyncWatermarkStore::getClearSeq(QString employeeId, QString deviceId) const
{
    auto w = co_await getWatermark(employeeId, deviceId);
    co_return w ? w->clearSeq : std::nullopt;
}

QCoro::Task<void> SyncWatermarkStore::clearClearSeq(QString employeeId, QString deviceId) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [=](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("UPDATE sync_watermark SET clear_seq = NULL, update_time = ? "
                                        "WHERE employee_id = ? AND device_id = ?"),
                     {now, employeeId, deviceId});
    };
    co_await run(std::move(job));
}

} // namespace agent
