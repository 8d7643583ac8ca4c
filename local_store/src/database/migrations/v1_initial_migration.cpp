#include "local_store/src/database/migrations/v1_initial_migration.h"

#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/schemas/all_schemas.h"
#include "local_store/src/database/sql.h"

namespace local_store {

void V1InitialMigration::up(SQLite::Database &db)
{
    sql::transaction(db, [&] {
        for (const QString &statement : AllSchemas::allCreateSqls())
            execute(db, statement);
    });
    IndexDefinitions::createIndexes(db, IndexDefinitions::all());
}

} // namespace local_store
