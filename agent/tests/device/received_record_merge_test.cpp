#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/received_record_merge.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/entities/project_entities.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/src/shared/chat_message.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>

namespace agent {
namespace {

using base::Json;

struct MergeCase
{
    const char *name;
    RecordStamp stored, received;
    bool store, takeReceived;
    MergeDeleteResult merged;
};

TEST(ReceivedRecordMergeTest, TheMergeRuleTable)
{
    const MergeCase cases[] = {
        {"same time, same state: nothing", {0, {}, 100}, {0, {}, 100}, false, false, {0, {}}},
        {"newer content wins", {0, {}, 100}, {0, {}, 200}, true, true, {0, {}}},
        {"older content is ignored", {0, {}, 200}, {0, {}, 100}, false, false, {0, {}}},
        {"a later undelete revives", {1, 100, 100}, {0, {}, 200}, true, true, {0, {}}},
        {"an earlier undelete stays deleted", {1, 300, 300}, {0, {}, 200}, false, false, {1, 300}},
        {"a received delete lands", {0, {}, 400}, {1, 500, 500}, true, true, {1, 500}},
        {"a delete older than the stored edit is dropped", {0, {}, 400}, {1, 300, 300}, false, false, {0, {}}},
        {"both deleted: the later delete time wins", {1, 200, 200}, {1, 300, 150}, true, false, {1, 300}},
        {"both deleted: the stored later time stays", {1, 300, 300}, {1, 200, 200}, false, false, {1, 300}},
        {"both deleted at once: the received pair", {1, 300, 300}, {1, 300, 300}, false, false, {1, 300}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedMerge merge = mergeReceivedRecord(c.stored, c.received);
        EXPECT_EQ(merge.store, c.store);
        EXPECT_EQ(merge.takeReceived, c.takeReceived);
        EXPECT_EQ(merge.merged.deleted, c.merged.deleted);
        EXPECT_EQ(merge.merged.deleteTime, c.merged.deleteTime);
    }
}

class NoAgents final : public LocalAgentSource
{
public:
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString) override
    {
        throw base::Error(QStringLiteral("no agents here"));
        co_return nullptr;
    }
    AgentImpl *getLocalAgent(const QString &) const override { return nullptr; }
    int localAgentCount() const override { return 0; }
    QCoro::Task<void> reloadPermissionConfig(QString employeeId, AiEmployeeEntity received) override
    {
        reloaded << employeeId + u'=' + received.permissionConfig.value_or(QString());
        co_return;
    }
    QStringList reloaded;
};

// The host sync methods over this device's stores, called as the RPC server would.
class HostSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DatabaseManager::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        SessionManagerImpl::resetForTesting();
        SkillManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        QDir().mkpath(home.file(QStringLiteral("db")));
        base::test::wait(
            DatabaseManager::getInstance(QStringLiteral("dev-b")).initialize(home.file(QStringLiteral("db"))));
        handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), agents,
                                                     home.file(QStringLiteral("skills")));
        for (auto &[name, h] : handler->hostMethods())
            methods[name] = h;
        for (auto &[name, h] : handler->peerMethods())
            methods[name] = [peer = h, this](Json params) { return peer(std::move(params), caller); };
    }
    void TearDown() override
    {
        handler.reset();
        MessageStoreServiceImpl::resetForTesting();
        SkillManagerImpl::resetForTesting();
        SessionManagerImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        DatabaseManager::resetForTesting();
    }
    Json call(const char *method, Json params)
    {
        return base::test::wait(methods.at(QString::fromLatin1(method))(std::move(params)));
    }

    base::test::TempHome home;
    NoAgents agents;
    std::unique_ptr<DeviceRpcHandler> handler;
    std::map<QString, DeviceRpcHandler::Handler> methods;
    // The paired device the calls come from, as the host stamps it.
    QString caller = QStringLiteral("dev-a");
};

