#include "local_store/src/database/local_database.h"
#include "base/sql/sql.h"
#include "local_store/src/database/migrations/index_definitions.h"
#include "local_store/src/database/migrations/migrations_v24_v30.h"
#include "local_store/src/database/schemas/all_schemas.h"
#include "local_store/tests/test_support.h"

#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace local_store;
using base::test::wait;

namespace {

class MigrationTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalDatabase::resetForTesting(); }
    void TearDown() override
    {
        wait(LocalDatabase::close());
        LocalDatabase::resetForTesting();
    }

    // An older file made by hand: its statements, then its version.
    QString makeFile(int version, const QStringList &statements)
    {
        const QString path = home.file(QStringLiteral("v%1/tavrio_local.db").arg(version));
        QDir().mkpath(QFileInfo(path).absolutePath());
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const QString &s : statements)
            raw.exec(s.toStdString());
        raw.exec("PRAGMA user_version = " + std::to_string(version));
        return path;
    }

    // Every table in its latest form, the AI employee tables left out.
    static QStringList latestWithoutAiEmployees()
    {
        QStringList out;
        for (const auto &t : AllSchemas::tables()) {
            if (!AllSchemas::aiEmployeeTables().contains(t.name))
                out.append(t.createSql);
        }
        return out;
    }

    static QStringList latestAll() { return AllSchemas::allCreateSqls(); }

    QString shell(const QString &path, const QString &sqlText) { return test::sqliteShell(path, sqlText).trimmed(); }

    base::test::TempHome home;
};

const QString kOldTaskNode = QStringLiteral(
    "CREATE TABLE zolt_task_node (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT UNIQUE NOT NULL, userId INTEGER, "
    "taskId TEXT NOT NULL, puuid TEXT, orderIndex INTEGER, name TEXT, description TEXT, difficulty INTEGER, "
    "estimatedTime INTEGER, actualTime INTEGER, isCompleted INTEGER DEFAULT 0, completeDate INTEGER, "
    "deleted INTEGER DEFAULT 0, deleteBy TEXT, deleteTime INTEGER, createBy TEXT, createTime INTEGER, "
    "updateBy TEXT, updateTime INTEGER)");

} // namespace

TEST_F(MigrationTest, PendingMigrationsFollowTheChain)
{
    const std::vector<std::pair<int, const char *>> cases = {
        {12, "[13, 14, 16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30]"},
        {28, "[29, 30]"},
        {29, "[30]"},
    };
    for (const auto &[version, pending] : cases) {
        test::ConsoleCapture console;
        const QString path = makeFile(version, latestWithoutAiEmployees());
        wait(LocalDatabase::getInstance(path));
        EXPECT_TRUE(console.contains(QString(QStringLiteral("[MigrationRunner] Pending migrations: ") + pending)))
            << version;
        EXPECT_TRUE(console.contains(QStringLiteral("[LocalDatabase] Upgrading database from %1 to 30").arg(version)));
        EXPECT_TRUE(console.contains(QStringLiteral("[MigrationRunner] All migrations completed")));
        // gitUrl exists already: the unchecked ALTER of version 30 is printed and skipped.
        EXPECT_TRUE(console.contains(QStringLiteral("SQL error: duplicate column name: gitUrl")));
        wait(LocalDatabase::close());
        EXPECT_EQ(shell(path, QStringLiteral("PRAGMA user_version;")), QStringLiteral("30"));
    }
}

