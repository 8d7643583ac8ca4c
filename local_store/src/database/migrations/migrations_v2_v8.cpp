/*
 * Brings a database file through versions 2 to 8, each up() adding the tables, columns, indexes or
 * values of its version. Whole tables come from the AllSchemas statements, which describe the
 * latest form, so a table created here can already hold columns that a later version adds. That is
 * why each ALTER TABLE waits for a columnExists check: SQLite rejects a duplicate column, and its
 * ADD COLUMN has no IF NOT EXISTS.
 */
#include "local_store/src/database/migrations/migrations_v2_v8.h"

#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/schemas/all_schemas.h"

namespace local_store {

void V2UserTableMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_user")));
    // An index can only be created on a table that exists, so this stays after the CREATE TABLE.
    IndexDefinitions::createIndexes(db, IndexDefinitions::byNames({QStringLiteral("idx_user_userId"),
                                                                    QStringLiteral("idx_user_email")}));
}

void V3UserFieldsMigration::up(SQLite::Database &db)
{
    // When version 2 has created zolt_user from AllSchemas, serverUrl and isLocal are both there
    // and the two ALTER statements are skipped.
    if (!columnExists(db, QStringLiteral("zolt_user"), QStringLiteral("serverUrl")))
        safeExecute(db, QStringLiteral("ALTER TABLE zolt_user ADD COLUMN serverUrl TEXT"), QStringLiteral("ADD serverUrl"));
    // SQLite gives rows already stored the default of an added column, so existing users read
    // isLocal as 0.
    if (!columnExists(db, QStringLiteral("zolt_user"), QStringLiteral("isLocal")))
        safeExecute(db, QStringLiteral("ALTER TABLE zolt_user ADD COLUMN isLocal INTEGER DEFAULT 0"),
                    QStringLiteral("ADD isLocal"));
}

static QStringList syncIndexNames()
{
    return {QStringLiteral("idx_update_record_status"), QStringLiteral("idx_update_record_type"),
            QStringLiteral("idx_sync_state_user_server"), QStringLiteral("idx_sync_state_type"),
            QStringLiteral("idx_sync_task_taskId"), QStringLiteral("idx_sync_task_status"),
            QStringLiteral("idx_sync_task_type"), QStringLiteral("idx_sync_task_operation"),
            QStringLiteral("idx_sync_task_createdAt")};
}

void V4SyncTablesMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_update_record")));
    safeExecute(db, AllSchemas::createSql(QStringLiteral("zolt_sync_state_record")));
    IndexDefinitions::createIndexes(db, IndexDefinitions::byNames(syncIndexNames()));
}

void V5NoteServerMergeTimeMigration::up(SQLite::Database &db)
{
    // The column has no default, so notes already stored read NULL here until a merge time is
    // written.
    if (!columnExists(db, QStringLiteral("zolt_note"), QStringLiteral("serverMergeTime")))
        safeExecute(db, QStringLiteral("ALTER TABLE zolt_note ADD COLUMN serverMergeTime INTEGER"),
                    QStringLiteral("ADD serverMergeTime to note"));
}

void V6FileTablesMigration::up(SQLite::Database &db)
{
    safeExecute(db, AllSchemas::createSql(QStringLiteral("file_info")));
    safeExecute(db, AllSchemas::createSql(QStringLiteral("upload_task")));
    IndexDefinitions::createIndexes(
        db, IndexDefinitions::byNames({QStringLiteral("idx_zolt_file_info_uuid"), QStringLiteral("idx_file_info_userId"),
                                       QStringLiteral("idx_file_info_fileUuid"), QStringLiteral("idx_file_info_fileType"),
                                       QStringLiteral("idx_upload_task_userId"), QStringLiteral("idx_upload_task_fileUuid"),
                                       QStringLiteral("idx_upload_task_uploadType"),
                                       QStringLiteral("idx_upload_task_isCompleted")}));
}

void V7FileInfoSha256Migration::up(SQLite::Database &db)
{
    if (!columnExists(db, QStringLiteral("file_info"), QStringLiteral("sha256")))
        safeExecute(db, QStringLiteral("ALTER TABLE file_info ADD COLUMN sha256 TEXT"),
                    QStringLiteral("ADD sha256 to file_info"));
}

void V8FileInfoSyncFieldsMigration::up(SQLite::Database &db)
{
    // Each pair names a column and the statement that adds it. They are checked one by one, so a
    // file that has createTime but not updateTime gets just the columns it lacks.
    const std::pair<const char *, const char *> columns[] = {
        {"createTime", "ALTER TABLE file_info ADD COLUMN createTime INTEGER"},
        {"updateTime", "ALTER TABLE file_info ADD COLUMN updateTime INTEGER"},
        {"deleted", "ALTER TABLE file_info ADD COLUMN deleted INTEGER DEFAULT 0"},
        {"deleteTime", "ALTER TABLE file_info ADD COLUMN deleteTime INTEGER"},
    };
    for (const auto &c : columns) {
        if (!columnExists(db, QStringLiteral("file_info"), QString::fromLatin1(c.first)))
            safeExecute(db, QString::fromLatin1(c.second));
    }
    // Has to follow the loop, because it needs createTime to exist. A row with createTime NULL and
    // createDate 1700000000000 ends up with 1700000000000 in both, while a row whose createTime is
    // set keeps it, so running this again does not overwrite anything.
    safeExecute(db, QStringLiteral("UPDATE file_info SET createTime = createDate "
                                   "WHERE createTime IS NULL AND createDate IS NOT NULL"));
}

} // namespace local_store
