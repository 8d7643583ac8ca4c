#include "agent/src/persistence/migrations/migration.h"

#include "agent/src/persistence/schemas/schemas.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

#include <QPair>

namespace agent::agentdb {

namespace {

// The columns that the V3/V4 rebuilds of `messages` keep, in their order.
const QList<QPair<QString, QString>> &legacyMessageColumns()
{
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("uuid"), QStringLiteral("TEXT PRIMARY KEY")},
        {QStringLiteral("employee_id"), QStringLiteral("TEXT NOT NULL")},
        {QStringLiteral("role"), QStringLiteral("TEXT DEFAULT 'user'")},
        {QStringLiteral("type"), QStringLiteral("TEXT DEFAULT 'text'")},
        {QStringLiteral("content"), QStringLiteral("TEXT")},
        {QStringLiteral("tool_call_id"), QStringLiteral("TEXT")},
        {QStringLiteral("tool_name"), QStringLiteral("TEXT")},
        {QStringLiteral("tool_arguments"), QStringLiteral("TEXT")},
        {QStringLiteral("tool_result"), QStringLiteral("TEXT")},
        {QStringLiteral("tool_calls"), QStringLiteral("TEXT")},
        {QStringLiteral("processing_status"), QStringLiteral("TEXT DEFAULT 'none'")},
        {QStringLiteral("processing_error"), QStringLiteral("TEXT")},
        {QStringLiteral("input_tokens"), QStringLiteral("INTEGER")},
        {QStringLiteral("output_tokens"), QStringLiteral("INTEGER")},
        {QStringLiteral("is_read"), QStringLiteral("INTEGER DEFAULT 0")},
        {QStringLiteral("deleted"), QStringLiteral("INTEGER DEFAULT 0")},
        {QStringLiteral("create_time"), QStringLiteral("INTEGER NOT NULL")},
        {QStringLiteral("update_time"), QStringLiteral("INTEGER NOT NULL")},
    };
    return columns;
}

// Rebuilds `messages` into the legacy shape, with or without json_data, and
// numbers seq when the old table has none. Columns are copied by name, and a
// device_id or metadata the old table already has is carried along rather
// than dropped.
void rebuildMessages(SQLite::Database &db, bool withJsonData)
{
    const QStringList old = base::sql::columnNames(db, QStringLiteral("messages"));
    QStringList defs;
    QStringList copied;
    for (const auto &[name, def] : legacyMessageColumns()) {
        defs.append(name % u' ' % def);
        if (old.contains(name))
            copied.append(name);
    }
    if (withJsonData) {
        defs.append(QStringLiteral("json_data TEXT"));
        if (old.contains(QStringLiteral("json_data")))
            copied.append(QStringLiteral("json_data"));
    }
    defs.append(QStringLiteral("seq INTEGER NOT NULL"));
    for (const auto &[name, def] : {QPair<QString, QString>{QStringLiteral("device_id"), QStringLiteral("TEXT DEFAULT ''")},
                                    QPair<QString, QString>{QStringLiteral("metadata"), QStringLiteral("TEXT")}}) {
        if (old.contains(name)) {
            defs.append(name % u' ' % def);
            copied.append(name);
        }
    }
    const bool hasSeq = old.contains(QStringLiteral("seq"));
    base::sql::execute(db, QStringLiteral("CREATE TABLE messages_new (") % defs.join(QStringLiteral(", ")) % u')');
    const QString cols = copied.join(QStringLiteral(", "));
    const QString seqSource = hasSeq ? QStringLiteral("seq")
                                     : QStringLiteral("ROW_NUMBER() OVER (ORDER BY create_time ASC, uuid ASC)");
    base::sql::execute(db, QStringLiteral("INSERT INTO messages_new (") % cols % QStringLiteral(", seq) SELECT ") % cols
                         % QStringLiteral(", ") % seqSource % QStringLiteral(" FROM messages"));
    base::sql::execute(db, QStringLiteral("DROP TABLE messages"));
    base::sql::execute(db, QStringLiteral("ALTER TABLE messages_new RENAME TO messages"));
}

void createMessageIndexesOnTwoColumns(SQLite::Database &db)
{
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_messages_employee"));
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_messages_employee ON messages (employee_id, create_time)"));
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_messages_seq ON messages (seq)"));
}

} // namespace

