/*
 * Stores, lists and deletes entries of the system_log table with SQL built here, without a DAO in
 * between. Values are prepared in the coroutine, then db->run gets a job that works on the raw
 * connection. The jobs capture by value, so they do not lean on the coroutine's locals. Reading
 * and both deletes are limited to one spaceId.
 */
#include "local_store/src/services/local_system_log_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

LocalSystemLogService::LocalSystemLogService(QString path)
    : _path(std::move(path))
{
}

LocalSystemLogService &LocalSystemLogService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalSystemLogService>::get(databasePath, [&] { return new LocalSystemLogService(databasePath); });
}

void LocalSystemLogService::resetForTesting()
{
    InstanceMap<LocalSystemLogService>::reset();
}

QCoro::Task<void> LocalSystemLogService::insertLog(SystemLog log)
{
    // An absent id becomes an explicit NULL, so the row has an id entry either way. Under
    // Conflict::Replace an entry that clashes with a stored one on a unique key takes its place.
    base::RowMap row = log.toMap();
    if (!row.contains(QStringLiteral("id")))
        row.setNull(QStringLiteral("id"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [row](SQLite::Database &raw) {
        base::sql::insert(raw, QStringLiteral("system_log"), row, base::sql::Conflict::Replace);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<SystemLog>> LocalSystemLogService::queryLogs(std::optional<LogLevel> level, int limit, int offset,
                                                               QString spaceId)
{
    QStringList where;
    // Values must be appended in the order of the question marks in the final text. With a level,
    // limit 50 and offset 100 the list is level text, space, 50, 100; without a level it starts at
    // the space.
    base::sql::Args args;
    if (level) {
        where << QStringLiteral("level = ?");
        args << LogLevelExtension::toText(*level);
    }
    where << QStringLiteral("spaceId = ?");
    args << spaceId;
    where << QStringLiteral("(deleted IS NULL OR deleted = 0)");
    args << qint64(limit) << qint64(offset);
    const QString text = QString(QStringLiteral("SELECT * FROM system_log WHERE ") + where.join(QStringLiteral(" AND "))
                                 + QStringLiteral(" ORDER BY timestamp DESC LIMIT ? OFFSET ?"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text, args](SQLite::Database &raw) {
        return base::sql::queryAs(raw, text, args, [](const base::RowMap &r) { return SystemLog::fromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

// The bound is exclusive: with before at 1000 ms, an entry stamped 999 goes and one stamped 1000
// stays.
QCoro::Task<int> LocalSystemLogService::deleteOldLogs(base::DateTime before, QString spaceId)
{
    const qint64 ms = before.ms();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [ms, spaceId](SQLite::Database &raw) {
        return base::sql::execute(raw, QStringLiteral("DELETE FROM system_log WHERE timestamp < ? AND spaceId = ?"),
                            {ms, spaceId});
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalSystemLogService::clearAllLogs(QString spaceId)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [spaceId](SQLite::Database &raw) {
        base::sql::execute(raw, QStringLiteral("DELETE FROM system_log WHERE spaceId = ?"), {spaceId});
    };
    co_await db->run(std::move(job));
}

} // namespace local_store
