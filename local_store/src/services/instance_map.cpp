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

} // namespace local_store
