/*
 * Upgrades a file through versions 13 to 23, adding tables, indexes and columns. Table steps take
 * their SQL from AllSchemas and create the tables before the indexes, which come from
 * IndexDefinitions. Most statements tolerate failure, so a table that already exists is left as it
 * is; the skill columns of version 23 are added strictly.
 */
#include "local_store/src/database/migrations/migrations_v13_v23.h"

#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/schemas/all_schemas.h"

namespace local_store {

void V13ZoltFileInfoMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_file_info")));
}

// Besides the sync_task indexes, this creates those of the update record and sync state tables,
// which it does not create itself. If one of those tables is absent, its indexes are reported and
// skipped.
void V14SyncTaskMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("sync_task")));
    IndexDefinitions::createIndexes(
        db, IndexDefinitions::byNames({QStringLiteral("idx_update_record_status"), QStringLiteral("idx_update_record_type"),
                                       QStringLiteral("idx_sync_state_user_server"), QStringLiteral("idx_sync_state_type"),
                                       QStringLiteral("idx_sync_task_taskId"), QStringLiteral("idx_sync_task_status"),
                                       QStringLiteral("idx_sync_task_type"), QStringLiteral("idx_sync_task_operation"),
                                       QStringLiteral("idx_sync_task_createdAt")}));
}

// A file without the table needs nothing here, because V20 creates it from the schema.
void V16AiConfigFieldsMigration::up(SQLite::Database &db)
{
    const QString table = QStringLiteral("ai_provider_config");
    if (!tableExists(db, table))
        return;
    // SQLite accepts a NOT NULL column in ADD COLUMN only with a non-null default, and existing
    // rows take that default as their name.
    if (!columnExists(db, table, QStringLiteral("name")))
        safeExecute(db, QStringLiteral("ALTER TABLE ai_provider_config ADD COLUMN name TEXT NOT NULL DEFAULT '未命名配置'"),
                    QStringLiteral("ADD name to ai_provider_config"));
    if (!columnExists(db, table, QStringLiteral("isSelected")))
        safeExecute(db, QStringLiteral("ALTER TABLE ai_provider_config ADD COLUMN isSelected INTEGER DEFAULT 0"),
                    QStringLiteral("ADD isSelected to ai_provider_config"));
}

// Fills in whichever of these five tables a file lacks. A table that exists keeps its columns and
// rows, since its CREATE fails with "already exists" and is passed over.
void V20RepairMigration::up(SQLite::Database &db)
{
    for (const char *t : {"system_log", "ai_chat_session", "ai_chat_message", "ai_generated_file", "ai_provider_config"})
        safeExecute(db, AllSchemas::createSql(QString::fromLatin1(t)));
    IndexDefinitions::createIndexes(
        db, IndexDefinitions::byNames({QStringLiteral("idx_system_log_uuid"), QStringLiteral("idx_system_log_spaceId"),
                                       QStringLiteral("idx_system_log_level"), QStringLiteral("idx_system_log_timestamp"),
                                       QStringLiteral("idx_system_log_module")}));
    IndexDefinitions::createIndexes(
        db, IndexDefinitions::byNames({QStringLiteral("idx_ai_chat_session_uuid"), QStringLiteral("idx_ai_chat_session_userId"),
                                       QStringLiteral("idx_ai_chat_message_sessionUuid"),
                                       QStringLiteral("idx_ai_generated_file_sessionUuid")}));
}

void V21TagTablesMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_tag")));
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_tag_relation")));
    IndexDefinitions::createIndexes(
        db, IndexDefinitions::byNames({QStringLiteral("idx_zolt_tag_parent"), QStringLiteral("idx_zolt_tag_relation_tag"),
                                       QStringLiteral("idx_zolt_tag_relation_target")}));
}

// Indexes are chosen by table, so a definition added to IndexDefinitions for a project table is
// picked up here without an edit, unlike in the steps that list names.
void V22ProjectTablesMigration::up(SQLite::Database &db)
{
    for (const QString &t : AllSchemas::projectTables())
        safeExecute(db, AllSchemas::createSql(t));
    IndexDefinitions::createIndexes(db, IndexDefinitions::ofTables(AllSchemas::projectTables()));
}

// V22 creates the table from the schema, so a file coming from below 22 may have some of these
// columns already; adding one again would fail as a duplicate. As execute() does not tolerate
// errors, a failed ALTER, for example on a missing table, rolls the upgrade back.
void V23SkillFieldsMigration::up(SQLite::Database &db)
{
    for (const char *column : {"skillType", "documentUuid", "fileConfig"}) {
        const QString c = QString::fromLatin1(column);
        if (!columnExists(db, QStringLiteral("zolt_project_skill"), c))
            execute(db, QString(QStringLiteral("ALTER TABLE zolt_project_skill ADD COLUMN ") + c + QStringLiteral(" TEXT")));
    }
}

} // namespace local_store
