#include "agent/src/persistence/schemas/schemas.h"

#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace schema_sql {
const char *const kSyncWatermarkColumns = R"(
  employee_id TEXT NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  last_seq INTEGER NOT NULL DEFAULT 0,
  clear_seq INTEGER DEFAULT NULL,
  update_time INTEGER NOT NULL,
  PRIMARY KEY (employee_id, device_id))";
} // namespace schema_sql

void SyncWatermarkSchema::create(SQLite::Database &db)
{
    db.exec(std::string("CREATE TABLE IF NOT EXISTS sync_watermark (") + schema_sql::kSyncWatermarkColumns + ")");
}

void SessionSummarySchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS session_summary (
  employee_id TEXT NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  unread_count INTEGER NOT NULL DEFAULT 0,
  last_msg_id TEXT,
  last_msg_role TEXT,
  last_msg_content TEXT,
  last_msg_time INTEGER,
  last_msg_seq INTEGER,
  update_time INTEGER NOT NULL,
  PRIMARY KEY (employee_id, device_id)))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_summary_unread ON session_summary (unread_count) WHERE unread_count > 0");
    db.exec("CREATE INDEX IF NOT EXISTS idx_summary_last_msg_time ON session_summary (last_msg_time DESC)");
}

void SessionSummarySchema::ensurePendingColumns(SQLite::Database &db)
{
    const QStringList columns = base::sql::columnNames(db, QStringLiteral("session_summary"));
    const QList<QPair<QString, QString>> added{{QStringLiteral("pending_permission"), QStringLiteral("TEXT")},
                                               {QStringLiteral("pending_confirm"), QStringLiteral("TEXT")},
                                               {QStringLiteral("pending_permission_time"), QStringLiteral("INTEGER")},
                                               {QStringLiteral("pending_confirm_time"), QStringLiteral("INTEGER")}};
    for (const auto &[name, type] : added)
        if (!columns.contains(name))
            base::sql::execute(db, QStringLiteral("ALTER TABLE session_summary ADD COLUMN ") % name % u' ' % type);
    db.exec("CREATE INDEX IF NOT EXISTS idx_summary_pending_permission ON session_summary (pending_permission) "
            "WHERE pending_permission IS NOT NULL");
    db.exec("CREATE INDEX IF NOT EXISTS idx_summary_pending_confirm ON session_summary (pending_confirm) "
            "WHERE pending_confirm IS NOT NULL");
}

void FileOperationSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS file_operations (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  message_id TEXT,
  tool_call_id TEXT,
  tool_name TEXT NOT NULL,
  operation_type TEXT NOT NULL,
  path TEXT NOT NULL,
  file_size INTEGER,
  extra TEXT,
  success INTEGER NOT NULL DEFAULT 1,
  error_message TEXT,
  created_at INTEGER NOT NULL))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_file_ops_employee ON file_operations (employee_id, created_at DESC)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_file_ops_message ON file_operations (message_id)");
}

} // namespace agent
