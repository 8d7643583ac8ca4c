#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace agent {
namespace {

using test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;

// A model server that numbers its calls per response: every call it makes is call_0.
Reply callReply(const QByteArray &command)
{
    return Reply{200, FakeLlmServer::sse(
                          {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_0","type":"function","function":{"name":"run_check","arguments":"{\"command\":\")"
                               + command + R"(\"}"}}]}}]})",
                           R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

Reply textReply(const QByteArray &text)
{
    return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("}}]})",
                                          R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

// A request body as one line per message: role, call ids or answered id, text.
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
        if (m.contains("content") && m["content"].is_string() && !m["content"].get<std::string>().empty())
            line += u' ' + QString::fromStdString(m["content"].get<std::string>());
        out << line;
    }
    return out;
}

struct Answer
{
    const char *name;
    PermissionDecision decision;
    const char *result;
};

void PrintTo(const Answer &answer, std::ostream *os)
{
    *os << answer.name;
}

class ReusedCallIdTest : public ::testing::TestWithParam<Answer>
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        DatabaseManager::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        QDir().mkpath(home.file("db"));
        base::test::wait(DatabaseManager::getInstance("dev-a").initialize(home.file("db")));
        start();
    }

    void TearDown() override
    {
        stop();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    // A local agent of emp-1 on the loopback model, as the device layer makes one.
    void start()
    {
        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->configurePersistence(QStringLiteral("dev-a"), &MessageStoreServiceImpl::getInstance("dev-a"));
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
        base::test::wait(agent->initialize(QStringLiteral("emp-1")));
        base::test::wait(agent->setProvider(ProviderConfig::fromMap(base::Json{
            {"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"}, {"baseUrl", server.baseUrl().toStdString()}})));
        ToolSpec spec;
        spec.name = QStringLiteral("run_check");
        spec.description = QStringLiteral("运行检查");
        spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", {{"command", {{"type", "string"}}}}}};
        spec.requiresPermission = true;
        spec.permissionType = QStringLiteral("command_execute");
        spec.permissionArgKey = QStringLiteral("command");
        spec.handler = [this](base::Json arguments) -> QCoro::Task<tool::ToolResult> {
            ran << QString::fromStdString(arguments["command"].get<std::string>());
            co_return tool::ToolResult::success(QStringLiteral("全部通过"));
        };
        agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
    }

    void stop()
    {
        if (!agent)
            return;
        base::test::wait(agent->dispose());
        agent.reset();
    }

    // Sends a message; answers the permission question, if one comes, with decision.
    void turn(const QString &text, std::optional<PermissionDecision> decision = std::nullopt)
    {
        const qsizetype before = server.requests.size();
        MessageInput input;
        input.content = text;
        base::test::wait(agent->sendMessage(input));
        if (decision) {
            ASSERT_TRUE(test::waitUntil([&] { return agent->getPendingPermissionRequest().has_value(); }, 20000));
            base::test::wait(agent->respondToPermission(agent->getPendingPermissionRequest()->requestId, *decision));
        }
        ASSERT_TRUE(test::waitUntil(
            [&] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }, 20000));
        EXPECT_EQ(server.requests.size(), before + (decision ? 2 : 1)) << text.toStdString();
    }

    base::test::TempHome home;
    QList<Reply> script;
    FakeLlmServer server{[this](const FakeLlmServer::Request &) {
        return script.isEmpty() ? textReply("多余的请求") : script.takeFirst();
    }};
    std::unique_ptr<AgentImpl> agent;
    QStringList ran;
};

// The second turn's call comes back as call_0, the id of the first turn's
// call: its result goes out behind it, and the chat goes on, also on an agent
// made anew from what was stored.
TEST_P(ReusedCallIdTest, ALaterTurnsCallWithAnEarlierId)
{
    const Answer answer = GetParam();
    script = {callReply("make a"), textReply("一好了"), callReply("make b"), textReply("二好了"), textReply("三好了"),
              textReply("四好了")};
    turn(QStringLiteral("检查一"), PermissionDecision::allow);
    turn(QStringLiteral("检查二"), answer.decision);
    const QStringList second{
        QStringLiteral("user 检查一"),          QStringLiteral(R"(assistant call_0({"command":"make a"}))"),
        QStringLiteral("tool call_0 全部通过"), QStringLiteral("assistant 一好了"),
        QStringLiteral("user 检查二"),          QStringLiteral(R"(assistant call_0({"command":"make b"}))"),
        QStringLiteral("tool call_0 ") + QString::fromUtf8(answer.result)};
    ASSERT_EQ(server.requests.size(), 4);
    EXPECT_EQ(shapeOf(server.requests[3].body), second);

    turn(QStringLiteral("检查三"));
    QStringList third = second;
    third << QStringLiteral("assistant 二好了") << QStringLiteral("user 检查三");
    ASSERT_EQ(server.requests.size(), 5);
    EXPECT_EQ(shapeOf(server.requests[4].body), third);

    // A restart reads the history back from the store.
    stop();
    start();
    turn(QStringLiteral("检查四"));
    third << QStringLiteral("assistant 三好了") << QStringLiteral("user 检查四");
    ASSERT_EQ(server.requests.size(), 6);
    EXPECT_EQ(shapeOf(server.requests[5].body), third);
    EXPECT_EQ(ran, answer.decision == PermissionDecision::allow ? QStringList({"make a", "make b"})
                                                                 : QStringList({"make a"}));
}

// A server numbering per response sends call_0 again in the turn's second
// round: that call runs too (or is asked about), and each result goes out
// behind its own call.
TEST_P(ReusedCallIdTest, TheSecondRoundOfATurnReusesTheFirstRoundsId)
{
    const Answer answer = GetParam();
    script = {callReply("make a"), callReply("make b"), textReply("都好了")};
    MessageInput input;
    input.content = QStringLiteral("检查两次");
    base::test::wait(agent->sendMessage(input));
    QString answered;
    for (int question = 0; question < 2; ++question) {
        SCOPED_TRACE(question);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const auto pending = agent->getPendingPermissionRequest();
                return pending && pending->requestId != answered;
            },
            20000));
        answered = agent->getPendingPermissionRequest()->requestId;
        base::test::wait(agent->respondToPermission(answered, answer.decision));
    }
    ASSERT_TRUE(test::waitUntil(
        [&] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }, 20000));
    ASSERT_EQ(server.requests.size(), 3);
    const QString result = QStringLiteral("tool call_0 ") + QString::fromUtf8(answer.result);
    EXPECT_EQ(shapeOf(server.requests[2].body),
              (QStringList{QStringLiteral("user 检查两次"), QStringLiteral(R"(assistant call_0({"command":"make a"}))"),
                           result, QStringLiteral(R"(assistant call_0({"command":"make b"}))"), result}));
    EXPECT_EQ(ran, answer.decision == PermissionDecision::allow ? QStringList({"make a", "make b"}) : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Answers, ReusedCallIdTest,
                         ::testing::Values(Answer{"deny", PermissionDecision::deny,
                                                  "权限被拒绝: 用户拒绝了工具 \"run_check\" 的执行"},
                                           Answer{"allowOnce", PermissionDecision::allow, "全部通过"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace agent