void V1Migration::onUpgrade(SQLite::Database &db) const
{
    EmployeeSchema::create(db);
    SessionSchema::create(db);
    MessageSchema::create(db);
    SkillSchema::create(db);
    DeviceConfigSchema::create(db);
    ScheduledTaskSchema::create(db);
}

void V2Migration::onUpgrade(SQLite::Database &db) const
{
    const QStringList old = base::sql::columnNames(db, QStringLiteral("employees"));
    if (!old.contains(QStringLiteral("space_id")))
        return;
    if (old.contains(QStringLiteral("device_id")))
        base::sql::execute(db, QStringLiteral("UPDATE employees SET device_id = space_id "
                                        "WHERE (device_id IS NULL OR device_id = '') AND space_id IS NOT NULL"));
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_employees_space"));
    base::sql::execute(db, QStringLiteral("CREATE TABLE employees_new (") % QString::fromUtf8(schema_sql::kEmployeesColumns) % u')');
    QStringList copied;
    for (const QString &c : base::sql::columnNames(db, QStringLiteral("employees_new")))
        if (old.contains(c))
            copied.append(c);
    if (!old.contains(QStringLiteral("device_id")))
        copied.removeAll(QStringLiteral("device_id"));
    QString select = copied.join(QStringLiteral(", "));
    QString insertCols = select;
    if (!old.contains(QStringLiteral("device_id"))) {
        insertCols += QStringLiteral(", device_id");
        select += QStringLiteral(", space_id");
    }
    base::sql::execute(db, QStringLiteral("INSERT INTO employees_new (") % insertCols % QStringLiteral(") SELECT ") % select
                         % QStringLiteral(" FROM employees"));
    base::sql::execute(db, QStringLiteral("DROP TABLE employees"));
    base::sql::execute(db, QStringLiteral("ALTER TABLE employees_new RENAME TO employees"));
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_employees_device ON employees (device_id)"));
}

void V3Migration::onUpgrade(SQLite::Database &db) const
{
    if (!base::sql::columnExists(db, QStringLiteral("messages"), QStringLiteral("seq")))
        rebuildMessages(db, true);
    createMessageIndexesOnTwoColumns(db);
    if (!base::sql::tableExists(db, QStringLiteral("sync_watermark")))
        SyncWatermarkSchema::create(db);
}

void V4Migration::onUpgrade(SQLite::Database &db) const
{
    if (!base::sql::columnExists(db, QStringLiteral("messages"), QStringLiteral("json_data")))
        return;
    rebuildMessages(db, false);
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_messages_seq"));
    createMessageIndexesOnTwoColumns(db);
}

void V5Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("sync_watermark"), QStringLiteral("clear_seq"),
                              QStringLiteral("INTEGER DEFAULT NULL"));
}

void V6Migration::onUpgrade(SQLite::Database &db) const
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS mark_read_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  employee_id TEXT NOT NULL,
  reader_device_id TEXT NOT NULL,
  message_ids TEXT,
  created_at INTEGER NOT NULL))");
}

void V7Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("messages"), QStringLiteral("device_id"), QStringLiteral("TEXT DEFAULT ''"));
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_messages_employee"));
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_messages_employee ON messages (employee_id, create_time)"));
    base::sql::execute(db, QStringLiteral(
                         "CREATE INDEX IF NOT EXISTS idx_messages_device ON messages (employee_id, device_id, create_time)"));
}

void V8Migration::onUpgrade(SQLite::Database &db) const
{
    if (!base::sql::columnExists(db, QStringLiteral("sync_watermark"), QStringLiteral("device_id"))) {
        base::sql::execute(db, QStringLiteral("ALTER TABLE sync_watermark RENAME TO sync_watermark_old"));
        SyncWatermarkSchema::create(db);
        const bool hasClear = base::sql::columnExists(db, QStringLiteral("sync_watermark_old"), QStringLiteral("clear_seq"));
        base::sql::execute(db, QStringLiteral("INSERT INTO sync_watermark (employee_id, device_id, last_seq, clear_seq, update_time) "
                                        "SELECT employee_id, '', last_seq, ")
                             % (hasClear ? QStringLiteral("clear_seq") : QStringLiteral("NULL"))
                             % QStringLiteral(", update_time FROM sync_watermark_old"));
        base::sql::execute(db, QStringLiteral("DROP TABLE sync_watermark_old"));
    }
    base::sql::addColumnIfNotExists(db, QStringLiteral("skills"), QStringLiteral("device_id"),
                              QStringLiteral("TEXT NOT NULL DEFAULT ''"));
}

} // namespace agent::agentdb
