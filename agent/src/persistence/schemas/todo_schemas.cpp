#include "agent/src/persistence/schemas/schemas.h"

#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace schema_sql {
const char *const kSpecItemsV13Columns = R"(
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT DEFAULT '',
  status TEXT DEFAULT 'pending',
  priority TEXT DEFAULT 'medium',
  tags TEXT DEFAULT '',
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL)";
} // namespace schema_sql

void TodoTopicSchema::_ensureColumn(SQLite::Database &db, const char *table, const char *column, const char *definition)
{
    base::sql::tryExecute(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(definition)));
}

void TodoTopicSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS todo_topics (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT DEFAULT '',
  status TEXT DEFAULT 'pending',
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  completed_at INTEGER))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_topics_employee ON todo_topics (employee_id)");
    _ensureColumn(db, "todo_topics", "completed_at", "INTEGER");
}

void TodoTaskItemSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS todo_task_items (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  topic_id TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT DEFAULT '',
  status TEXT DEFAULT 'pending',
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  completed_at INTEGER))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_task_items_employee ON todo_task_items (employee_id)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_task_items_topic ON todo_task_items (topic_id)");
    TodoTopicSchema::_ensureColumn(db, "todo_task_items", "completed_at", "INTEGER");
}

void GlobalSkillSchema::create(SQLite::Database &db)
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS global_skills (
  uuid TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT,
  skill_type TEXT DEFAULT 'config',
  config TEXT,
  enabled INTEGER DEFAULT 1,
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  delete_time INTEGER,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
}

void ProjectSchema::create(SQLite::Database &db)
{
    const std::string audit = R"(,
  deleted INTEGER DEFAULT 0,
  delete_by TEXT,
  delete_time INTEGER,
  create_by TEXT,
  create_time INTEGER NOT NULL,
  update_by TEXT,
  update_time INTEGER NOT NULL))";
    db.exec(R"(CREATE TABLE IF NOT EXISTS zolt_projects (
  uuid TEXT PRIMARY KEY,
  user_id INTEGER,
  space_id TEXT,
  title TEXT NOT NULL,
  description TEXT,
  work_path TEXT,
  git_url TEXT)" + audit);
    db.exec(R"(CREATE TABLE IF NOT EXISTS zolt_project_modules (
  uuid TEXT PRIMARY KEY,
  project_uuid TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT,
  note_uuid TEXT,
  sort_order INTEGER DEFAULT 0)" + audit);
    db.exec("CREATE INDEX IF NOT EXISTS idx_project_modules_project ON zolt_project_modules (project_uuid)");
    db.exec(R"(CREATE TABLE IF NOT EXISTS zolt_project_skills (
  uuid TEXT PRIMARY KEY,
  project_uuid TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT,
  skill_type TEXT DEFAULT 'mcp',
  note_uuid TEXT,
  document_uuid TEXT,
  mcp_config TEXT,
  file_config TEXT,
  sort_order INTEGER DEFAULT 0)" + audit);
    db.exec("CREATE INDEX IF NOT EXISTS idx_project_skills_project ON zolt_project_skills (project_uuid)");
    db.exec(R"(CREATE TABLE IF NOT EXISTS zolt_project_issues (
  uuid TEXT PRIMARY KEY,
  project_uuid TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT DEFAULT 'open',
  priority TEXT DEFAULT 'medium',
  assignee TEXT,
  close_time INTEGER)" + audit);
    db.exec("CREATE INDEX IF NOT EXISTS idx_project_issues_project ON zolt_project_issues (project_uuid)");
}

} // namespace agent
