#include "agent/src/persistence/migrations/migration.h"

#include "agent/src/persistence/schemas/schemas.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent::agentdb {

void V16Migration::onUpgrade(SQLite::Database &db) const
{
    GlobalSkillSchema::create(db);
}

void V17Migration::onUpgrade(SQLite::Database &db) const
{
    ProjectSchema::create(db);
}

void V18Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("skills"), QStringLiteral("delete_time"), QStringLiteral("INTEGER"));
    base::sql::addColumnIfNotExists(db, QStringLiteral("global_skills"), QStringLiteral("delete_time"), QStringLiteral("INTEGER"));
}

void V19Migration::onUpgrade(SQLite::Database &db) const
{
    try {
        if (base::sql::queryFirst(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"),
                            {QStringLiteral("idx_skills_employee")}))
            base::sql::execute(db, QStringLiteral("DROP INDEX idx_skills_employee"));
    } catch (const std::exception &) {
        // The index is made again below either way.
    }
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_skills_employee ON skills (employee_id)"));
}

void V20Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("skills"), QStringLiteral("global_skill_id"), QStringLiteral("TEXT"));
}

void V21Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("skills"), QStringLiteral("origin_name"), QStringLiteral("TEXT"));
}

void V22Migration::onUpgrade(SQLite::Database &db) const
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS context_compression_meta (
  employee_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  prune_start_id TEXT NOT NULL DEFAULT '',
  last_compression_time INTEGER NOT NULL DEFAULT 0,
  messages_since_compression INTEGER NOT NULL DEFAULT 0,
  update_time INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (employee_id, device_id)))");
}

} // namespace agent::agentdb
