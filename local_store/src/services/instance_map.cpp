#include "local_store/src/services/instance_map.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/sql_batch.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

QCoro::Task<void> commitBatch(QString path, SqlBatch batch)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [batch](SQLite::Database &raw) { batch.commit(raw); };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<base::RowMap>> queryRows(QString path, QString sqlText, QList<base::SqlValue> args)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [sqlText, args](SQLite::Database &raw) { return base::sql::query(raw, sqlText, args); };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> executeSql(QString path, QString sqlText, QList<base::SqlValue> args)
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [sqlText, args](SQLite::Database &raw) { return base::sql::execute(raw, sqlText, args); };
    co_return co_await db->run(std::move(job));
}

} // namespace local_store
