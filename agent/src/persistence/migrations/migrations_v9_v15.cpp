#include "agent/src/persistence/migrations/migration.h"

#include "agent/src/persistence/schemas/schemas.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent::agentdb {

// NULL flags count as 0 everywhere below: IFNULL(x, 0) != 1 keeps rows whose
// flag was never written.

void V9Migration::onUpgrade(SQLite::Database &db) const
{
    SessionSummarySchema::create(db);
    // One row per (employee, device) pair; the latest live message by
    // create_time, ties going to the row inserted first.
    base::sql::execute(db, QStringLiteral(R"(
INSERT OR IGNORE INTO session_summary
  (employee_id, device_id, unread_count, last_msg_id, last_msg_role, last_msg_content, last_msg_time, last_msg_seq, update_time)
SELECT p.employee_id, p.device_id,
  (SELECT COUNT(*) FROM messages m WHERE m.employee_id = p.employee_id AND IFNULL(m.device_id, '') = p.device_id
     AND m.role = 'assistant' AND IFNULL(m.is_read, 0) = 0 AND IFNULL(m.deleted, 0) != 1),
  l.uuid, l.role, l.content, l.create_time, l.seq, ?
FROM (SELECT DISTINCT employee_id, IFNULL(device_id, '') AS device_id FROM messages) p
LEFT JOIN (
  SELECT uuid, role, content, create_time, seq, employee_id, IFNULL(device_id, '') AS dev,
    ROW_NUMBER() OVER (PARTITION BY employee_id, IFNULL(device_id, '') ORDER BY create_time DESC, rowid ASC) AS rn
  FROM messages WHERE IFNULL(deleted, 0) != 1) l
ON l.employee_id = p.employee_id AND l.dev = p.device_id AND l.rn = 1)"),
                 {base::Clock::current().nowMs()});
}

void V10Migration::onUpgrade(SQLite::Database &db) const
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS todo_groups (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  name TEXT NOT NULL,
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_groups_employee ON todo_groups (employee_id)");
    db.exec(R"(CREATE TABLE IF NOT EXISTS todo_items (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  group_id TEXT,
  content TEXT NOT NULL,
  status TEXT DEFAULT 'pending',
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  completed_at INTEGER))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_items_employee ON todo_items (employee_id)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_todo_items_group ON todo_items (group_id)");
}

void V11Migration::onUpgrade(SQLite::Database &db) const
{
    FileOperationSchema::create(db);
}

void V12Migration::onUpgrade(SQLite::Database &db) const
{
    db.exec(R"(CREATE TABLE IF NOT EXISTS spec_groups (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  name TEXT NOT NULL,
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_spec_groups_employee ON spec_groups (employee_id)");
    db.exec(R"(CREATE TABLE IF NOT EXISTS spec_items (
  id TEXT PRIMARY KEY,
  employee_id TEXT NOT NULL,
  group_id TEXT,
  title TEXT NOT NULL,
  content TEXT DEFAULT '',
  status TEXT DEFAULT 'pending',
  priority TEXT DEFAULT 'medium',
  tags TEXT DEFAULT '',
  sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL))");
    db.exec("CREATE INDEX IF NOT EXISTS idx_spec_items_employee ON spec_items (employee_id)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_spec_items_group ON spec_items (group_id)");
}

