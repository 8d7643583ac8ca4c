#include "agent/src/persistence/schemas/schemas.h"

#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace schema_sql {
const char *const kEmployeesColumns = R"(
  uuid TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  avatar TEXT,
  role TEXT DEFAULT 'assistant',
  status TEXT DEFAULT 'active',
  description TEXT,
  system_prompt TEXT,
  provider TEXT,
  model TEXT,
  api_key TEXT,
  api_base_url TEXT,
  model_config TEXT,
  project_uuid TEXT,
  project_name TEXT,
  project_context TEXT,
  work_path TEXT,
  enable_tools INTEGER DEFAULT 1,
  enable_mcp INTEGER DEFAULT 0,
  mcp_config TEXT,
  permission_config TEXT,
  device_id TEXT,
  current_device_id TEXT,
  auto_approve INTEGER DEFAULT 0,
  sort_order INTEGER DEFAULT 0,
  is_pinned INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  deleted_time INTEGER,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL)";
} // namespace schema_sql

void EmployeeSchema::create(SQLite::Database &db)
{
    db.exec(std::string("CREATE TABLE IF NOT EXISTS employees (") + schema_sql::kEmployeesColumns + ")");
    db.exec("CREATE INDEX IF NOT EXISTS idx_employees_device ON employees (device_id)");
}

void SessionSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS sessions (
  employee_id TEXT PRIMARY KEY,
  config TEXT NOT NULL DEFAULT '{}',
  title TEXT DEFAULT '新对话',
  is_archived INTEGER DEFAULT 0,
  is_pinned INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  delete_time INTEGER,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
}

void MessageSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS messages (
  uuid TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  role TEXT DEFAULT 'user',
  type TEXT DEFAULT 'text',
  content TEXT,
  tool_call_id TEXT,
  tool_name TEXT,
  tool_arguments TEXT,
  tool_result TEXT,
  tool_calls TEXT,
  processing_status TEXT DEFAULT 'none',
  processing_error TEXT,
  input_tokens INTEGER,
  output_tokens INTEGER,
  is_read INTEGER DEFAULT 0,
  metadata TEXT,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  seq INTEGER NOT NULL))");
    // An older layout without device_id or seq passes through here before V3
    // and V7 bring those columns; its indexes are made by those migrations.
    const QStringList columns = base::sql::columnNames(db, QStringLiteral("messages"));
    if (columns.contains(QStringLiteral("device_id")))
        db.exec("CREATE INDEX IF NOT EXISTS idx_messages_employee ON messages (employee_id, device_id, create_time)");
    else
        db.exec("CREATE INDEX IF NOT EXISTS idx_messages_employee ON messages (employee_id, create_time)");
    if (columns.contains(QStringLiteral("seq")))
        db.exec("CREATE INDEX IF NOT EXISTS idx_messages_seq ON messages (seq)");
    base::sql::tryExecute(db, QStringLiteral("ALTER TABLE messages ADD COLUMN metadata TEXT"));
}

void SkillSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS skills (
  uuid TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  device_id TEXT DEFAULT '',
  name TEXT NOT NULL,
  description TEXT,
  skill_type TEXT DEFAULT 'mcp',
  config TEXT,
  global_skill_id TEXT,
  origin_name TEXT,
  enabled INTEGER DEFAULT 1,
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  delete_time INTEGER,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_skills_employee ON skills (employee_id)");
}

void DeviceConfigSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS device_configs (
  device_id TEXT PRIMARY KEY,
  device_info TEXT NOT NULL DEFAULT '{}',
  env_vars TEXT NOT NULL DEFAULT '{}',
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
}

void ScheduledTaskSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS scheduled_tasks (
  uuid TEXT PRIMARY KEY,
  employee_id TEXT,
  name TEXT NOT NULL,
  description TEXT,
  schedule_type TEXT DEFAULT 'interval',
  schedule_expression TEXT DEFAULT 'PT1H',
  repeat_type TEXT DEFAULT 'recurring',
  task_config TEXT,
  task_type TEXT DEFAULT 'reminder',
  enabled INTEGER DEFAULT 1,
  deleted INTEGER DEFAULT 0,
  start_at INTEGER,
  end_at INTEGER,
  last_executed_at INTEGER,
  next_execution_at INTEGER,
  last_execution_result TEXT,
  last_execution_error TEXT,
  consecutive_failures INTEGER DEFAULT 0,
  max_consecutive_failures INTEGER DEFAULT 5,
  sort_order INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  created_by_device_id TEXT))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_scheduled_tasks_employee ON scheduled_tasks (employee_id)");
}

} // namespace agent