TEST_F(MigrationTest, VeryOldFileGetsEveryLaterTable)
{
    ASSERT_TRUE(test::haveSqliteShell());
    test::ConsoleCapture console;
    const QString path = makeFile(2, {
        QStringLiteral("CREATE TABLE zolt_note (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT UNIQUE NOT NULL, "
                       "userId INTEGER, title TEXT)"),
        QStringLiteral("CREATE TABLE zolt_user (id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT, session TEXT, "
                       "userId INTEGER, createTime INTEGER, updateTime INTEGER)"),
        AllSchemas::createSql(QStringLiteral("zolt_task")),
        AllSchemas::createSql(QStringLiteral("zolt_task_node")),
        QStringLiteral("INSERT INTO zolt_note (uuid, title) VALUES ('n1', 'kept')"),
    });
    wait(LocalDatabase::getInstance(path));
    wait(LocalDatabase::close());

    EXPECT_EQ(console.count(QStringLiteral("Error creating index idx_sync_task_")), 5);
    EXPECT_EQ(console.count(QStringLiteral("Error creating index idx_zolt_file_info_uuid")), 1);
    EXPECT_TRUE(console.contains(QStringLiteral("[V25Migration] deletable column already exists in sync_task table")));
    EXPECT_TRUE(console.contains(QStringLiteral("[V28Migration] Column provider_config already exists in ai_employee_session")));
    EXPECT_TRUE(console.contains(
        QStringLiteral("[V28Migration] Data migration completed: 0 sessions migrated, 0 sessions skipped (no employee config)")));
    EXPECT_TRUE(console.contains(QStringLiteral("[V29Migration] Added device binding columns to ai_employee")));

    EXPECT_EQ(shell(path, QStringLiteral("PRAGMA user_version;")), QStringLiteral("30"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT title, serverMergeTime IS NULL FROM zolt_note;")), QStringLiteral("kept|1"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT count(*) FROM pragma_table_info('zolt_user') WHERE name IN ('serverUrl','isLocal');")),
              QStringLiteral("2"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name IN "
                                         "('idx_sync_task_status','idx_zolt_file_info_uuid','idx_zolt_task_node_taskId',"
                                         "'idx_ai_ed_unique_doc','idx_ai_employee_bind_count') ORDER BY name;")),
              QStringLiteral("idx_ai_ed_unique_doc\nidx_ai_employee_bind_count\nidx_sync_task_status\nidx_zolt_task_node_taskId"));
    for (const char *table : {"sync_task", "zolt_file_info", "system_log", "ai_provider_config", "zolt_tag_relation",
                              "zolt_project_permission", "ai_employee_session_message"})
        EXPECT_EQ(shell(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1';")
                                  .arg(QLatin1String(table))),
                  QStringLiteral("1"))
            << table;
    // The upgraded employee table ends in the four binding columns.
    EXPECT_EQ(shell(path, QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('ai_employee') "
                                         "ORDER BY cid DESC LIMIT 4);")),
              QStringLiteral("lastBindTime,bindCount,bindDeviceNames,bindSpaceIds"));
}

