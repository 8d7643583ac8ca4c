#include "app/service/archive/space_rows.h"

#include "base/sql/sql.h"
#include "local_store/src/database/database_handle.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

namespace tavrio {

SpaceRowPages::SpaceRowPages(QString databasePath, QString table, bool liveOnly)
    : _path(std::move(databasePath))
    , _table(std::move(table))
    , _liveOnly(liveOnly)
{}

QCoro::Task<QList<base::RowMap>> SpaceRowPages::next()
{
    if (_done)
        co_return {};
    auto db = co_await local_store::LocalDatabase::getInstance(_path);
    // Table names come from the archive's own kinds, never from an archive.
    const QString text = QStringLiteral("SELECT * FROM ") + base::sql::quoted(_table)
        + QStringLiteral(" WHERE id > ?") + (_liveOnly ? QStringLiteral(" AND deleted = 0") : QString())
        + QStringLiteral(" ORDER BY id LIMIT ") + QString::number(kPageSize);
    const qint64 after = _lastId;
    auto job = [text, after](SQLite::Database &database) { return base::sql::query(database, text, {after}); };
    QList<base::RowMap> rows = co_await db->run(std::move(job));
    if (rows.size() < kPageSize)
        _done = true;
    if (!rows.isEmpty())
        _lastId = rows.last().requireInt(QStringLiteral("id"));
    co_return rows;
}

QCoro::Task<qint64> countLiveRows(QString databasePath, QString table)
{
    auto db = co_await local_store::LocalDatabase::getInstance(databasePath);
    const QString text = QStringLiteral("SELECT COUNT(*) AS n FROM ") + base::sql::quoted(table)
        + QStringLiteral(" WHERE deleted = 0");
    auto job = [text](SQLite::Database &database) {
        const auto row = base::sql::queryFirst(database, text);
        return row ? row->requireInt(QStringLiteral("n")) : qint64(0);
    };
    co_return co_await db->run(std::move(job));
}

} // namespace tavrio
