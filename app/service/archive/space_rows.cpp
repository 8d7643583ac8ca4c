#include "app/service/archive/space_rows.h"

#include "base/sql/sql.h"
#include "local_store/src/database/database_handle.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

namespace tavrio {

SpaceRowPages::SpaceRowPages(QString databasePath, QString table, bool liveOnly, QString condition)
    : _path(std::move(databasePath)), _table(std::move(table)), _liveOnly(liveOnly), _condition(std::move(condition))
{
}

QCoro::Task<QList<base::RowMap>> SpaceRowPages::next()
{
    if (_done)
        co_return {};
    auto db = co_await local_store::LocalDatabase::getInstance(_path);
    // Table names come from the archive's own kinds, never from an archive.
    // Conditions come from the archive's own kinds too.
    const QString text = QStringLiteral("SELECT t.* FROM ") + base::sql::quoted(_table)
                         + QStringLiteral(" t WHERE t.id > ?")
                         + (_liveOnly ? QStringLiteral(" AND t.deleted = 0") : QString())
                         + (_condition.isEmpty() ? QString() : QString(QStringLiteral(" AND (") + _condition + u')'))
                         + QStringLiteral(" ORDER BY t.id LIMIT ") + QString::number(kPageSize);
    const qint64 after = _lastId;
    auto job = [text, after](SQLite::Database &database) { return base::sql::query(database, text, {after}); };
    QList<base::RowMap> rows = co_await db->run(std::move(job));
    if (rows.size() < kPageSize)
        _done = true;
    if (!rows.isEmpty())
        _lastId = rows.last().requireInt(QStringLiteral("id"));
    co_return rows;
}

QCoro::Task<qint64> countLiveRows(QString databasePath, QString table, QString condition)
{
    auto db = co_await local_store::LocalDatabase::getInstance(databasePath);
    const QString text = QStringLiteral("SELECT COUNT(*) AS n FROM ") + base::sql::quoted(table)
                         + QStringLiteral(" t WHERE t.deleted = 0")
                         + (condition.isEmpty() ? QString() : QString(QStringLiteral(" AND (") + condition + u')'));
    auto job = [text](SQLite::Database &database) {
        const auto row = base::sql::queryFirst(database, text);
        return row ? row->requireInt(QStringLiteral("n")) : qint64(0);
    };
    co_return co_await db->run(std::move(job));
}

} // namespace tavrio