TEST_F(MigrationTest, TaskItemsSurviveTheRebuildAndTaskIdMayBeNull)
{
    QStringList statements;
    for (const QString &s : latestWithoutAiEmployees()) {
        if (!s.startsWith(QLatin1String("CREATE TABLE zolt_task_node (")))
            statements.append(s);
    }
    statements << kOldTaskNode
               << QStringLiteral("INSERT INTO zolt_task_node (id, uuid, taskId, name) VALUES (5, 'a', 't1', 'first')")
               << QStringLiteral("INSERT INTO zolt_task_node (id, uuid, taskId, name) VALUES (9, 'b', '', 'second')");
    const QString path = makeFile(23, statements);
    auto db = wait(LocalDatabase::getInstance(path));
    const auto rows = wait(db->run([](SQLite::Database &raw) {
        base::sql::execute(raw, QStringLiteral("INSERT INTO zolt_task_node (uuid, taskId) VALUES ('c', NULL)"));
        return base::sql::query(raw, QStringLiteral("SELECT id, uuid, taskId FROM zolt_task_node ORDER BY id"));
    }));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].optInt(QStringLiteral("id")), 5);
    EXPECT_EQ(rows[0].optText(QStringLiteral("taskId")), QStringLiteral("t1"));
    EXPECT_EQ(rows[1].optInt(QStringLiteral("id")), 9);
    EXPECT_FALSE(rows[2].optText(QStringLiteral("taskId")).has_value());
    wait(LocalDatabase::close());
    EXPECT_EQ(shell(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'idx_zolt_task_node_%';")),
              QStringLiteral("3"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'zolt_task_node_new';")),
              QStringLiteral("0"));
}

// A direct step that fails rolls back every migration of the upgrade.
TEST_F(MigrationTest, FailedTaskItemCopyRollsBackTheWholeUpgrade)
{
    test::ConsoleCapture console;
    QStringList statements;
    for (const char *t : {"zolt_note", "zolt_task", "sync_task", "system_log", "ai_provider_config"})
        statements.append(AllSchemas::createSql(QString::fromLatin1(t)));
    // An older item table with one column fewer cannot be copied by position.
    statements << QString(kOldTaskNode).replace(QStringLiteral(", updateTime INTEGER)"), QStringLiteral(")"))
               << QStringLiteral("INSERT INTO zolt_task_node (uuid, taskId, name) VALUES ('a', 't1', 'keep me')");
    const QString path = makeFile(20, statements);
    const QByteArray before = test::fileHash(path);

    try {
        wait(LocalDatabase::getInstance(path));
        FAIL() << "upgrade succeeded";
    } catch (const DatabaseOpenError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("zolt_task_node_new"))) << e.what();
    }
    EXPECT_TRUE(console.contains(QStringLiteral("[MigrationRunner] Migration 23 completed")));
    EXPECT_TRUE(console.contains(QStringLiteral("[MigrationRunner] Migration 24 failed: ")));
    EXPECT_FALSE(console.contains(QStringLiteral("[MigrationRunner] Running migration 25")));
    EXPECT_EQ(test::fileHash(path), before);
    EXPECT_EQ(shell(path, QStringLiteral("PRAGMA user_version;")), QStringLiteral("20"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT name FROM zolt_task_node;")), QStringLiteral("keep me"));
    EXPECT_EQ(shell(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('zolt_tag','zolt_project','zolt_task_node_new');")),
              QStringLiteral("0"));
}

TEST_F(MigrationTest, SessionsGetTheirEmployeesProviderConfig)
{
    QStringList statements = latestAll();
    statements << QStringLiteral("INSERT INTO ai_employee (uuid, name, provider, model, apiKey, apiBaseUrl) VALUES "
                                 "('e1', 'A', 'openai', 'gpt \"4\"', 'enc:v1:abc', 'http://h\\p' || char(10) || 'x')")
               << QStringLiteral("INSERT INTO ai_employee (uuid, name, provider, model, apiKey, apiBaseUrl) VALUES "
                                 "('e2', 'B', 'openai', 'm', NULL, NULL)")
               << QStringLiteral("INSERT INTO ai_employee (uuid, name, provider, model, apiKey, apiBaseUrl) VALUES "
                                 "('e3', 'C', 'deepseek', 'r1', 'k' || char(1), '')")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid) VALUES ('s1', 'e1')")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid) VALUES ('s2', 'e2')")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid, deleted) VALUES ('s3', 'e1', 1)")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid, provider_config) VALUES ('s4', 'e1', 'mine')")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid) VALUES ('s5', 'e3')")
               << QStringLiteral("INSERT INTO ai_employee_session (uuid, employeeUuid) VALUES ('s6', 'nobody')");
    test::ConsoleCapture console;
    const QString path = makeFile(27, statements);
    auto db = wait(LocalDatabase::getInstance(path));
    const auto configs = wait(db->run([](SQLite::Database &raw) {
        QMap<QString, std::optional<QString>> out;
        for (const auto &row : base::sql::query(raw, QStringLiteral("SELECT uuid, provider_config FROM ai_employee_session")))
            out.insert(*row.optText(QStringLiteral("uuid")), row.optText(QStringLiteral("provider_config")));
        return out;
    }));
    // Ordinary text gives the bytes of the plain writer: escaped quote, backslash and line feed.
    EXPECT_EQ(configs.value(QStringLiteral("s1")),
              QStringLiteral(R"({"type":"openai","model":"gpt \"4\"","apiKey":"enc:v1:abc","baseUrl":"http://h\\p\nx"})"));
    EXPECT_FALSE(configs.value(QStringLiteral("s2")).has_value());
    EXPECT_FALSE(configs.value(QStringLiteral("s3")).has_value());
    EXPECT_EQ(configs.value(QStringLiteral("s4")), QStringLiteral("mine"));
    EXPECT_FALSE(configs.value(QStringLiteral("s6")).has_value());
    // A control character comes out escaped, so the text stays valid JSON; an empty base address is left out.
    ASSERT_TRUE(configs.value(QStringLiteral("s5")).has_value());
    const base::Json s5 = base::parseJson(*configs.value(QStringLiteral("s5")));
    EXPECT_EQ(s5["apiKey"].get<std::string>(), std::string("k\x01"));
    EXPECT_FALSE(s5.contains("baseUrl"));
    EXPECT_TRUE(configs.value(QStringLiteral("s5"))->contains(QLatin1String("\\u0001")));

    EXPECT_TRUE(console.contains(
        QStringLiteral("[V28Migration] Data migration completed: 2 sessions migrated, 2 sessions skipped (no employee config)")));
    EXPECT_FALSE(console.contains(QStringLiteral("[V27Migration]")));
}

TEST(SessionProviderConfig, MatchesThePlainWriterForOrdinaryText)
{
    EXPECT_EQ(sessionProviderConfigJson(QStringLiteral("t"), QStringLiteral("m\tx"), QStringLiteral("k\r"), std::nullopt),
              QStringLiteral(R"({"type":"t","model":"m\tx","apiKey":"k\r"})"));
    EXPECT_EQ(sessionProviderConfigJson(QStringLiteral("模型"), QStringLiteral("m"), QStringLiteral("k"), QStringLiteral("u")),
              QStringLiteral(R"({"type":"模型","model":"m","apiKey":"k","baseUrl":"u"})"));
}

TEST_F(MigrationTest, CreatingTheIndexListAgainChangesNothing)
{
    auto db = wait(LocalDatabase::getInstance(home.file(QStringLiteral("again/tavrio_local.db"))));
    test::ConsoleCapture console;
    const auto counts = wait(db->run([](SQLite::Database &raw) {
        const auto count = [&] { return raw.execAndGet("SELECT count(*) FROM sqlite_master").getInt(); };
        const int before = count();
        IndexDefinitions::createIndexes(raw, IndexDefinitions::all());
        IndexDefinitions::createIndexes(raw, IndexDefinitions::all());
        return std::make_pair(before, count());
    }));
    EXPECT_EQ(counts.first, counts.second);
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(IndexDefinitions::all().size(), 79);
    EXPECT_EQ(IndexDefinitions::aiEmployeeIndexSqls().size(), 48);
}