TEST_F(HostSyncTest, ADeletedSessionNotStoredHereIsCountedButNotStored)
{
    AiEmployeeSessionEntity session = AiEmployeeSessionEntity::create(100, QStringLiteral("emp-1"), 100);
    session.deleted = 1;
    session.deleteTime = 150;
    EXPECT_EQ(call("hostSyncSessions", Json{{"sessions", Json::array({session.toMap()})}})["count"], 1);
    EXPECT_FALSE(
        base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-b")).getSession(QStringLiteral("emp-1"))));
}

TEST_F(HostSyncTest, ReceivedEmployeesAreStoredAsSentOrMergedWithTheStoredOne)
{
    auto &employees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-b"));
    AiEmployeeEntity gone;
    gone.uuid = QStringLiteral("e-gone");
    gone.name = QStringLiteral("已删除");
    gone.deviceId = QStringLiteral("dev-b");
    gone.deleted = 1;
    gone.deletedTime = 100;
    gone.updateTime = 100;
    EXPECT_EQ(call("hostSyncEmployees", Json{{"employees", Json::array({gone.toMap()})}})["count"], 1);
    auto stored = base::test::wait(employees.getEmployeeIncludingDeleted(QStringLiteral("e-gone")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deleted, 1);

    // A later, undeleted copy revives it with the received content.
    AiEmployeeEntity back = gone;
    back.deleted = 0;
    back.deletedTime.reset();
    back.updateTime = 200;
    back.name = QStringLiteral("回来了");
    call("hostSyncEmployees", Json{{"employees", Json::array({back.toMap()})}});
    stored = base::test::wait(employees.getEmployeeIncludingDeleted(QStringLiteral("e-gone")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deleted, 0);
    EXPECT_FALSE(stored->deletedTime);
    EXPECT_EQ(stored->name, QStringLiteral("回来了"));

    // New permission rules reach the running agent even from an older copy; equal ones do not.
    AiEmployeeEntity older = back;
    older.updateTime = 50;
    older.permissionConfig = QStringLiteral("{\"rules\":[]}");
    call("hostSyncEmployees", Json{{"employees", Json::array({older.toMap()})}});
    call("hostSyncEmployees", Json{{"employees", Json::array({back.toMap()})}});
    EXPECT_EQ(agents.reloaded, QStringList{QStringLiteral("e-gone={\"rules\":[]}")});
    EXPECT_EQ(base::test::wait(employees.getEmployeeIncludingDeleted(QStringLiteral("e-gone")))->name,
              QStringLiteral("回来了"));

    // An unreadable map fails the call before anything is stored.
    AiEmployeeEntity fresh = back;
    fresh.uuid = QStringLiteral("e-new");
    EXPECT_ANY_THROW(call("hostSyncEmployees", Json{{"employees", Json::array({fresh.toMap(), Json("not a map")})}}));
    EXPECT_FALSE(base::test::wait(employees.getEmployeeIncludingDeleted(QStringLiteral("e-new"))));
}

TEST_F(HostSyncTest, FolderSkillsCarryTheirResolvedPathOnly)
{
    AiEmployeeSkillEntity folder;
    folder.uuid = QStringLiteral("s-folder");
    folder.employeeId = QStringLiteral("emp-1");
    folder.name = QStringLiteral("demo");
    folder.skillType = QStringLiteral("folder");
    AiEmployeeSkillEntity mcp = folder;
    mcp.uuid = QStringLiteral("s-mcp");
    mcp.name = QStringLiteral("tools");
    mcp.skillType = QStringLiteral("mcp");
    EXPECT_EQ(call("hostSyncSkills", Json{{"skills", Json::array({folder.toMap(), mcp.toMap()})}})["count"], 2);
    const Json got = call("hostGetSkills", Json{{"employeeId", "emp-1"}});
    ASSERT_EQ(got["skills"].size(), 2u);
    for (const Json &skill : got["skills"]) {
        if (skill["skillType"] == "folder")
            EXPECT_EQ(skill["resolvedPath"], QDir::cleanPath(home.file(QStringLiteral("skills/demo"))).toStdString());
        else
            EXPECT_FALSE(skill.contains("resolvedPath"));
    }
}

TEST_F(HostSyncTest, AnEmployeesWorkFolderIsReachableWhileTheRecordNamesIt)
{
    const QString work = home.file(QStringLiteral("work"));
    QDir().mkpath(work);
    QFile file(work + QStringLiteral("/main.cpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("int main() {}");
    file.close();
    std::map<QString, DeviceRpcHandler::Handler> files;
    for (auto &[name, h] : handler->fileMethods())
        files[name] = h;
    auto read = [&] {
        return base::test::wait(
            files.at(QStringLiteral("agentReadFile"))(Json{{"path", file.fileName().toStdString()}}));
    };
    EXPECT_FALSE(read()["success"].get<bool>());

    auto &employees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-b"));
    AiEmployeeEntity coder;
    coder.uuid = QStringLiteral("e-coder");
    coder.name = QStringLiteral("程序员");
    coder.deviceId = QStringLiteral("dev-b");
    coder.workPath = work;
    coder.updateTime = 100;
    base::test::wait(employees.saveEmployee(coder));
    EXPECT_TRUE(read()["success"].get<bool>());

    coder.workPath.reset();
    coder.updateTime = 200;
    base::test::wait(employees.saveEmployee(coder));
    EXPECT_FALSE(read()["success"].get<bool>());
}

TEST_F(HostSyncTest, ReceivedMessagesAreStoredUnderTheirOwnDevices)
{
    // emp-1 runs on the calling device, whose chat messages these are.
    AiEmployeeEntity runsThere;
    runsThere.uuid = QStringLiteral("emp-1");
    runsThere.name = QStringLiteral("助手");
    runsThere.deviceId = runsThere.currentDeviceId = caller;
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).saveEmployee(runsThere));
    ChatMessage fromA = ChatMessage::user(QStringLiteral("m-a"), QStringLiteral("emp-1"), QStringLiteral("甲"));
    fromA.deviceId = QStringLiteral("dev-a");
    fromA.seq = 1;
    ChatMessage noDevice = ChatMessage::user(QStringLiteral("m-none"), QStringLiteral("emp-1"), QStringLiteral("无"));
    noDevice.seq = 2;
    ChatMessage fromC = ChatMessage::user(QStringLiteral("m-c"), QStringLiteral("emp-1"), QStringLiteral("丙"));
    fromC.deviceId = QStringLiteral("dev-c");
    fromC.seq = 3;
    const Json sent = Json::array({fromA.toJson(), noDevice.toJson(), fromC.toJson()});
    EXPECT_EQ(call("hostSyncMessages", Json{{"messages", sent}})["count"], 3);
    auto &store = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-b"));
    for (const char *id : {"m-a", "m-c"})
        EXPECT_TRUE(base::test::wait(store.getMessage(QString::fromLatin1(id)))) << id;
    // The store files rows only under a real device; one without is left out, not the whole call.
    EXPECT_FALSE(base::test::wait(store.getMessage(QStringLiteral("m-none"))));
    const auto ofC = base::test::wait(store.getMessagesWithDeviceId(QStringLiteral("dev-c"), QStringLiteral("emp-1")));
    ASSERT_EQ(ofC.size(), 1);
    EXPECT_EQ(ofC[0].id, QStringLiteral("m-c"));
}

TEST_F(HostSyncTest, ProjectEntriesCarryTheirOwnRowsAndCountOnlyChanges)
{
    auto project = [](const char *uuid) {
        ProjectEntity p;
        p.uuid = QString::fromLatin1(uuid);
        p.title = QStringLiteral("项目 ") + p.uuid;
        p.audit.createTime = 100;
        p.audit.updateTime = 100;
        return p;
    };
    auto module = [](const char *uuid, const char *projectUuid) {
        ProjectModuleEntity m;
        m.uuid = QString::fromLatin1(uuid);
        m.projectUuid = QString::fromLatin1(projectUuid);
        m.title = QStringLiteral("模块");
        m.audit.createTime = 100;
        m.audit.updateTime = 100;
        return m;
    };
    const Json sent = Json::array({
        Json{{"project", project("p1").toMap()}, {"modules", Json::array({module("m1", "p1").toMap()})}},
        Json{{"project", project("p2").toMap()}, {"modules", Json::array({module("m2", "p2").toMap()})}},
    });
    EXPECT_EQ(call("hostSyncProjects", Json{{"projects", sent}})["count"], 4);
    EXPECT_EQ(call("hostSyncProjects", Json{{"projects", sent}})["count"], 0);
    for (const bool includeDeleted : {false, true}) {
        const Json got = call("hostGetAllProjects", Json{{"includeDeleted", includeDeleted}});
        ASSERT_EQ(got["projects"].size(), 2u);
        for (const Json &entry : got["projects"]) {
            ASSERT_EQ(entry["modules"].size(), 1u) << includeDeleted;
            EXPECT_EQ(entry["modules"][0]["projectUuid"], entry["project"]["uuid"]);
            EXPECT_TRUE(entry["skills"].empty());
            EXPECT_TRUE(entry["issues"].empty());
        }
    }
}

} // namespace
} // namespace agent
