#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/tests/agent_test_support.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

namespace agent::test {
namespace {

using LegacyMigrationTest = AgentDbTest;

QList<QVariantMap> rows(const QString &file, const QString &sqlText)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    return base::sql::toVariantMaps(base::sql::query(db, sqlText));
}

QStringList columns(const QString &file, const QString &table)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    return base::sql::columnNames(db, table);
}

// The employees and messages of a file from before the chain: employees keyed
// to a space, messages with json_data and neither seq, device_id nor metadata.
const char *kV0Layout = R"(
CREATE TABLE employees (uuid TEXT PRIMARY KEY, name TEXT NOT NULL, avatar TEXT, role TEXT DEFAULT 'assistant',
  status TEXT DEFAULT 'active', description TEXT, system_prompt TEXT, provider TEXT, model TEXT, api_key TEXT,
  api_base_url TEXT, model_config TEXT, project_uuid TEXT, project_name TEXT, project_context TEXT, work_path TEXT,
  enable_tools INTEGER DEFAULT 1, enable_mcp INTEGER DEFAULT 0, mcp_config TEXT, permission_config TEXT,
  space_id TEXT, device_id TEXT, current_device_id TEXT, auto_approve INTEGER DEFAULT 0, sort_order INTEGER DEFAULT 0,
  is_pinned INTEGER DEFAULT 0, deleted INTEGER DEFAULT 0, deleted_time INTEGER, create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL);
CREATE INDEX idx_employees_space ON employees (space_id);
CREATE TABLE messages (uuid TEXT PRIMARY KEY, employee_id TEXT NOT NULL, role TEXT DEFAULT 'user',
  type TEXT DEFAULT 'text', content TEXT, tool_call_id TEXT, tool_name TEXT, tool_arguments TEXT, tool_result TEXT,
  tool_calls TEXT, processing_status TEXT DEFAULT 'none', processing_error TEXT, input_tokens INTEGER,
  output_tokens INTEGER, is_read INTEGER DEFAULT 0, deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL, json_data TEXT);
CREATE INDEX idx_messages_employee ON messages (employee_id);
)";

TEST_F(LegacyMigrationTest, VersionZeroWithSpaceIdAndJsonDataUpgrades)
{
    execOnFile(dbFile(), QString::fromUtf8(kV0Layout) + QStringLiteral(R"(
INSERT INTO employees (uuid, name, space_id, device_id, create_time, update_time) VALUES ('e1', 'A', 'space-1', NULL, 1, 1);
INSERT INTO employees (uuid, name, space_id, device_id, create_time, update_time) VALUES ('e2', 'B', 'space-1', 'dev-x', 1, 1);
INSERT INTO messages (uuid, employee_id, role, content, create_time, update_time, json_data)
  VALUES ('m-b', 'e1', 'assistant', 'second', 200, 200, '{}'), ('m-a', 'e1', 'user', 'first', 100, 100, '{}'),
         ('m-c', 'e1', 'assistant', 'tie', 200, 200, NULL);
)"));
    initManager();
    const QString file = dbFile();
    EXPECT_FALSE(columns(file, "employees").contains("space_id"));
    const auto emps = rows(file, "SELECT uuid, device_id FROM employees ORDER BY uuid");
    ASSERT_EQ(emps.size(), 2);
    EXPECT_EQ(emps[0]["device_id"].toString(), "space-1");
    EXPECT_EQ(emps[1]["device_id"].toString(), "dev-x");

    const QStringList msgCols = columns(file, "messages");
    EXPECT_FALSE(msgCols.contains("json_data"));
    // Upgraded files carry device_id and metadata at the end.
    QStringList tail = msgCols.mid(msgCols.size() - 3);
    tail.sort();
    EXPECT_EQ(tail, (QStringList{"device_id", "metadata", "seq"}));
    const auto msgs = rows(file, "SELECT uuid, seq, device_id FROM messages ORDER BY seq");
    ASSERT_EQ(msgs.size(), 3);
    EXPECT_EQ(msgs[0]["uuid"].toString(), "m-a");
    EXPECT_EQ(msgs[1]["uuid"].toString(), "m-b"); // tie on time broken by uuid
    EXPECT_EQ(msgs[2]["uuid"].toString(), "m-c");
    EXPECT_EQ(msgs[2]["seq"].toLongLong(), 3);
    EXPECT_EQ(msgs[0]["device_id"].toString(), "");
    const auto summary = rows(file, "SELECT * FROM session_summary");
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0]["unread_count"].toLongLong(), 2);
}

