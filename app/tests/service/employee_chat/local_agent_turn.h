#pragma once

#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/pending_work.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio::test {

using agent::test::FakeLlmServer;

// Two pieces of a reply, "第一步，" then "打开周报", and no end: the caller
// makes the server stall or cut after them.
inline FakeLlmServer::Reply twoPiecesOfAReply()
{
    return {200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"第一步，"}}]})",
                                     R"({"choices":[{"index":0,"delta":{"content":"打开周报"}}]})"})};
}

// Employee emp-1 running on a real agent of device dev-a whose model is the
// loopback fake provider: its first answer calls run_check (a command the user
// must allow), the next streams the reply pieces. The fake device hands out the
// agent's cached proxy and republishes its events, as the device layer does.
class LocalAgentTurn
{
public:
    LocalAgentTurn(const base::test::TempHome &home, QList<QByteArray> replyPieces,
                   std::optional<QString> employeeName = std::nullopt)
        : _replyPieces(std::move(replyPieces)),
          server([this](const FakeLlmServer::Request &request) { return answer(request); })
    {
        agent::DatabaseManager::resetForTesting();
        agent::MessageStoreServiceImpl::resetForTesting();
        PermissionService::resetForTesting();
        QDir().mkpath(home.file("db"));
        base::test::wait(agent::DatabaseManager::getInstance("dev-a").initialize(home.file("db")));

        const agent::ProviderConfig config = agent::ProviderConfig::fromMap(
            base::Json{{"provider", "openai"},
                       {"model", "gpt-4o"},
                       {"apiKey", "sk-test"},
                       {"baseUrl", server.baseUrl().toStdString()}});
        auto adapter = std::make_shared<agent::LlmChatAdapter>();
        // As the device layer sets up a local agent: its turns land in this device's store.
        adapter->configurePersistence(QStringLiteral("dev-a"), &agent::MessageStoreServiceImpl::getInstance("dev-a"));
        agentImpl = std::make_unique<agent::AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
        base::test::wait(agentImpl->initialize(QStringLiteral("emp-1")));
        // With its own key the agent keeps this provider: the chat never replaces it.
        base::test::wait(agentImpl->setProvider(config));
        agent::ToolSpec spec;
        spec.name = QStringLiteral("run_check");
        spec.description = QStringLiteral("运行检查");
        spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", {{"command", {{"type", "string"}}}}}};
        spec.requiresPermission = true;
        spec.permissionType = QStringLiteral("command_execute");
        spec.permissionArgKey = QStringLiteral("command");
        spec.handler = [this](base::Json arguments) -> QCoro::Task<agent::tool::ToolResult> {
            ran << QString::fromStdString(arguments["command"].get<std::string>());
            co_return agent::tool::ToolResult::success(QStringLiteral("全部通过"));
        };
        agentImpl->toolRegistry().registerTool(std::make_shared<agent::TableTool>(std::move(spec)));
        proxy.reset(
            agent::AgentProxy::local(QStringLiteral("dev-a"), QStringLiteral("emp-1"), agentImpl.get()).release());
        cached = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-a"), QStringLiteral("emp-1"),
                                                           agent::MessageStoreServiceImpl::getInstance("dev-a"),
                                                           agent::CachedAgentProxy::SessionSummarySynced(), proxy);
        proxy->attach();
        base::test::wait(cached->initialize());

        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        if (employeeName)
            employee.name = *employeeName;
        employee.currentDeviceId = QStringLiteral("dev-a");
        device.employees[employee.uuid] = employee;
        device.proxies[QStringLiteral("dev-a")] = cached.get();
        QObject::connect(agentImpl.get(), &agent::IAgent::onEvent, &device, [this](const agent::AgentEvent &event) {
            agent::AgentEvent republished = event;
            republished.employeeId = QStringLiteral("emp-1");
            republished.fromDeviceId = QStringLiteral("dev-a");
            Q_EMIT device.agentEvent(republished);
        });
    }
    ~LocalAgentTurn() { tearDown(); }
    LocalAgentTurn(const LocalAgentTurn &) = delete;
    LocalAgentTurn &operator=(const LocalAgentTurn &) = delete;

    // Disposes the proxy and the agent and resets the stores; once.
    void tearDown()
    {
        if (!agentImpl)
            return;
        base::test::wait(cached->dispose());
        cached.reset();
        proxy.reset();
        base::test::wait(agentImpl->dispose());
        agentImpl.reset();
        // Store writes the proxy started on the turn's last events end before the stores go.
        base::PendingWork::drain(std::chrono::seconds(20));
        PermissionService::resetForTesting();
        agent::MessageStoreServiceImpl::resetForTesting();
        agent::DatabaseManager::resetForTesting();
    }

    int served = 0;
    // The commands run_check was run with.
    QStringList ran;
    // When set, answers every model request instead of the run_check turn:
    // with the number of requests served before it.
    std::function<FakeLlmServer::Reply(int served, const FakeLlmServer::Request &)> script;

private:
    QList<QByteArray> _replyPieces;

    FakeLlmServer::Reply answer(const FakeLlmServer::Request &request)
    {
        if (script)
            return script(served++, request);
        if (served++ == 0)
            return FakeLlmServer::Reply{
                200,
                FakeLlmServer::sse(
                    {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"run_check","arguments":"{\"command\":\"make check\"}"}}]}}]})",
                     R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
        QList<QByteArray> lines;
        for (const QByteArray &piece : _replyPieces)
            lines << QByteArray(R"({"choices":[{"index":0,"delta":{"content":")") + piece + R"("}}]})";
        lines << R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
              << "[DONE]";
        return FakeLlmServer::Reply{200, FakeLlmServer::sse(lines)};
    }

public:
    FakeLlmServer server;
    std::unique_ptr<agent::AgentImpl> agentImpl;
    std::shared_ptr<agent::AgentProxy> proxy;
    std::unique_ptr<agent::CachedAgentProxy> cached;
    FakeChatDevice device;
};

} // namespace tavrio::test
