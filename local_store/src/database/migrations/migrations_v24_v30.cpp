/*
 * Upgrades a file through versions 24 to 30: it rebuilds the task node table, creates the AI
 * employee tables, adds columns, and copies each session's provider settings from its employee.
 * Strict statements guard the steps where going on after an error would lose data or leave the
 * schema half built, while column additions mostly go through safeExecute(). V26 and V27 share one
 * repeatable routine, and V28 and V29 work on the tables it creates.
 */
#include "local_store/src/database/migrations/migrations_v24_v30.h"

#include "base/json_util.h"
#include "base/sql/sql.h"
#include "local_store/src/database/console.h"
#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/schemas/all_schemas.h"

namespace local_store {

// Rebuilds the table under a temporary name, copies the rows, drops the old table and renames the
// new one. The copy uses SELECT *, which matches columns by position, so the old table must have
// the same number of columns in the same order as the schema.
void V24TaskNodeNullableTaskIdMigration::up(SQLite::Database &db)
{
    QString createNew = AllSchemas::createSql(QStringLiteral("zolt_task_node"));
    // Needs this exact wording and spacing in the schema text. Otherwise the old name stays, the
    // CREATE is passed over as "already exists", and the copy fails because there is no
    // zolt_task_node_new.
    createNew.replace(QStringLiteral("CREATE TABLE zolt_task_node ("), QStringLiteral("CREATE TABLE zolt_task_node_new ("));
    safeExecute(db, createNew);
    // The copy runs directly: if it fails, the whole upgrade rolls back and the
    // old table with every task item stays, instead of being dropped uncopied.
    if (tableExists(db, QStringLiteral("zolt_task_node")))
        execute(db, QStringLiteral("INSERT INTO zolt_task_node_new SELECT * FROM zolt_task_node"));
    // Reached only after the copy succeeded or when there was no old table. In the second case the
    // DROP is reported and skipped, and the rename puts the empty new table in place.
    safeExecute(db, QStringLiteral("DROP TABLE zolt_task_node"));
    safeExecute(db, QStringLiteral("ALTER TABLE zolt_task_node_new RENAME TO zolt_task_node"));
    // SQLite removes a table's indexes along with it; these drops free the names if they still
    // exist elsewhere, because the CREATE INDEX statements below have no IF NOT EXISTS.
    safeExecute(db, QStringLiteral("DROP INDEX IF EXISTS idx_zolt_task_node_taskId"));
    safeExecute(db, QStringLiteral("DROP INDEX IF EXISTS idx_zolt_task_node_uuid"));
    safeExecute(db, QStringLiteral("DROP INDEX IF EXISTS idx_zolt_task_node_puuid"));
    safeExecute(db, QStringLiteral("CREATE INDEX idx_zolt_task_node_taskId ON zolt_task_node(taskId)"));
    safeExecute(db, QStringLiteral("CREATE INDEX idx_zolt_task_node_uuid ON zolt_task_node(uuid)"));
    safeExecute(db, QStringLiteral("CREATE INDEX idx_zolt_task_node_puuid ON zolt_task_node(puuid)"));
}

void V25SyncTaskDeletableMigration::up(SQLite::Database &db)
{
    base::sql::transaction(db, [&] {
        bool found = false;
        for (const auto &row : base::sql::query(db, QStringLiteral("PRAGMA table_info(sync_task)"))) {
            if (row.optText(QStringLiteral("name")) == QStringLiteral("deletable"))
                found = true;
        }
        if (found) {
            printLine(QStringLiteral("[V25Migration] deletable column already exists in sync_task table"));
        } else {
            // Existing tasks read as 1 in the new column.
            execute(db, QStringLiteral("ALTER TABLE sync_task ADD COLUMN deletable INTEGER DEFAULT 1"));
            printLine(QStringLiteral("[V25Migration] Added deletable column to sync_task table"));
        }
    });
}

// Can be repeated on any file: what exists is kept and what is missing is created. It does not add
// columns to a table that is already there. Statements run strictly, so a single failure undoes
// the whole set.
static void createAiEmployeeSchema(SQLite::Database &db)
{
    base::sql::transaction(db, [&] {
        for (const QString &t : AllSchemas::aiEmployeeTables()) {
            QString statement = AllSchemas::createSql(t);
            // "CREATE TABLE " is 13 characters long, so "CREATE TABLE ai_employee (" becomes
            // "CREATE TABLE IF NOT EXISTS ai_employee (". The schema text must start with exactly
            // those characters.
            statement.replace(0, 13, QStringLiteral("CREATE TABLE IF NOT EXISTS "));
            Migration::execute(db, statement);
        }
        // Taken by value because the text is edited. The unique form is tested first: it does not
        // contain "CREATE INDEX ", so the other branch would find no position to replace. The
        // lengths 20 and 13 include the trailing space.
        for (QString statement : IndexDefinitions::aiEmployeeIndexSqls()) {
            if (statement.contains(QLatin1String("CREATE UNIQUE INDEX ")))
                statement.replace(statement.indexOf(QLatin1String("CREATE UNIQUE INDEX ")), 20,
                                  QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS "));
            else
                statement.replace(statement.indexOf(QLatin1String("CREATE INDEX ")), 13,
                                  QStringLiteral("CREATE INDEX IF NOT EXISTS "));
            Migration::execute(db, statement);
        }
    });
}

void V26AiEmployeeTablesMigration::up(SQLite::Database &db)
{
    createAiEmployeeSchema(db);
    printLine(QStringLiteral("[V26Migration] Created 9 tables and 48 indexes for AI employee management"));
}

// Runs the same routine as V26 for files that are at version 26 but lack some of the tables or
// indexes. In an upgrade that has just run V26 it finds everything present.
void V27AiEmployeeRepairMigration::up(SQLite::Database &db)
{
    createAiEmployeeSchema(db);
    printLine(QStringLiteral("[V27Migration] Verified/created 9 tables and 48 indexes for AI employee management"));
}

// The baseUrl key is left out when the address is absent or empty, so a reader of the JSON must
// treat it as optional; the other three keys are always written.
QString sessionProviderConfigJson(const QString &type, const QString &model, const QString &apiKey,
                                  const std::optional<QString> &baseUrl)
{
    base::Json config = base::Json::object();
    config["type"] = base::toStd(type);
    config["model"] = base::toStd(model);
    config["apiKey"] = base::toStd(apiKey);
    if (baseUrl && !baseUrl->isEmpty())
        config["baseUrl"] = base::toStd(*baseUrl);
    return base::jsonToString(config);
}

void V28SessionProviderConfigMigration::up(SQLite::Database &db)
{
    const QString table = QStringLiteral("ai_employee_session");
    if (!tableExists(db, table)) {
        printLine(QStringLiteral("[V28Migration] Table ai_employee_session does not exist, skipping."));
        return;
    }
    // V26 creates the table from the schema, so the column can be there already. The data copy
    // below runs in either case.
    if (columnExists(db, table, QStringLiteral("provider_config"))) {
        printLine(QStringLiteral("[V28Migration] Column provider_config already exists in ai_employee_session"));
    } else {
        safeExecute(db, QStringLiteral("ALTER TABLE ai_employee_session ADD COLUMN provider_config TEXT"),
                    QStringLiteral("ADD provider_config to ai_employee_session"));
        printLine(QStringLiteral("[V28Migration] Added provider_config column to ai_employee_session"));
    }
    printLine(QStringLiteral("[V28Migration] Starting data migration for existing sessions..."));
    // The LEFT JOIN keeps sessions whose employee no longer exists, with NULL settings, so that
    // they are counted as skipped. Testing for a NULL provider_config protects sessions that have
    // their own settings and makes a second run harmless to them.
    const auto rows = base::sql::query(
        db, QStringLiteral("SELECT s.uuid AS uuid, s.employeeUuid AS employeeUuid, e.provider AS provider, "
                           "e.model AS model, e.apiKey AS apiKey, e.apiBaseUrl AS apiBaseUrl "
                           "FROM ai_employee_session s LEFT JOIN ai_employee e ON s.employeeUuid = e.uuid "
                           "WHERE s.provider_config IS NULL AND s.deleted = 0"));
    int migrated = 0;
    int skipped = 0;
    for (const auto &row : rows) {
        const auto provider = row.optText(QStringLiteral("provider"));
        const auto model = row.optText(QStringLiteral("model"));
        const auto apiKey = row.optText(QStringLiteral("apiKey"));
        // One missing value is enough to skip the session, whose provider_config then stays NULL;
        // an empty text still counts as present. A missing apiBaseUrl is no reason to skip.
        if (!provider || !model || !apiKey) {
            ++skipped;
            continue;
        }
        const QString config = sessionProviderConfigJson(*provider, *model, *apiKey,
                                                         row.optText(QStringLiteral("apiBaseUrl")));
        // Bound as parameters, so the quotes inside the JSON need no escaping.
        base::sql::execute(db, QStringLiteral("UPDATE ai_employee_session SET provider_config = ? WHERE uuid = ?"),
                     {config, row.value(QStringLiteral("uuid"))});
        ++migrated;
    }
    printLine(QStringLiteral("[V28Migration] Data migration completed: %1 sessions migrated, %2 sessions skipped "
                             "(no employee config)")
                  .arg(migrated)
                  .arg(skipped));
}

void V29AiEmployeeDeviceBindMigration::up(SQLite::Database &db)
{
    const QString table = QStringLiteral("ai_employee");
    if (!tableExists(db, table)) {
        printLine(QStringLiteral("[V29Migration] Table ai_employee does not exist, skipping."));
        return;
    }
    // Each pair is a column name and the type text appended after it. Existing employees read 0
    // for bindCount and NULL for the other three.
    const std::pair<const char *, const char *> columns[] = {
        {"bindSpaceIds", "TEXT"}, {"bindDeviceNames", "TEXT"}, {"bindCount", "INTEGER DEFAULT 0"}, {"lastBindTime", "INTEGER"}};
    for (const auto &c : columns) {
        const QString name = QString::fromLatin1(c.first);
        if (!columnExists(db, table, name))
            safeExecute(db, QString(QStringLiteral("ALTER TABLE ai_employee ADD COLUMN ") + name + QLatin1Char(' ')
                                    + QLatin1String(c.second)),
                        QString(QStringLiteral("ADD ") + name + QStringLiteral(" to ai_employee")));
    }
    // Must follow the loop, since both indexes need the new columns. They are not in
    // aiEmployeeIndexSqls(), so this step creates them itself.
    safeExecute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ai_employee_bind_count ON ai_employee(bindCount)"));
    safeExecute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ai_employee_last_bind_time ON ai_employee(lastBindTime)"));
    printLine(QStringLiteral("[V29Migration] Added device binding columns to ai_employee"));
}

// There is no column check: if gitUrl exists, SQLite answers "duplicate column name", which
// safeExecute() prints before going on. Existing projects read NULL.
void V30ProjectGitUrlMigration::up(SQLite::Database &db)
{
    safeExecute(db, QStringLiteral("ALTER TABLE zolt_project ADD COLUMN gitUrl TEXT"));
}

} // namespace local_store
