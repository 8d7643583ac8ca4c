/*
 * Fixture and helpers for tests that run a whole AgentImpl against a local fake server and a
 * database under the test's home directory. SetUp opens the database and calls start(), which
 * builds the agent and registers the run_check tool. A test queues replies made by callReply and
 * textReply, drives the agent with turn(), and reads what was sent through shapeOf(). stop()
 * followed by start() gives a new agent over the same stored data.
 */
#include "agent/tests/agent/loopback_agent.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/core/core_test_support.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <QDir>

namespace agent::test {

using Reply = FakeLlmServer::Reply;

// command sits in a JSON string inside another JSON string, so a quote or backslash in it would
// need escaping for both levels. With command ls and id c1, the arguments decode to
// {"command":"ls"}.
Reply callReply(const QByteArray &command, const QByteArray &id)
{
    return Reply{200, FakeLlmServer::sse(
                          {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":")" + id
                               + R"(","type":"function","function":{"name":"run_check","arguments":"{\"command\":\")"
                               + command + R"(\"}"}}]}}]})",
                           R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

// text is pasted in unescaped, so it must already be valid inside a JSON string.
Reply textReply(const QByteArray &text)
{
    return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("}}]})",
                                          R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

// Gives one line per message: role, calls as id(arguments), the id of the call being answered,
// then the text. A call c1 reads as assistant c1({"command":"ls"}), and a result with content ok
// as tool c1 ok. System messages are left out.
QStringList shapeOf(const QByteArray &body)
{
    QStringList out;
    const base::Json request = base::parseJson(body);
    for (const base::Json &m : request["messages"]) {
        const QString role = QString::fromStdString(m.value("role", std::string()));
        if (role == u"system")
            continue;
        QString line = role;
        if (m.contains("tool_calls"))
            for (const base::Json &c : m["tool_calls"])
                line += u' ' + QString::fromStdString(c.value("id", std::string())) + u'('
                        + QString::fromStdString(c["function"].value("arguments", std::string())) + u')';
        if (m.contains("tool_call_id"))
            line += u' ' + QString::fromStdString(m["tool_call_id"].get<std::string>());
        // Content that is missing, null, empty or an array adds nothing to the line.
        if (m.contains("content") && m["content"].is_string() && !m["content"].get<std::string>().empty())
            line += u' ' + QString::fromStdString(m["content"].get<std::string>());
        out << line;
    }
    return out;
}

void LoopbackAgentTest::SetUp()
{
    base::setConsoleSinkForTesting([](const QString &) {});
    // Both stores are reached through static getInstance calls, so what an earlier test left is
    // cleared before the database is opened. The "dev-a" key must match the one start() uses.
    DatabaseManager::resetForTesting();
    MessageStoreServiceImpl::resetForTesting();
    QDir().mkpath(home.file("db"));
    base::test::wait(DatabaseManager::getInstance("dev-a").initialize(home.file("db")));
    start();
}

void LoopbackAgentTest::TearDown()
{
    // The agent goes first, while the stores its adapter was configured with still exist.
    stop();
    MessageStoreServiceImpl::resetForTesting();
    DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
}

void LoopbackAgentTest::start()
{
    auto adapter = std::make_shared<LlmChatAdapter>();
    adapter->configurePersistence(QStringLiteral("dev-a"), &MessageStoreServiceImpl::getInstance("dev-a"));
    agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
    base::test::wait(agent->initialize(QStringLiteral("emp-1")));
    base::test::wait(
        agent->setProvider(ProviderConfig::fromMap(base::Json{{"provider", "openai"},
                                                              {"model", "gpt-4o"},
                                                              {"apiKey", "sk-test"},
                                                              {"baseUrl", server.baseUrl().toStdString()}})));
    ToolSpec spec;
    spec.name = QStringLiteral("run_check");
    spec.description = QStringLiteral("运行检查");
    spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", {{"command", {{"type", "string"}}}}}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("command_execute");
    // Must name the same argument as the schema and the handler.
    spec.permissionArgKey = QStringLiteral("command");
    spec.handler = [this](base::Json arguments) -> QCoro::Task<tool::ToolResult> {
        // Notes a command only when the handler really runs, so a test can tell an executed call
        // from a merely requested one.
        ran << QString::fromStdString(arguments["command"].get<std::string>());
        co_return tool::ToolResult::success(QStringLiteral("全部通过"));
    };
    agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
}

void LoopbackAgentTest::stop()
{
    // Makes a second call harmless, so a test may stop the agent itself before TearDown does.
    if (!agent)
        return;
    base::test::wait(agent->dispose());
    agent.reset();
}

void LoopbackAgentTest::turn(const QString &text, std::optional<PermissionDecision> decision)
{
    const qsizetype before = server.requests.size();
    MessageInput input;
    input.content = text;
    base::test::wait(agent->sendMessage(input));
    if (decision) {
        // The request may turn up after sendMessage has finished, so it is awaited before its id
        // is read.
        ASSERT_TRUE(waitUntil([&] { return agent->getPendingPermissionRequest().has_value(); }, 20000));
        base::test::wait(agent->respondToPermission(agent->getPendingPermissionRequest()->requestId, *decision));
    }
    // Waits for both signs that the turn is over: idle status and no current message.
    ASSERT_TRUE(waitUntil(
        [&] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }, 20000));
    // A turn with a decision takes two requests, one answered by the tool call and one carrying
    // its outcome; a plain turn takes one. Replies that chain several calls do not fit this count.
    EXPECT_EQ(server.requests.size(), before + (decision ? 2 : 1)) << text.toStdString();
}

} // namespace agent::test
