#include "local_store/src/services/instance_map.h"

#include "local_store/src/database/local_database.h"
#include "local_store/src/database/sql.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

QCoro::Task<void> commitBatch(QString path, sql::Batch batch)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [batch](SQLite::Database &raw) { batch.commit(raw); };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<RowMap>> queryRows(QString path, QString sqlText, QList<SqlValue> args)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [sqlText, args](SQLite::Database &raw) { return sql::query(raw, sqlText, args); };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> executeSql(QString path, QString sqlText, QList<SqlValue> args)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [sqlText, args](SQLite::Database &raw) { return sql::execute(raw, sqlText, args); };
    co_return co_await db->run(std::move(job));
}

QString placeholders(qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(QLatin1Char(','));
}

} // namespace local_store
