#include "app/service/employee_chat/chat_controller_base.h"
#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using agent::test::FakeLlmServer;

namespace {

QByteArray callChunk()
{
    return R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"run_check","arguments":"{\"command\":\"make check\"}"}}]}}]})";
}

// One chat turn of employee emp-1, whose agent runs on this device (dev-a) with
// the loopback fake provider as its model: the controller sends, the agent asks
// to run a tool, the chat approves, the agent answers.
TEST(ChatOneTurnTest, SendAskApproveAndEndAsOneGroupedReply)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    agent::DatabaseManager::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    PermissionService::resetForTesting();
    QDir().mkpath(home.file("db"));
    base::test::wait(agent::DatabaseManager::getInstance("dev-a").initialize(home.file("db")));

    int served = 0;
    FakeLlmServer server([&served](const FakeLlmServer::Request &) {
        if (served++ == 0)
            return FakeLlmServer::Reply{200, FakeLlmServer::sse({callChunk(),
                                                                 R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})",
                                                                 "[DONE]"})};
        return FakeLlmServer::Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"检查通过"}}]})",
                                                             R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                                             "[DONE]"})};
    });
    const agent::ProviderConfig config = agent::ProviderConfig::fromMap(
        Json{{"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"}, {"baseUrl", server.baseUrl().toStdString()}});
    auto adapter = std::make_shared<agent::LlmChatAdapter>();
    // As the device layer sets up a local agent: its turns land in this device's store.
    adapter->configurePersistence(QStringLiteral("dev-a"), &agent::MessageStoreServiceImpl::getInstance("dev-a"));
    auto agentImpl = std::make_unique<agent::AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
    base::test::wait(agentImpl->initialize(QStringLiteral("emp-1")));
    // With its own key the agent keeps this provider: the chat never replaces it.
    base::test::wait(agentImpl->setProvider(config));
    QStringList ran;
    agent::ToolSpec spec;
    spec.name = QStringLiteral("run_check");
    spec.description = QStringLiteral("运行检查");
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", {{"command", {{"type", "string"}}}}}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("command_execute");
    spec.permissionArgKey = QStringLiteral("command");
    spec.handler = [&ran](Json arguments) -> QCoro::Task<agent::tool::ToolResult> {
        ran << QString::fromStdString(arguments["command"].get<std::string>());
        co_return agent::tool::ToolResult::success(QStringLiteral("全部通过"));
    };
    agentImpl->toolRegistry().registerTool(std::make_shared<agent::TableTool>(std::move(spec)));

    std::shared_ptr<agent::AgentProxy> proxy(
        agent::AgentProxy::local(QStringLiteral("dev-a"), QStringLiteral("emp-1"), agentImpl.get()).release());
    auto cached = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-a"), QStringLiteral("emp-1"),
                                                            agent::MessageStoreServiceImpl::getInstance("dev-a"),
                                                            agent::CachedAgentProxy::SessionSummarySynced(), proxy);
    proxy->attach();
    base::test::wait(cached->initialize());

    FakeChatDevice device;
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.currentDeviceId = QStringLiteral("dev-a");
    device.employees[employee.uuid] = employee;
    device.proxies[QStringLiteral("dev-a")] = cached.get();
    // The device layer republishes the local agent's events for the chats.
    QObject::connect(agentImpl.get(), &agent::IAgent::onEvent, &device, [&device](const agent::AgentEvent &event) {
        agent::AgentEvent republished = event;
        republished.employeeId = QStringLiteral("emp-1");
        republished.fromDeviceId = QStringLiteral("dev-a");
        Q_EMIT device.agentEvent(republished);
    });

    TestChatController controller(QStringLiteral("emp-1"), QStringLiteral("s1"), &device);
    base::test::wait(controller.loadSession());
    EXPECT_EQ(controller.employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    base::test::wait(controller.sendMessage(QStringLiteral("跑一下检查")));

    ASSERT_TRUE(waitUntil([&] { return controller.groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
    const ChatMessage ask = *controller.groupedMessages.pendingPermissionMessage;
    EXPECT_EQ((*ask.metadata)["functionName"], "run_check");
    EXPECT_EQ((*ask.metadata)["args"]["arguments"]["command"], "make check");
    EXPECT_EQ(controller.chatWindowStatus(), ChatWindowStatus::waitingPermission);
    EXPECT_TRUE(ran.isEmpty());

    base::test::wait(controller.handlePermissionDecision(base::fromStd((*ask.metadata)["requestId"].get<std::string>()),
                                                         PermissionDecision::allowOnce));
    const auto done = [&] {
        const GroupedMessages &g = controller.groupedMessages;
        return controller.chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
            && !g.groups.isEmpty() && g.groups.last().type == MessageGroupType::assistant
            && g.groups.last().message.content == QStringLiteral("检查通过");
    };
    if (!waitUntil(done, 20000)) {
        for (const ChatMessage &m : controller.messages)
            ADD_FAILURE() << m.id.toStdString() << " " << int(m.type) << " " << m.content.toStdString() << " "
                          << int(m.processingStatus);
        ADD_FAILURE() << "status " << int(controller.chatWindowStatus()) << " pending "
                      << controller.groupedMessages.pendingPermissionMessage.has_value();
        FAIL();
    }
    EXPECT_EQ(ran, QStringList({"make check"}));
    const QList<MessageGroup> &groups = controller.groupedMessages.groups;
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].type, MessageGroupType::user);
    EXPECT_EQ(groups[0].message.content, QStringLiteral("跑一下检查"));
    EXPECT_EQ(groups[1].type, MessageGroupType::completedAction);
    ASSERT_EQ(groups[1].toolCalls.size(), 1);
    const ToolCallEntry &entry = groups[1].toolCalls[0];
    EXPECT_FALSE(entry.isRunning());
    EXPECT_TRUE(entry.isSuccess());
    EXPECT_EQ(entry.result->functionResult, QStringLiteral("全部通过"));
    EXPECT_EQ(controller.permissionDecisions.size(), 1);
    EXPECT_FALSE(controller.groupedMessages.activeGroup.has_value());

    controller.onDispose();
    base::test::wait(cached->dispose());
    cached.reset();
    proxy.reset();
    base::test::wait(agentImpl->dispose());
    agentImpl.reset();
    PermissionService::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    agent::DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
}

} // namespace
