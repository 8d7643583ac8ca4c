#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/remote_call_server.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/core/gated_chat_client.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace agent {
namespace {

using base::Json;

enum class Transport { inProcess, lan };

// The one agent of dev-b, as its agent manager would hand it out.
class OneAgent final : public LocalAgentSource
{
public:
    AgentImpl *agent = nullptr;
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString employeeId) override
    {
        if (!agent || employeeId != agent->employeeId())
            throw base::Error(QStringLiteral("没有该员工: ") + employeeId);
        co_return agent;
    }
    AgentImpl *getLocalAgent(const QString &employeeId) const override
    {
        return agent && employeeId == agent->employeeId() ? agent : nullptr;
    }
    int localAgentCount() const override { return agent ? 1 : 0; }
};

// Calls the serving handlers in this process and answers the RPC reply map, as the RPC layer would.
AgentProxy::InvokeFunction inProcessInvoker(DeviceRpcHandler::MethodTable table)
{
    auto handlers = std::make_shared<std::map<QString, DeviceRpcHandler::Handler>>(table.begin(), table.end());
    return [handlers](QString method, Json params) -> QCoro::Task<Json> {
        const auto it = handlers->find(method);
        if (it == handlers->end())
            throw RpcException(rpc_protocol::methodNotFound, QStringLiteral("方法未注册: ") + method);
        Json result = co_await it->second(std::move(params));
        co_return Json{{"success", true}, {"result", std::move(result)}, {"error", nullptr}};
    };
}

// Device "dev-a" drives employee emp-1 whose agent runs on device "dev-b",
// either by calling the serving handlers in this process or through a real
// loopback LAN host with both devices registered.
class RemoteAgentEndToEndTest : public test::LanLoopbackTest, public ::testing::WithParamInterface<Transport>
{
protected:
    void SetUp() override
    {
        test::LanLoopbackTest::SetUp();
        DatabaseManager::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        // Each device has its agent database; the agent of dev-b writes its own.
        for (const char *device : {"dev-a", "dev-b"}) {
            const QString dbFolder = _home->file(QStringLiteral("db-") + QLatin1String(device));
            QDir().mkpath(dbFolder);
            base::test::wait(DatabaseManager::getInstance(QLatin1String(device)).initialize(dbFolder));
        }

        client = std::make_shared<test::GatedChatClient>();
        adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-b"), QStringLiteral("emp-1"));
        base::test::wait(agent->initialize(QStringLiteral("emp-1")));
        // The device layer relays the agent's events to the other device; here they go straight across.
        QObject::connect(agent.get(), &IAgent::onEvent, &events, &AgentEventSource::onAgentEvent);

        agents.agent = agent.get();
        handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), agents,
                                                     _home->file(QStringLiteral("skills")));
        AgentProxy::InvokeFunction invoke;
        if (GetParam() == Transport::inProcess) {
            invoke = inProcessInvoker(handler->agentMethods());
        } else {
            startHost(hostSettings());
            LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
            LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
            manager = std::make_unique<RemoteCallManager>(a, QStringLiteral("dev-a"));
            server = std::make_unique<RemoteCallServer>(b, QStringLiteral("dev-b"));
            handler->registerAll(*server);
            QObject::connect(&a, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &m) {
                // Answers can still arrive while the test tears the caller down.
                if (!manager)
                    return;
                const Json payload = rpc_protocol::payloadOf(m);
                if (m.type == LanMessageType::rpcResponse)
                    manager->handleResponse(payload, m.fromId.value_or(QString()));
                else if (m.type == LanMessageType::rpcError)
                    manager->handleError(payload, m.fromId.value_or(QString()));
            });
            QObject::connect(&b, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &m) {
                if (server && m.type == LanMessageType::rpcRequest)
                    server->handleRequest(rpc_protocol::payloadOf(m), m.fromId.value_or(QString()));
            });
            RemoteCallManager *calls = manager.get();
            invoke = [calls](QString method, Json params) {
                return calls->invoke(std::move(method), std::move(params), QStringLiteral("dev-b"));
            };
        }
        remote = std::shared_ptr<AgentProxy>(
            AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, std::move(invoke)).release());
    }

    void TearDown() override
    {
        if (cached)
            base::test::wait(cached->dispose());
        test::settle(30);
        cached.reset();
        remote.reset();
        base::test::wait(agent->dispose());
        agents.agent = nullptr;
        agent.reset();
        if (server)
            server->dispose();
        if (manager)
            manager->dispose();
        server.reset();
        manager.reset();
        handler.reset();
        test::settle(20);
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        test::LanLoopbackTest::TearDown();
    }

    std::shared_ptr<test::GatedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    OneAgent agents;
    std::unique_ptr<DeviceRpcHandler> handler;
    AgentEventSource events;
    std::unique_ptr<RemoteCallManager> manager;
    std::unique_ptr<RemoteCallServer> server;
    std::shared_ptr<AgentProxy> remote;
    std::unique_ptr<CachedAgentProxy> cached;
};

