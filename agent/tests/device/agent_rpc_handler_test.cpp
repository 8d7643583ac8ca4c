#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/core/gated_chat_client.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>

namespace agent {
namespace {

using base::Json;
namespace m = agent_rpc_method;

// Serves one agent under its own employee id. An unknown id gives an error from the asynchronous
// lookup but a null pointer from the plain one, so callers have to handle both forms.
class OneAgent final : public LocalAgentSource
{
public:
    // Borrowed from the fixture, which sets it before the handler is built. Both lookups
    // dereference it without a check, so it must be set before any call and outlive the last one.
    AgentImpl *agent = nullptr;
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString employeeId) override
    {
        // This is a coroutine, so the error is stored in the task and appears when the caller
        // awaits it, not at the call.
        if (employeeId != agent->employeeId())
            throw base::Error(QStringLiteral("没有该员工: ") + employeeId);
        co_return agent;
    }
    AgentImpl *getLocalAgent(const QString &employeeId) const override
    {
        return employeeId == agent->employeeId() ? agent : nullptr;
    }
    int localAgentCount() const override { return 1; }
};

// The agent handlers of dev-b over its one agent and the employee record beside it.
// Counts the employee broadcasts; every other sync is unused here.
class BroadcastLog final : public DeviceDataSync
{
public:
    // Keeps repeats and their order, so a test can tell two broadcasts of one employee from a
    // single one.
    QStringList broadcasts;
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) override
    {
        broadcasts << employeeId;
        co_return;
    }
    QCoro::Task<void> syncAllFromDevices() override { co_return; }
    QCoro::Task<void> syncEmployeesFromDevices() override { co_return; }
    QCoro::Task<std::optional<AiEmployeeEntity>> syncEmployeeFromDevice(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> syncEmployeeToDevice(QString, QString) override { co_return false; }
    QCoro::Task<void> deleteEmployeeWithSync(QString) override { co_return; }
    QCoro::Task<void> syncSessionsFromDevices() override { co_return; }
    QCoro::Task<void> syncSessionSummariesFromDevices() override { co_return; }
    QCoro::Task<void> deleteSessionWithSync(QString) override { co_return; }
    QCoro::Task<void> syncSkillsFromDevices() override { co_return; }
    QCoro::Task<void> broadcastSkillToAllDevices(QString) override { co_return; }
    QCoro::Task<void> broadcastGlobalSkillsToAllDevices() override { co_return; }
    QCoro::Task<void> syncProjectsFromDevices() override { co_return; }
    QCoro::Task<void> broadcastProjectToAllDevices(QString) override { co_return; }
    QCoro::Task<void> deleteProjectWithSync(QString) override { co_return; }
    QCoro::Task<std::optional<QString>> syncSingleFolderSkill(QString, QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
};

class AgentRpcHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Instances from an earlier test would otherwise still serve dev-b with the earlier
        // database.
        DatabaseManager::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        QDir().mkpath(home.file(QStringLiteral("db")));
        base::test::wait(DatabaseManager::getInstance(QStringLiteral("dev-b")).initialize(home.file(QStringLiteral("db"))));
        // The old project, the reasoning effort and the time of 100 are there to be looked for
        // later: tests check that the project is answered or cleared, and that the effort survives
        // a change of provider.
        AiEmployeeEntity record;
        record.uuid = QStringLiteral("emp-1");
        record.name = QStringLiteral("助手");
        record.deviceId = QStringLiteral("dev-b");
        record.projectUuid = QStringLiteral("p-old");
        record.projectName = QStringLiteral("旧项目");
        record.modelConfig = QStringLiteral(R"({"reasoningEffort":"high"})");
        record.updateTime = 100;
        base::test::wait(employees().saveEmployee(record));

        client = std::make_shared<test::GatedChatClient>();
        adapter = std::make_shared<LlmChatAdapter>();
        // Replaces the adapter's sleep by one that finishes at once, so no pause asked for through
        // it costs the test real time.
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-b"), QStringLiteral("emp-1"));
        base::test::wait(agent->initialize(QStringLiteral("emp-1")));
        // Set before the handler is built over agents, so the handler never sees a source without
        // its agent.
        agents.agent = agent.get();
        handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), agents, home.file(QStringLiteral("skills")));
        // Copies the handlers into a map by name, so that a test reaches a method the way a remote
        // request would, by its method name.
        for (auto &[name, h] : handler->agentMethods())
            methods[name] = h;
    }

    // The agent is disposed while the handler and the database still exist. After that come the
    // handler, which refers to the agent source, then the agent, and the database last, since the
    // services work on it.
    void TearDown() override
    {
        base::test::wait(agent->dispose());
        handler.reset();
        agent.reset();
        MessageStoreServiceImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        DatabaseManager::resetForTesting();
    }

    EmployeeManagerImpl &employees() { return EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")); }
    // Reads the row afresh each time, so a test sees what was stored and not a copy it held. The
    // employee must exist, as the optional is dereferenced unchecked.
    AiEmployeeEntity record() { return *base::test::wait(employees().getEmployee(QStringLiteral("emp-1"))); }
    // Sets employeeId to emp-1 whatever params held, so a request for another employee has to go
    // through methods directly. An unregistered method name throws from at.
    Json call(const QString &method, Json params)
    {
        params["employeeId"] = "emp-1";
        return base::test::wait(methods.at(method)(std::move(params)));
    }

    base::test::TempHome home;
    std::shared_ptr<test::GatedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    OneAgent agents;
    std::unique_ptr<DeviceRpcHandler> handler;
    std::map<QString, DeviceRpcHandler::Handler> methods;
};

