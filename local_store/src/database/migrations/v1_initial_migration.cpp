/*
 * Builds a new database in its latest form: all tables are created inside one transaction, then
 * the full index list is applied, since an index needs its table.
 */
#include "local_store/src/database/migrations/v1_initial_migration.h"

#include "base/sql/sql.h"
#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/schemas/all_schemas.h"

namespace local_store {

void V1InitialMigration::up(SQLite::Database &db)
{
    base::sql::transaction(db, [&] {
        for (const QString &statement : AllSchemas::allCreateSqls())
            execute(db, statement);
    });
    IndexDefinitions::createIndexes(db, IndexDefinitions::all());
}

} // namespace local_store
