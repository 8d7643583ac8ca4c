/*
 * Runs whole turns against the loopback model when two tool calls carry the same id, once across
 * two turns and once inside a single turn. The scripted replies are used up in request order, and
 * each request body is reduced to one line per message and compared with the full expected
 * history. The cases run with permission denied and with it allowed, so both a refusal and a real
 * result must land behind the right call.
 */
#include "agent/src/agent/processor/message_processor.h"
#include "agent/tests/agent/loopback_agent.h"
#include "agent/tests/core/core_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using test::callReply;
using test::shapeOf;
using test::textReply;

// One case: how the permission question is answered, and the text the model is then sent as the
// call's result.
struct Answer
{
    // Also becomes the suffix of the test name, so it must be unique and hold only characters that
    // googletest accepts there.
    const char *name;
    PermissionDecision decision;
    const char *result;
};

// Must stay in the namespace of Answer, where googletest finds it by argument lookup. Without it a
// failure would show the parameter's raw bytes.
void PrintTo(const Answer &answer, std::ostream *os)
{
    *os << answer.name;
}

class ReusedCallIdTest : public test::LoopbackAgentTest, public ::testing::WithParamInterface<Answer>
{
};

// The second turn's call comes back as call_0, the id of the first turn's
// call: its result goes out behind it, and the chat goes on, also on an agent
// made anew from what was stored.
TEST_P(ReusedCallIdTest, ALaterTurnsCallWithAnEarlierId)
{
    const Answer answer = GetParam();
    // The first two turns use two replies each, a call and a closing text, and the last two turns
    // use one each: six requests in all.
    script = {callReply("make a"), textReply("一好了"), callReply("make b"),
              textReply("二好了"), textReply("三好了"), textReply("四好了")};
    // The first call is allowed in every case, so only the second turn depends on the parameter.
    turn(QStringLiteral("检查一"), PermissionDecision::allow);
    turn(QStringLiteral("检查二"), answer.decision);
    const QStringList second{QStringLiteral("user 检查一"),
                             QStringLiteral(R"(assistant call_0({"command":"make a"}))"),
                             QStringLiteral("tool call_0 全部通过"),
                             QStringLiteral("assistant 一好了"),
                             QStringLiteral("user 检查二"),
                             QStringLiteral(R"(assistant call_0({"command":"make b"}))"),
                             QStringLiteral("tool call_0 ") + QString::fromUtf8(answer.result)};
    // Stops the test here if a request is absent, since the next line indexes the list.
    ASSERT_EQ(server.requests.size(), 4);
    EXPECT_EQ(shapeOf(server.requests[3].body), second);

    turn(QStringLiteral("检查三"));
    QStringList third = second;
    third << QStringLiteral("assistant 二好了") << QStringLiteral("user 检查三");
    ASSERT_EQ(server.requests.size(), 5);
    EXPECT_EQ(shapeOf(server.requests[4].body), third);

    // A restart reads the history back from the store.
    stop();
    // The server and the list of commands run belong to the fixture, so the request count goes on
    // from 5 to 6 with the new agent.
    start();
    turn(QStringLiteral("检查四"));
    third << QStringLiteral("assistant 三好了") << QStringLiteral("user 检查四");
    ASSERT_EQ(server.requests.size(), 6);
    EXPECT_EQ(shapeOf(server.requests[5].body), third);
    // A denied command never runs, so only the first turn's command is listed.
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
    // Sent by hand because turn answers one question, and this turn raises two.
    MessageInput input;
    input.content = QStringLiteral("检查两次");
    base::test::wait(agent->sendMessage(input));
    // Id of the question answered last. The first one may still be pending when the loop comes
    // round, and without this check it would be answered twice.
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
    // Waits for the idle status and for the processor to let go of its message, so that the
    // requests and commands are complete when they are compared.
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
