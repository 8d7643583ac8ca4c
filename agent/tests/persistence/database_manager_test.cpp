/*
 * Runs a DatabaseManager against a real SQLite file and checks the resulting schema, version and
 * log lines. Managers are looked up by device name and hold nothing open until initialize() has
 * run, which is why several tests fetch one first and call initManager() later. The results are
 * read from outside the manager: through the sqlite3 shell for the schema, through a console
 * capture for the migrations. The parameterised test builds a complete file, resets the managers,
 * rewrites user_version and opens the file again.
 */
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <QFile>

namespace agent::test {
namespace {

using DatabaseManagerTest = AgentDbTest;

// Kept in name order, because the query sorts by name and the two lists are compared element by
// element. A new table has to be entered at its sorted place.
const QStringList kTables{
    "context_compression_meta", "device_configs", "employees", "file_operations", "global_skills",
    "mark_read_queue", "messages", "scheduled_tasks", "session_summary", "sessions", "skills", "spec_items",
    "sync_watermark", "todo_task_items", "todo_topics", "zolt_project_issues", "zolt_project_modules",
    "zolt_project_skills", "zolt_projects"};

// Sorted like the tables. Indexes that SQLite makes itself for unique keys have names starting
// with sqlite_ and are filtered out by the query.
const QStringList kIndexes{
    "idx_employees_device", "idx_file_ops_employee", "idx_file_ops_message", "idx_messages_device",
    "idx_messages_employee", "idx_messages_seq", "idx_project_issues_project", "idx_project_modules_project",
    "idx_project_skills_project", "idx_scheduled_tasks_employee", "idx_skills_employee", "idx_spec_items_employee",
    "idx_summary_last_msg_time", "idx_summary_pending_confirm", "idx_summary_pending_permission",
    "idx_summary_unread", "idx_todo_task_items_employee", "idx_todo_task_items_topic", "idx_todo_topics_employee"};

// The shell ends its output with a newline; skipping empty parts drops the blank piece after it,
// so "23\n" becomes a list of one and no output becomes an empty list.
QStringList shellLines(const QString &file, const QString &sqlText)
{
    return sqliteShell(file, sqlText).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(DatabaseManagerTest, FreshFileHasTheFullSchemaAtVersion23InWal)
{
    if (!haveSqliteShell())
        GTEST_SKIP() << "sqlite3 shell not installed";
    DatabaseManager &m = initManager();
    EXPECT_TRUE(m.isInitialized());
    EXPECT_EQ(m.currentVersion(), 23);
    const QString file = dbFile();
    EXPECT_EQ(shellLines(file, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"),
              kTables);
    EXPECT_EQ(shellLines(file, "SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%' ORDER BY name;"),
              kIndexes);
    EXPECT_EQ(shellLines(file, "PRAGMA user_version;"), QStringList{"23"});
    // WAL mode is recorded in the file itself, so the shell's separate connection sees it too.
    EXPECT_EQ(shellLines(file, "PRAGMA journal_mode;"), QStringList{"wal"});
    // V1 made it on three columns; the chain leaves it on two.
    EXPECT_EQ(shellLines(file, "SELECT name FROM pragma_index_info('idx_messages_employee');"),
              (QStringList{"employee_id", "create_time"}));
}

TEST_F(DatabaseManagerTest, SameDeviceSameManagerOtherDeviceItsOwn)
{
    DatabaseManager &a = DatabaseManager::getInstance("dev-1");
    EXPECT_EQ(&a, &DatabaseManager::getInstance("dev-1"));
    DatabaseManager &b = DatabaseManager::getInstance("dev-2");
    EXPECT_NE(&a, &b);
    initManager("dev-1");
    // The reference taken before the opening sees the new state, while the manager of dev-2 is
    // unaffected.
    EXPECT_TRUE(a.isInitialized());
    EXPECT_FALSE(b.isInitialized());
}

TEST_F(DatabaseManagerTest, StoreBeforeInitializeFailsWithItsClassNameAndCreatesNoFile)
{
    // Building a store on an unopened manager is allowed; the error comes with the first query.
    SyncWatermarkStore store(DatabaseManager::getInstance("dev-1"));
    try {
        base::test::wait(store.getLastSeq("e1", "dev-1"));
        FAIL() << "expected a state error";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("SyncWatermarkStore: DatabaseManager 未初始化，请先调用 initialize()。"));
    }
    // Asking too early must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(dbFile()));
    try {
        // Called directly, db() throws at once and its message carries no store name.
        DatabaseManager::getInstance("dev-1").db();
        FAIL() << "expected a state error";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("DatabaseManager 未初始化，请先调用 initialize()。当前实例可能尚未执行初始化流程。"));
    }
}

TEST_F(DatabaseManagerTest, LogsEachMigrationAndSecondInitializeDoesNothing)
{
    // The capture has to exist before initManager(), or the migration lines would be missed.
    ConsoleCapture console;
    DatabaseManager &m = initManager();
    const QStringList lines = console.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().endsWith("[INF][DatabaseManager] 当前数据库版本: 0, 目标版本: 23")) << lines.first().toStdString();
    EXPECT_TRUE(console.contains("迁移到版本 1 ..."));
    EXPECT_TRUE(console.contains("迁移到版本 23 完成"));
    // One line with both versions, then a start and a finish line per migration: 1 + 23 * 2 = 47.
    // Any extra line logged while opening breaks this count.
    EXPECT_EQ(lines.size(), 1 + 23 * 2);
    base::test::wait(m.initialize(folder()));
    EXPECT_EQ(console.lines().size(), lines.size());
}

struct StoredVersionCase
{
    // Written to user_version before the file is opened again.
    int stored;
    int firstRun; // 0: none
};

class StoredVersionTest : public AgentDbTest, public ::testing::WithParamInterface<StoredVersionCase>
{
};

TEST_P(StoredVersionTest, RunsOnlyTheMigrationsAboveTheStoredVersion)
{
    const auto param = GetParam();
    // A complete schema first, then the stored version is set back (or ahead).
    initManager("builder");
    DatabaseManager::resetForTesting();
    // With 9 stored, the migrations from 10 on run again and must find these tables absent. With
    // 23 or 30 nothing runs, so the full schema stays.
    if (param.stored < 10) {
        // What a file at that version did not have yet.
        execOnFile(dbFile(), "DROP TABLE spec_items; DROP TABLE todo_topics; DROP TABLE todo_task_items; "
                             "DROP TABLE file_operations; DROP TABLE global_skills; DROP TABLE zolt_projects; "
                             "DROP TABLE zolt_project_modules; DROP TABLE zolt_project_skills; "
                             "DROP TABLE zolt_project_issues; DROP TABLE context_compression_meta;");
    }
    execOnFile(dbFile(), QStringLiteral("PRAGMA user_version = %1;").arg(param.stored));
    ConsoleCapture console;
    DatabaseManager &m = initManager();
    EXPECT_TRUE(m.isInitialized());
    // A file from a newer build keeps its number: 30 stays 30, while 9 is raised to 23.
    EXPECT_EQ(m.currentVersion(), std::max(param.stored, 23));
    if (param.firstRun == 0) {
        EXPECT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().first().endsWith(
            QStringLiteral("当前数据库版本: %1, 目标版本: 23").arg(param.stored)));
    } else {
        // For 9 this looks for the line of migration 9, the last one that must not run again.
        EXPECT_FALSE(console.contains(QStringLiteral("迁移到版本 %1 ...").arg(param.firstRun - 1)));
        for (int v = param.firstRun; v <= 23; ++v) {
            EXPECT_TRUE(console.contains(QStringLiteral("迁移到版本 %1 ...").arg(v)));
            EXPECT_TRUE(console.contains(QStringLiteral("迁移到版本 %1 完成").arg(v)));
        }
    }
}

// Equal, newer and older than the target; the last case runs the fourteen migrations 10 to 23.
INSTANTIATE_TEST_SUITE_P(Versions, StoredVersionTest,
                         ::testing::Values(StoredVersionCase{23, 0}, StoredVersionCase{30, 0}, StoredVersionCase{9, 10}));

} // namespace
} // namespace agent::test
