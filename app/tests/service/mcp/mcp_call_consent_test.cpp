/*
 * Drives a real employee chat turn against a scripted model and a stdio MCP server run by node,
 * then checks what one allowed tool call leaves behind. The scripted model first asks for the
 * tool, the test answers the permission request through the controller, and a fixed closing text
 * marks the end of the turn. The outcome is read from three places: the call's card, the body of
 * the second model request and the log the server was given.
 */
#include "app/service/ai/permission_service.h"
#include "app/service/employee_chat/chat_controller_base.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/persistence/entities/mcp_server_config.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::Json;

namespace {

// The function name contains the server name configured in the test and is matched again when the
// card is read, so a rename must touch all three places.
FakeLlmServer::Reply callOfTheServersTool()
{
    // The inner arguments are dumped to a string because the streamed chat format carries function
    // arguments as JSON text, not as a nested object.
    const Json delta{{"tool_calls",
                      {{{"index", 0},
                        {"id", "call_m"},
                        {"type", "function"},
                        {"function",
                         {{"name", "mcp_misbehaving_call_tool"},
                          {"arguments", Json{{"toolName", "act"}, {"arguments", Json::object()}}.dump()}}}}}}};
    const Json first{{"choices", {{{"index", 0}, {"delta", delta}}}}};
    return {200,
            FakeLlmServer::sse({QByteArray::fromStdString(first.dump()),
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

FakeLlmServer::Reply answer(const char *text)
{
    const Json first{{"choices", {{{"index", 0}, {"delta", {{"content", text}}}}}}};
    return {200, FakeLlmServer::sse({QByteArray::fromStdString(first.dump()),
                                     R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

// Matches by prefix. A log that cannot be opened gives 0, the same as one without such lines.
int linesStartingWith(const QString &log, const QByteArray &what)
{
    QFile file(log);
    int n = 0;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            n += line.startsWith(what) ? 1 : 0;
    return n;
}

// One consent, one call, as the employee chat runs it: the model asks for a
// tool of the employee's stdio MCP server (our own misbehaving script), the
// person allows it once, and the server dies under the call, floods its
// answer, never answers at all or writes only what is no MCP message. The
// call reaches the server at most once, the turn ends within the connection
// test's time-out, and the call's card and the model read what happened.
TEST(McpCallConsentTest, AllowedOnceTheCallReachesTheServerAtMostOnceAndTheChatReadsWhatHappened)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    struct Case
    {
        const char *mode;
        // Exact number of calls the server must have logged.
        int calls;
        QString result;
    };
    // Belongs to the cases with one logged call: the tool may have run, so the result says it was
    // not repeated.
    const QString notAgain = QStringLiteral("；该调用可能已执行，未再次调用");
    const Case cases[] = {
        {"die-on-call", 1, QStringLiteral("MCP 服务进程已退出（退出码 3）") + notAgain},
        {"flood-on-call", 1, QStringLiteral("MCP 服务返回的消息超过上限 16 MiB（16777216 字节），已断开") + notAgain},
        {"silent", 0, QStringLiteral("MCP 服务在 15 秒内没有应答")},
        {"garbage", 0, QStringLiteral("MCP 服务的输出不是 MCP 消息: Server listening on stdio (this is not JSON)")},
    };
    base::setConsoleSinkForTesting([](const QString &) {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // A new home for each case gives a new log, so counts do not add up across cases.
        base::test::TempHome home;
        const QString log = home.file("server.log");
        LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
        const auto server = agent::McpServerConfig::stdio(
            QStringLiteral("misbehaving"), node,
            QStringList{qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                            + QStringLiteral("/agent/tests/fakes/misbehaving_mcp_server.js"),
                        QLatin1String(c.mode), log});
        base::test::wait(turn.agentImpl->warmup());
        base::test::wait(turn.agentImpl->setMcpConfigs({server.toMap()}));
        // Just the first request gets a tool call. A second call in the log would therefore come
        // from a retry, not from the model.
        turn.script = [](int served, const FakeLlmServer::Request &) {
            return served == 0 ? callOfTheServersTool() : answer("已看到结果");
        };

        TestChatController controller(QStringLiteral("emp-1"), QStringLiteral("s1"), &turn.device);
        base::test::wait(controller.loadSession());
        base::test::wait(controller.sendMessage(QStringLiteral("动手")));
        ASSERT_TRUE(waitUntil([&] { return controller.groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        const ChatMessage ask = *controller.groupedMessages.pendingPermissionMessage;
        // Started after the permission request appears, so start-up time is not measured.
        QElapsedTimer clock;
        clock.start();
        base::test::wait(controller.handlePermissionDecision(
            base::fromStd((*ask.metadata)["requestId"].get<std::string>()), PermissionDecision::allowOnce));
        // Idle alone is not enough; the closing text shows that the model answered the second
        // request.
        const auto done = [&] {
            const GroupedMessages &g = controller.groupedMessages;
            return controller.chatWindowStatus() == ChatWindowStatus::idle && !g.groups.isEmpty()
                   && g.groups.last().type == MessageGroupType::assistant
                   && g.groups.last().message.content == QStringLiteral("已看到结果");
        };
        ASSERT_TRUE(waitUntil(done, 40000));
        // 25 seconds leaves 10 of slack over one 15-second time-out, while two time-outs in a row
        // would take 30 and fail.
        EXPECT_LT(clock.elapsed(), 15000 + 10000) << "the turn ends at the handshake's bound, not after retries";

        // Stays empty if no matching entry has a result, which fails the comparison below.
        QString shown;
        for (const MessageGroup &group : controller.groupedMessages.groups)
            for (const ToolCallEntry &entry : group.toolCalls)
                if (entry.toolCall.functionName == QLatin1String("mcp_misbehaving_call_tool") && entry.result)
                    shown = entry.result->functionResult.value_or(QString());
        EXPECT_EQ(shown, QStringLiteral("MCP tool execution failed: ") + c.result);
        // The model's next request carries what happened.
        ASSERT_EQ(turn.server.requests.size(), 2);
        // The body is a whole JSON request, so the text is searched for within it, as unescaped
        // UTF-8.
        EXPECT_TRUE(QString::fromUtf8(turn.server.requests[1].body).contains(c.result));
        EXPECT_EQ(linesStartingWith(log, "call"), c.calls);
        // At most the one start and, for a server gone under the call, one more for the next call.
        EXPECT_LE(linesStartingWith(log, "start"), 2);

        // The controller holds a pointer to the turn's device, so it is disposed of first.
        controller.onDispose();
        turn.tearDown();
    }
    base::setConsoleSinkForTesting({});
}

} // namespace