TEST_F(LegacyMigrationTest, VersionEightGetsOneSummaryPerPair)
{
    // Build a v8 file through the chain's own schema, then set it back.
    initManager("builder");
    DatabaseManager::resetForTesting();
    execOnFile(dbFile(), R"(
DROP TABLE session_summary; DROP TABLE spec_items; DROP TABLE todo_topics; DROP TABLE todo_task_items;
DROP TABLE file_operations; DROP TABLE global_skills; DROP TABLE zolt_projects; DROP TABLE zolt_project_modules;
DROP TABLE zolt_project_skills; DROP TABLE zolt_project_issues; DROP TABLE context_compression_meta;
INSERT INTO messages (uuid, employee_id, device_id, role, content, is_read, deleted, create_time, update_time, seq) VALUES
  ('a1', 'e1', 'd1', 'assistant', 'hello', 0, NULL, 100, 100, 1),
  ('a2', 'e1', 'd1', 'user', 'latest', 0, 0, 300, 300, 2),
  ('a3', 'e1', 'd1', 'assistant', 'gone', 0, 1, 400, 400, 3),
  ('b1', 'e1', 'd2', 'assistant', 'other device', 1, 0, 50, 50, 4),
  ('c1', 'e2', 'd1', 'assistant', 'all deleted', 0, 1, 10, 10, 5);
PRAGMA user_version = 8;
)");
    initManager();
    const auto summary = rows(dbFile(), "SELECT * FROM session_summary ORDER BY employee_id, device_id");
    ASSERT_EQ(summary.size(), 3);
    EXPECT_EQ(summary[0]["device_id"].toString(), "d1");
    EXPECT_EQ(summary[0]["unread_count"].toLongLong(), 1); // NULL deleted counts as live
    EXPECT_EQ(summary[0]["last_msg_id"].toString(), "a2");
    EXPECT_EQ(summary[0]["last_msg_seq"].toLongLong(), 2);
    EXPECT_EQ(summary[1]["unread_count"].toLongLong(), 0);
    EXPECT_EQ(summary[1]["last_msg_id"].toString(), "b1");
    EXPECT_EQ(summary[2]["employee_id"].toString(), "e2");
    EXPECT_EQ(summary[2]["unread_count"].toLongLong(), 0);
    EXPECT_TRUE(summary[2]["last_msg_id"].isNull());
    EXPECT_TRUE(columns(dbFile(), "session_summary").contains("pending_confirm_time"));
}

