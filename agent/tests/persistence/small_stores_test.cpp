#include "agent/src/persistence/stores/device_config_store.h"
#include "agent/src/persistence/stores/file_operation_store.h"
#include "agent/src/persistence/stores/scheduled_task_store.h"
#include "agent/tests/agent_test_support.h"
#include "base/sql/sql.h"

#include "base/date_time.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

namespace agent::test {
namespace {

using base::test::wait;

class SmallStoresTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        _db = &initManager("D");
    }
    void exec(const char *text)
    {
        auto job = [text](SQLite::Database &db) { db.exec(text); };
        wait(_db->db().run(std::move(job)));
    }
    QList<QVariantMap> rows(const char *text)
    {
        auto job = [text](SQLite::Database &db) { return base::sql::toVariantMaps(base::sql::query(db, text)); };
        return wait(_db->db().run(std::move(job)));
    }
    DatabaseManager *_db = nullptr;
};

TEST_F(SmallStoresTest, ScheduledTaskDefaultsDeleteAndListing)
{
    exec("INSERT INTO scheduled_tasks (uuid, employee_id, name, create_time, update_time) VALUES ('t', 'E', 'n', 1, 2)");
    ScheduledTaskStore store(*_db);
    const auto t = *wait(store.find("t"));
    EXPECT_EQ(t.scheduleType, "interval");
    EXPECT_EQ(t.scheduleExpression, "PT1H");
    EXPECT_EQ(t.repeatType, "recurring");
    EXPECT_EQ(t.taskType, "reminder");
    EXPECT_EQ(t.maxConsecutiveFailures, 5);
    EXPECT_FALSE(t.startAt);
    EXPECT_EQ(t.toString(), "AiScheduledTaskEntity(uuid: t, name: n, schedule: interval(PT1H), enabled: 1)");

    auto disabled = t;
    disabled.uuid = "u";
    disabled.enabled = 0;
    wait(store.save(disabled));
    EXPECT_EQ(wait(store.findAll()).size(), 2); // disabled tasks included
    wait(store.remove("t"));
    const auto gone = *wait(store.find("t"));
    EXPECT_EQ(gone.deleted, 1);
    EXPECT_EQ(gone.enabled, 0);
    EXPECT_EQ(wait(store.findAll()).size(), 1);
    EXPECT_EQ(wait(store.findByEmployee("E")).size(), 1);
    wait(store.remove("missing"));

    const auto fromIso = AiScheduledTaskEntity::fromMap(base::Json{{"uuid", "x"}, {"name", "n"}, {"startAt", "2024-05-01T10:00:00"}});
    ASSERT_TRUE(fromIso.startAt);
    EXPECT_EQ(*fromIso.startAt, base::DateTime::parse("2024-05-01T10:00:00")->ms());
    EXPECT_EQ(fromIso.createTime, _clock.nowMs());
    auto failed = fromIso.copyWith({.lastExecutionError = std::optional<QString>("boom")});
    EXPECT_FALSE(failed.copyWith({.lastExecutionError = std::optional<QString>()}).lastExecutionError);
    EXPECT_EQ(AiScheduledTaskEntity::fromMap(failed.toMap()), failed);
}

TEST_F(SmallStoresTest, ExpiryIsStrictlyAfterTheEnd)
{
    auto t = AiScheduledTaskEntity::fromMap(base::Json{{"uuid", "x"}, {"name", "n"}});
    EXPECT_FALSE(t.isExpired());
    t.endAt = _clock.nowMs();
    EXPECT_FALSE(t.isExpired());
    t.endAt = _clock.nowMs() - 1;
    EXPECT_TRUE(t.isExpired());
}

TEST_F(SmallStoresTest, FileOperationsRoundTripAndClear)
{
    FileOperationStore store(*_db);
    FileOperationEntity failed;
    failed.id = "f1";
    failed.employeeId = "E";
    failed.toolName = "file_write";
    failed.operationType = FileOperationType::created;
    failed.path = "/a";
    failed.success = false;
    failed.errorMessage = "denied";
    failed.createdAt = 10;
    wait(store.save(failed));
    EXPECT_EQ(rows("SELECT success FROM file_operations")[0]["success"].toLongLong(), 0);
    EXPECT_EQ(wait(store.findByEmployee("E", 20, 0)), QList<FileOperationEntity>{failed});
    EXPECT_THROW(wait(store.save(failed)), std::exception); // INSERT, not replace

    exec("INSERT INTO file_operations (id, employee_id, message_id, tool_name, operation_type, path, extra, created_at) "
         "VALUES ('f2', 'E', 'm', 't', 'renamed', '/b', '[1]', 20)");
    const auto odd = wait(store.findByMessageId("m")).value(0);
    EXPECT_EQ(odd.operationType, FileOperationType::modified);
    EXPECT_FALSE(odd.extra);
    EXPECT_EQ(wait(store.findByEmployee("E", 1, 0)).value(0).id, "f2"); // newest first
    EXPECT_EQ(odd.toString(), "FileOperationEntity(id: f2, tool: t, type: modified, path: /b, success: true)");
    wait(store.deleteByEmployee("E"));
    EXPECT_TRUE(rows("SELECT * FROM file_operations").isEmpty());
}

TEST_F(SmallStoresTest, DeviceConfigCreatesAndReplacesTheRecord)
{
    DeviceConfigStore store(*_db);
    const auto fresh = wait(store.getOrCreate("D"));
    EXPECT_TRUE(fresh.deviceInfo.tags.isEmpty());
    EXPECT_TRUE(fresh.environmentVariables.isEmpty());
    const auto row = rows("SELECT device_info, env_vars FROM device_configs")[0];
    EXPECT_EQ(row["device_info"].toString(), "{}");
    EXPECT_EQ(row["env_vars"].toString(), "{}");

    DeviceInfoConfig info;
    info.name = "Laptop";
    info.tags = {"a"};
    wait(store.updateDeviceInfo("other", info));
    const auto other = *wait(store.find("other"));
    EXPECT_EQ(other.deviceInfo, info);
    EXPECT_TRUE(other.environmentVariables.isEmpty());

    exec("UPDATE device_configs SET env_vars = '{\"N\":5}', create_time = 7 WHERE device_id = 'D'");
    _clock.advanceMs(1000);
    wait(store.updateDeviceInfo("D", info));
    const auto d = *wait(store.find("D"));
    EXPECT_EQ(d.environmentVariables.value("N"), "5");
    EXPECT_EQ(d.createTime, 7);
    EXPECT_EQ(d.updateTime, _clock.nowMs());
    EXPECT_ANY_THROW(DeviceInfoConfig::fromMap(base::Json{{"tags", base::Json::array({1})}}));
}

} // namespace
} // namespace agent::test