TEST_P(RemoteAgentEndToEndTest, SendReachesTheAgentUnderTheClientIdAndStateComesBack)
{
    MessageInput input;
    input.content = QStringLiteral("你好");
    const QString id = base::test::wait(remote->sendMessage(input));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return agent->status() == AgentStatus::idle && client->calls >= 1; }, 10000));
    const auto messages = base::test::wait(remote->getSessionMessages());
    bool found = false;
    for (const AgentMessage &message : messages)
        found = found || message.id == id;
    EXPECT_TRUE(found) << id.toStdString();
    const AgentStateSnapshot snapshot = base::test::wait(remote->getStateSnapshotAsync());
    EXPECT_EQ(snapshot.status, AgentStatus::idle);
    EXPECT_EQ(remote->getStateSnapshot().status, AgentStatus::idle);
    EXPECT_TRUE(base::test::wait(remote->getCallingToolIdsAsync()).isEmpty());
    EXPECT_TRUE(base::test::wait(remote->getTaskItemsByTopic(QStringLiteral("t1"))).isEmpty());
    // The skill system's configurations are served by the other device too.
    EXPECT_EQ(base::test::wait(remote->getMcpConfigsAsync()), agent->getMcpConfigs());
}

TEST_P(RemoteAgentEndToEndTest, PermissionAnsweredThroughTheCachedProxyReachesTheAgent)
{
    QStringList ran;
    ToolSpec spec;
    spec.name = QStringLiteral("write_it");
    spec.description = QStringLiteral("写文件");
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", Json::object()}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("file_write");
    spec.permissionArgKey = QStringLiteral("path");
    spec.handler = [&ran](Json arguments) -> QCoro::Task<tool::ToolResult> {
        ran << QString::fromStdString(arguments["path"]);
        co_return tool::ToolResult::success(QStringLiteral("ok"));
    };
    agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
    client->turns = {
        {{}, false, {}, {LlmToolCall{"c1", "function", "write_it", R"({"path":"/tmp/one"})"}}},
        {{QStringLiteral("写好了")}, false, {}},
    };

    cached = std::make_unique<CachedAgentProxy>(QStringLiteral("dev-b"), QStringLiteral("emp-1"),
                                                MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
                                                CachedAgentProxy::SessionSummarySynced(), remote);
    base::test::wait(cached->initialize());
    MessageInput input;
    input.content = QStringLiteral("写一个文件");
    input.id = QStringLiteral("m1");
    base::test::wait(cached->sendMessage(input));

    ASSERT_TRUE(test::waitUntil([&] { return cached->getPendingPermissionRequest().has_value(); }, 10000));
    const AgentPermissionRequest request = *cached->getPendingPermissionRequest();
    EXPECT_EQ(request.functionName, QStringLiteral("write_it"));
    EXPECT_EQ(agent->getPendingPermissionRequest()->requestId, request.requestId);

    base::test::wait(cached->respondToPermission(request.requestId, PermissionDecision::allow));
    EXPECT_FALSE(cached->getPendingPermissionRequest());
    ASSERT_TRUE(test::waitUntil([&] { return ran.size() == 1; }, 10000));
    EXPECT_EQ(ran, QStringList{QStringLiteral("/tmp/one")});
    EXPECT_FALSE(agent->getPendingPermissionRequest());
    // The optimistic row stays in this device's store under the client's id.
    EXPECT_TRUE(base::test::wait(
        MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")).getMessage(QStringLiteral("m1"))));
}

// Adding an item, changing a topic's texts and clearing completed specs reach
// the agent of the other device, and a topic it does not have is refused.
TEST_P(RemoteAgentEndToEndTest, TopicEditsAndSpecClearingReachTheOtherDevicesAgent)
{
    const TodoStore todos(DatabaseManager::getInstance(QStringLiteral("dev-b")));
    const SpecStore specs(DatabaseManager::getInstance(QStringLiteral("dev-b")));
    TodoTopicEntity topic;
    topic.id = QStringLiteral("t1");
    topic.employeeId = QStringLiteral("emp-1");
    topic.title = QStringLiteral("周报");
    base::test::wait(todos.saveTopic(topic));
    TodoTopicEntity foreign = topic;
    foreign.id = QStringLiteral("t-other");
    foreign.employeeId = QStringLiteral("emp-2");
    base::test::wait(todos.saveTopic(foreign));
    for (const char *id : {"s-done", "s-open"}) {
        SpecItemEntity spec;
        spec.id = QString::fromLatin1(id);
        spec.employeeId = QStringLiteral("emp-1");
        spec.title = spec.id;
        spec.status = spec.id == QLatin1String("s-done") ? QStringLiteral("completed") : QStringLiteral("draft");
        base::test::wait(specs.save(spec));
    }
    cached = std::make_unique<CachedAgentProxy>(QStringLiteral("dev-b"), QStringLiteral("emp-1"),
                                                MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
                                                CachedAgentProxy::SessionSummarySynced(), remote);
    base::test::wait(cached->initialize());

    base::test::wait(
        cached->addTaskItem(QStringLiteral("t1"), QStringLiteral("收集数据"), QStringLiteral("- 销售\n- 库存")));
    const auto items = base::test::wait(todos.findTaskItemsByTopic(QStringLiteral("t1")));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, QStringLiteral("收集数据"));
    EXPECT_EQ(items[0].content, QStringLiteral("- 销售\n- 库存"));
    EXPECT_EQ(items[0].employeeId, QStringLiteral("emp-1"));
    EXPECT_EQ(base::test::wait(cached->getTaskItemsByTopic(QStringLiteral("t1"))).size(), 1);
    base::test::wait(cached->addTaskItem(QStringLiteral("t1"), QStringLiteral("写总结"), QString()));
    const auto twoItems = base::test::wait(cached->getTaskItemsByTopic(QStringLiteral("t1")));
    ASSERT_EQ(twoItems.size(), 2);
    EXPECT_EQ(twoItems[1]["title"], "写总结") << "a new item goes last";

    base::test::wait(cached->updateTopicContent(QStringLiteral("t1"), QStringLiteral("月报"), QString()));
    const auto stored = base::test::wait(todos.findTopicByIdIncludingDeleted(QStringLiteral("t1")));
    EXPECT_EQ(stored->title, QStringLiteral("月报"));
    EXPECT_EQ(stored->description, QString()) << "an empty description is written, not skipped";

    // Another employee's topic and one that is gone are refused, and nothing is written.
    base::test::wait(todos.softDeleteTopic(QStringLiteral("t1")));
    for (const char *id : {"t-other", "t1", "nope"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(base::test::wait(cached->addTaskItem(QString::fromLatin1(id), QStringLiteral("x"), QString())),
                     std::exception);
        EXPECT_THROW(
            base::test::wait(cached->updateTopicContent(QString::fromLatin1(id), QStringLiteral("x"), std::nullopt)),
            std::exception);
    }
    EXPECT_EQ(base::test::wait(todos.findTopicByIdIncludingDeleted(QStringLiteral("t-other")))->title,
              QStringLiteral("周报"));
    EXPECT_EQ(base::test::wait(todos.findTaskItemsByTopic(QStringLiteral("t-other"))).size(), 0);

    base::test::wait(cached->clearCompletedSpecs());
    EXPECT_TRUE(base::test::wait(cached->getCompletedSpecs()).isEmpty());
    const auto active = base::test::wait(cached->getActiveSpecs());
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active[0]["id"], "s-open");
}

INSTANTIATE_TEST_SUITE_P(Transports, RemoteAgentEndToEndTest, ::testing::Values(Transport::inProcess, Transport::lan),
                         [](const auto &info) { return info.param == Transport::lan ? "Lan" : "InProcess"; });

} // namespace
} // namespace agent