TEST_F(AgentRpcHandlerTest, SettingTheProjectMovesTheAgentAndTheEmployeeRecordTogether)
{
    // Without a project in the agent's context, the record's project answers.
    EXPECT_EQ(call(m::getProjectUuid, Json::object())["projectUuid"], "p-old");

    call(m::setProject, Json{{"projectData", Json{{"projectUuid", "p1"}, {"projectName", "甲"}, {"workPath", "/w"}}}});
    EXPECT_EQ(agent->getCurrentProjectUuid(), QStringLiteral("p1"));
    EXPECT_EQ(record().projectUuid, QStringLiteral("p1"));
    EXPECT_EQ(record().projectName, QStringLiteral("甲"));
    EXPECT_EQ(record().workPath, QStringLiteral("/w"));
    EXPECT_EQ(call(m::getProjectUuid, Json::object())["projectUuid"], "p1");

    // An explicit null clears the project on both sides. Afterwards neither the agent nor the
    // record has one, so the last query answers null where the first one fell back to p-old.
    call(m::setProject, Json{{"projectData", nullptr}});
    EXPECT_FALSE(agent->getCurrentProjectUuid());
    EXPECT_FALSE(record().projectUuid);
    EXPECT_FALSE(record().projectName);
    EXPECT_FALSE(record().workPath);
    EXPECT_TRUE(call(m::getProjectUuid, Json::object())["projectUuid"].is_null());
}

TEST_F(AgentRpcHandlerTest, ProviderAndProjectCallsSpreadTheEmployeeRecordEvenWhenNothingChanged)
{
    BroadcastLog sync;
    handler->setDataSync(&sync);
    const Json provider{{"providerConfig", Json{{"provider", "openai"}, {"model", "gpt-x"}, {"apiKey", "k-1"}}}};
    call(m::setProvider, provider);
    call(m::setProvider, provider);
    call(m::setProject, Json{{"projectData", nullptr}});
    call(m::setProject, Json{{"projectData", nullptr}});
    // Two provider calls and two project calls make four entries. The second of each pair repeats
    // the first and changes nothing, yet it is broadcast too.
    EXPECT_EQ(sync.broadcasts, QStringList(4, QStringLiteral("emp-1")));
    // The handler keeps the bare pointer and lives until TearDown, while sync ends with this test
    // body, so the pointer is taken back first.
    handler->setDataSync(nullptr);
}

TEST_F(AgentRpcHandlerTest, SettingTheProviderCopiesItToTheRecordAndKeepsAnUnsentReasoningEffort)
{
    // The configuration sent has no reasoningEffort. The record had "high" from SetUp, and the
    // check on modelConfig below expects exactly that text to remain.
    call(m::setProvider, Json{{"providerConfig", Json{{"provider", "openai"}, {"model", "gpt-x"}, {"apiKey", "k-1"}}}});
    ASSERT_TRUE(agent->getProviderConfig());
    EXPECT_EQ(agent->getProviderConfig()->model, QStringLiteral("gpt-x"));
    const AiEmployeeEntity after = record();
    EXPECT_EQ(after.provider, QStringLiteral("openai"));
    EXPECT_EQ(after.model, QStringLiteral("gpt-x"));
    EXPECT_EQ(after.modelConfig, QStringLiteral(R"({"reasoningEffort":"high"})"));
    // The same configuration again writes nothing.
    call(m::setProvider, Json{{"providerConfig", Json{{"provider", "openai"}, {"model", "gpt-x"}, {"apiKey", "k-1"}}}});
    // Compared with the snapshot taken after the first call: a second write would have moved
    // updateTime, so an equal time shows the record was left alone.
    EXPECT_EQ(record().updateTime, after.updateTime);
    EXPECT_EQ(call(m::getProvider, Json::object())["providerConfig"]["model"], "gpt-x");
}

TEST_F(AgentRpcHandlerTest, StateTodosAndAnUnknownEmployee)
{
    EXPECT_EQ(call(m::getOrCreate, Json::object())["status"], "idle");
    const Json stats = call(m::getTodoStats, Json::object());
    for (const char *key : {"pending", "in_progress", "completed"})
        EXPECT_TRUE(stats.contains(key)) << key;
    EXPECT_TRUE(call(m::getPendingPermission, Json::object())["request"].is_null());
    // An answer to a confirmation nobody asked for is accepted and returns an empty object, not an
    // error.
    EXPECT_EQ(call(m::respondConfirm, Json{{"requestId", "none"}, {"selectedOption", "a"}}), Json::object());
    EXPECT_TRUE(call(m::getContext, Json::object()).contains("context"));
    // Goes round call, which would have put emp-1 back. The error comes from OneAgent's lookup and
    // passes through the handler to the waiter.
    EXPECT_ANY_THROW(base::test::wait(methods.at(m::getState)(Json{{"employeeId", "emp-x"}})));
}

} // namespace
} // namespace agent