TEST_F(LegacyMigrationTest, VersionTwoWithoutSeqGetsSequenceNumbersAndAWatermarkTable)
{
    execOnFile(dbFile(), QString::fromUtf8(kV0Layout) + QStringLiteral(R"(
DROP INDEX idx_employees_space; ALTER TABLE employees DROP COLUMN space_id;
CREATE TABLE skills (uuid TEXT PRIMARY KEY, employee_id TEXT NOT NULL, name TEXT NOT NULL, description TEXT,
  skill_type TEXT DEFAULT 'mcp', config TEXT, enabled INTEGER DEFAULT 1, sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);
INSERT INTO messages (uuid, employee_id, create_time, update_time) VALUES ('z', 'e1', 5, 5), ('y', 'e1', 5, 5), ('x', 'e1', 9, 9);
PRAGMA user_version = 2;
)"));
    initManager();
    const auto msgs = rows(dbFile(), "SELECT uuid, seq FROM messages ORDER BY seq");
    ASSERT_EQ(msgs.size(), 3);
    EXPECT_EQ(msgs[0]["uuid"].toString(), "y");
    EXPECT_EQ(msgs[1]["uuid"].toString(), "z");
    EXPECT_EQ(msgs[2]["uuid"].toString(), "x");
    EXPECT_TRUE(columns(dbFile(), "sync_watermark").contains("clear_seq"));
    // V8 appends device_id to an old skills table; V18/V20/V21 the rest.
    EXPECT_EQ(columns(dbFile(), "skills").mid(11),
              (QStringList{"device_id", "delete_time", "global_skill_id", "origin_name"}));
}

// A v12 file: the V10 todo tables and the V12 spec tables with data.
void buildV12(AgentDbTest &, const QString &file, const QString &extra)
{
    execOnFile(file, QStringLiteral(R"(
DROP TABLE spec_items; DROP TABLE todo_topics; DROP TABLE todo_task_items; DROP TABLE global_skills;
DROP TABLE zolt_projects; DROP TABLE zolt_project_modules; DROP TABLE zolt_project_skills;
DROP TABLE zolt_project_issues; DROP TABLE context_compression_meta;
DROP INDEX idx_summary_pending_permission; DROP INDEX idx_summary_pending_confirm;
ALTER TABLE session_summary DROP COLUMN pending_permission; ALTER TABLE session_summary DROP COLUMN pending_confirm;
ALTER TABLE session_summary DROP COLUMN pending_permission_time; ALTER TABLE session_summary DROP COLUMN pending_confirm_time;
CREATE TABLE todo_groups (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, name TEXT NOT NULL, sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);
CREATE INDEX idx_todo_groups_employee ON todo_groups (employee_id);
CREATE TABLE todo_items (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, group_id TEXT, content TEXT NOT NULL,
  status TEXT DEFAULT 'pending', sort_order INTEGER DEFAULT 0, deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL, completed_at INTEGER);
CREATE INDEX idx_todo_items_employee ON todo_items (employee_id);
CREATE INDEX idx_todo_items_group ON todo_items (group_id);
CREATE TABLE spec_groups (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, name TEXT NOT NULL, sort_order INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);
CREATE INDEX idx_spec_groups_employee ON spec_groups (employee_id);
CREATE TABLE spec_items (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, group_id TEXT, title TEXT NOT NULL,
  content TEXT DEFAULT '', status TEXT DEFAULT 'pending', priority TEXT DEFAULT 'medium', tags TEXT DEFAULT '',
  sort_order INTEGER DEFAULT 0, deleted INTEGER DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);
CREATE INDEX idx_spec_items_employee ON spec_items (employee_id);
CREATE INDEX idx_spec_items_group ON spec_items (group_id);
INSERT INTO todo_groups VALUES ('g-mixed', 'e1', 'Mixed', 0, 0, 1, 1), ('g-done', 'e1', 'Done', 1, NULL, 1, 1),
  ('g-gone', 'e1', 'Gone', 2, 1, 1, 1);
INSERT INTO todo_items (id, employee_id, group_id, content, status, create_time, update_time) VALUES
  ('i1', 'e1', 'g-mixed', 'one', 'completed', 1, 1), ('i2', 'e1', 'g-mixed', 'two', 'pending', 1, 1),
  ('i3', 'e1', 'g-done', 'three', 'completed', 1, 1), ('i4', 'e1', 'g-gone', 'four', 'pending', 1, 1),
  ('i5', 'e1', NULL, 'orphan', 'pending', 1, 1);
INSERT INTO spec_groups VALUES ('sg', 'e1', 'Specs', 0, 0, 1, 1);
INSERT INTO spec_items (id, employee_id, group_id, title, deleted, create_time, update_time) VALUES
  ('s1', 'e1', 'sg', 'Spec', 0, 1, 1), ('s2', 'e1', 'sg', 'Deleted spec', 1, 1, 1);
)") + extra + QStringLiteral("PRAGMA user_version = 12;"));
}

TEST_F(LegacyMigrationTest, VersionTwelveMovesTodoGroupsAndSpecs)
{
    initManager("builder");
    DatabaseManager::resetForTesting();
    buildV12(*this, dbFile(), {});
    initManager();
    const QString file = dbFile();
    const auto topics = rows(file, "SELECT id, status, completed_at FROM todo_topics ORDER BY id");
    ASSERT_EQ(topics.size(), 2); // the deleted group stays behind
    EXPECT_EQ(topics[0]["id"].toString(), "g-done");
    EXPECT_EQ(topics[0]["status"].toString(), "completed");
    EXPECT_EQ(topics[0]["completed_at"].toLongLong(), _clock.nowMs());
    EXPECT_EQ(topics[1]["status"].toString(), "pending");
    EXPECT_TRUE(topics[1]["completed_at"].isNull());
    const auto items = rows(file, "SELECT id, topic_id, title, content FROM todo_task_items ORDER BY id");
    ASSERT_EQ(items.size(), 4); // the item without a group is dropped
    EXPECT_EQ(items[3]["id"].toString(), "i4");
    EXPECT_EQ(items[3]["topic_id"].toString(), "g-gone");
    EXPECT_EQ(items[0]["title"].toString(), "one");
    EXPECT_EQ(items[0]["content"].toString(), "");
    EXPECT_FALSE(columns(file, "spec_items").contains("group_id"));
    EXPECT_EQ(rows(file, "SELECT id FROM spec_items").size(), 2);
    EXPECT_TRUE(rows(file, "SELECT name FROM sqlite_master WHERE name IN ('spec_groups', 'todo_groups', 'todo_items', "
                           "'idx_spec_items_group', 'idx_todo_items_group')")
                    .isEmpty());
}

TEST_F(LegacyMigrationTest, FailingV13LeavesV12CommittedAndStoresRefuseThenRerunCompletes)
{
    initManager("builder");
    DatabaseManager::resetForTesting();
    // A leftover object under the name V13 rebuilds into.
    buildV12(*this, dbFile(), QStringLiteral("CREATE VIEW spec_items_new AS SELECT 1 AS x;"));
    ConsoleCapture console;
    DatabaseManager &m = DatabaseManager::getInstance("dev-1");
    EXPECT_ANY_THROW(base::test::wait(m.initialize(folder())));
    EXPECT_FALSE(m.isInitialized());
    EXPECT_TRUE(console.contains("[ERR][DatabaseManager] 迁移到版本 13 失败: "));
    EXPECT_FALSE(console.contains("迁移到版本 14 ..."));
    EXPECT_EQ(rows(dbFile(), "PRAGMA user_version")[0]["user_version"].toLongLong(), 12);
    // Nothing of V13 survived the rollback.
    EXPECT_FALSE(rows(dbFile(), "SELECT name FROM sqlite_master WHERE name = 'todo_groups'").isEmpty());
    EXPECT_TRUE(rows(dbFile(), "SELECT name FROM sqlite_master WHERE name = 'todo_topics'").isEmpty());

    SyncWatermarkStore store(m);
    EXPECT_THROW(base::test::wait(store.getLastSeq("e1", "dev-1")), StateError);

    execOnFile(dbFile(), "DROP VIEW spec_items_new;");
    base::test::wait(m.initialize(folder()));
    EXPECT_TRUE(m.isInitialized());
    EXPECT_EQ(m.currentVersion(), 23);
    EXPECT_EQ(rows(dbFile(), "SELECT id FROM todo_topics").size(), 2);
    EXPECT_EQ(base::test::wait(store.getLastSeq("e1", "dev-1")), 0);
}

TEST_F(LegacyMigrationTest, RerunningTheChainOnAnUpgradedFileChangesNothing)
{
    initManager("builder");
    DatabaseManager::resetForTesting();
    buildV12(*this, dbFile(), {});
    initManager();
    const auto before = rows(dbFile(), "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    const auto topicsBefore = rows(dbFile(), "SELECT * FROM todo_topics ORDER BY id");
    DatabaseManager::resetForTesting();
    execOnFile(dbFile(), "PRAGMA user_version = 13;");
    initManager();
    EXPECT_EQ(rows(dbFile(), "SELECT type, name, sql FROM sqlite_master ORDER BY name"), before);
    EXPECT_EQ(rows(dbFile(), "SELECT * FROM todo_topics ORDER BY id"), topicsBefore);
}

} // namespace
} // namespace agent::test