void V13Migration::onUpgrade(SQLite::Database &db) const
{
    const qint64 now = base::Clock::current().nowMs();
    // 1. spec_items without group_id. A leftover spec_items_new fails the
    // migration instead of being mixed into.
    if (base::sql::tableExists(db, QStringLiteral("spec_items"))) {
        base::sql::execute(db, QStringLiteral("CREATE TABLE spec_items_new (") % QString::fromUtf8(schema_sql::kSpecItemsV13Columns) % u')');
        base::sql::execute(db, QStringLiteral(
            "INSERT OR IGNORE INTO spec_items_new (id, employee_id, title, content, status, priority, tags, sort_order, "
            "deleted, create_time, update_time) SELECT id, employee_id, title, content, status, priority, tags, "
            "sort_order, deleted, create_time, update_time FROM spec_items"));
        base::sql::execute(db, QStringLiteral("DROP TABLE spec_items"));
        base::sql::execute(db, QStringLiteral("ALTER TABLE spec_items_new RENAME TO spec_items"));
    } else {
        base::sql::execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS spec_items (") % QString::fromUtf8(schema_sql::kSpecItemsV13Columns) % u')');
    }
    base::sql::execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_spec_items_employee ON spec_items (employee_id)"));
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_spec_groups_employee"));
    base::sql::execute(db, QStringLiteral("DROP TABLE IF EXISTS spec_groups"));

    // 2. todo_groups -> todo_topics (live rows only).
    TodoTopicSchema::create(db);
    if (base::sql::tableExists(db, QStringLiteral("todo_groups"))) {
        base::sql::execute(db, QStringLiteral(
            "INSERT OR IGNORE INTO todo_topics (id, employee_id, title, description, status, sort_order, deleted, "
            "create_time, update_time, completed_at) SELECT id, employee_id, name, '', 'pending', sort_order, deleted, "
            "create_time, update_time, NULL FROM todo_groups WHERE IFNULL(deleted, 0) != 1"));
    }
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_todo_groups_employee"));
    base::sql::execute(db, QStringLiteral("DROP TABLE IF EXISTS todo_groups"));

    // 3. todo_items -> todo_task_items; an item without a group fails NOT NULL and is skipped.
    TodoTaskItemSchema::create(db);
    if (base::sql::tableExists(db, QStringLiteral("todo_items"))) {
        base::sql::execute(db, QStringLiteral(
            "INSERT OR IGNORE INTO todo_task_items (id, employee_id, topic_id, title, content, status, sort_order, "
            "deleted, create_time, update_time, completed_at) SELECT id, employee_id, group_id, content, '', "
            "IFNULL(status, 'pending'), sort_order, deleted, create_time, update_time, completed_at FROM todo_items "
            "WHERE IFNULL(deleted, 0) != 1"));
    }
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_todo_items_employee"));
    base::sql::dropIndexIfExists(db, QStringLiteral("idx_todo_items_group"));
    base::sql::execute(db, QStringLiteral("DROP TABLE IF EXISTS todo_items"));

    // 4. Topic statuses from their live items.
    base::sql::execute(db, QStringLiteral(
        "UPDATE todo_topics SET status = 'in_progress' WHERE IFNULL(deleted, 0) != 1 AND EXISTS ("
        "SELECT 1 FROM todo_task_items i WHERE i.topic_id = todo_topics.id AND IFNULL(i.deleted, 0) != 1 "
        "AND i.status = 'in_progress')"));
    base::sql::execute(db, QStringLiteral(
        "UPDATE todo_topics SET status = 'completed', completed_at = ? WHERE IFNULL(deleted, 0) != 1 "
        "AND IFNULL(status, '') != 'completed' "
        "AND EXISTS (SELECT 1 FROM todo_task_items i WHERE i.topic_id = todo_topics.id AND IFNULL(i.deleted, 0) != 1) "
        "AND NOT EXISTS (SELECT 1 FROM todo_task_items i WHERE i.topic_id = todo_topics.id "
        "AND IFNULL(i.deleted, 0) != 1 AND IFNULL(i.status, '') != 'completed')"),
                 {now});
}

void V14Migration::onUpgrade(SQLite::Database &db) const
{
    SessionSummarySchema::create(db);
    SessionSummarySchema::ensurePendingColumns(db);
}

void V15Migration::onUpgrade(SQLite::Database &db) const
{
    base::sql::addColumnIfNotExists(db, QStringLiteral("messages"), QStringLiteral("metadata"), QStringLiteral("TEXT"));
}

} // namespace agent::agentdb
