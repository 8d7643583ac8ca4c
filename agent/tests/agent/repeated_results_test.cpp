#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent/loopback_agent.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using test::callReply;
using test::shapeOf;
using test::textReply;

const QString kCancelled = QStringLiteral("工具调用已取消: run_check");

ToolResult cancelled()
{
    return ToolResult::cancelled(QStringLiteral("call_0"), QStringLiteral("run_check"));
}

ToolResult real()
{
    return ToolResult{QStringLiteral("call_0"), QStringLiteral("全部通过"), false, QStringLiteral("run_check")};
}

struct Stored
{
    const char *name;
    QList<ToolResult> results; // each stored as a group of its own, in this order
    QString sent;              // the one result the model is sent for the call
};

void PrintTo(const Stored &stored, std::ostream *os)
{
    *os << stored.name;
}

class RepeatedResultsTest : public test::LoopbackAgentTest, public ::testing::WithParamInterface<Stored>
{
};

// A history that holds several results for one call (a waiting turn that
// every agent built at once settled) reaches the model with one result for
// it, a real one before a cancelled one, and the employee's tool-calling turns
// go on, also when the new call takes the old call's id, as servers that
// number calls per response do.
TEST_P(RepeatedResultsTest, AHistoryWithSeveralResultsForOneCallStillWorks)
{
    stop();
    MessageStoreServiceImpl &store = MessageStoreServiceImpl::getInstance("dev-a");
    const QString employee = QStringLiteral("emp-1");
    const qint64 at = 1'700'000'000'000;
    ChatMessage question = ChatMessage::user(QStringLiteral("u1"), employee, QStringLiteral("检查一"),
                                             base::DateTime::fromMs(at));
    question.status = MessageStatus::interrupted;
    base::test::wait(store.addMessage(QStringLiteral("dev-a"), question));
    ToolCall call{QStringLiteral("call_0"), QStringLiteral("run_check")};
    call.arguments = base::Json{{"command", "make a"}};
    base::test::wait(
        store.addMessage(QStringLiteral("dev-a"),
                         ChatMessage::assistant(QStringLiteral("a1"), employee, QString(), QList<ToolCall>{call},
                                                std::nullopt, base::DateTime::fromMs(at + 1))));
    int n = 0;
    for (const ToolResult &result : GetParam().results)
        base::test::wait(store.addMessage(QStringLiteral("dev-a"),
                                          ChatMessage::toolResultGroup(QStringLiteral("g%1").arg(++n), employee,
                                                                       {result}, base::DateTime::fromMs(at + 2))));
    start();

    script = {callReply("make b"), textReply("二好了")};
    turn(QStringLiteral("检查二"), PermissionDecision::allow);
    ASSERT_EQ(server.requests.size(), 2);
    const QStringList history{QStringLiteral("user 检查一"),
                              QStringLiteral(R"(assistant call_0({"command":"make a"}))"),
                              QStringLiteral("tool call_0 ") + GetParam().sent, QStringLiteral("user 检查二")};
    EXPECT_EQ(shapeOf(server.requests[0].body), history);
    const QStringList afterCall = history
                                  + QStringList{QStringLiteral(R"(assistant call_0({"command":"make b"}))"),
                                                QStringLiteral("tool call_0 全部通过")};
    EXPECT_EQ(shapeOf(server.requests[1].body), afterCall);
    EXPECT_EQ(ran, QStringList{QStringLiteral("make b")});
}

const Stored kHistories[] = {
    {"sixCancelled", QList<ToolResult>(6, cancelled()), kCancelled},
    {"realFirst", {real(), cancelled(), cancelled()}, QStringLiteral("全部通过")},
    {"realLast", {cancelled(), cancelled(), real()}, QStringLiteral("全部通过")},
};

INSTANTIATE_TEST_SUITE_P(Histories, RepeatedResultsTest, ::testing::ValuesIn(kHistories),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace agent
