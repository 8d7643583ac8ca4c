// A reply cut at its bound is kept whole where the person reads it, but what
// goes back to the model with the next message is bounded and says it was cut.
#include "agent/src/agent/adapter/replayed_reply.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent/loopback_agent.h"
#include "agent/tests/core/core_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// An answer that streams past the reply bound of 4,194,304 characters.
test::FakeLlmServer::Reply runaway()
{
    const QByteArray piece(64 * 1024, 'x');
    QList<QByteArray> events;
    for (int i = 0; i < 67; ++i)
        events << R"({"choices":[{"index":0,"delta":{"content":")" + piece + R"("}}]})";
    return {200, test::FakeLlmServer::sse(events)};
}

class ReplayedReplyTest : public test::LoopbackAgentTest
{
};

TEST_F(ReplayedReplyTest, AReplyCutAtItsBoundGoesBackBoundedAndSaysSo)
{
    script << runaway() << test::textReply("好的");
    turn(QStringLiteral("写一篇长文"));
    base::test::wait(agent->adapter().sessionMemory().waitForPendingWrites());
    qsizetype kept = 0;
    for (const ChatMessage &m : base::test::wait(MessageStoreServiceImpl::getInstance("dev-a").getMessagesWithDeviceId(
             QStringLiteral("dev-a"), QStringLiteral("emp-1"))))
        if (m.role == MessageRole::assistant)
            kept = std::max(kept, m.content.value_or(QString()).size());
    EXPECT_GT(kept, 4'000'000) << "the person reads what streamed";

    turn(QStringLiteral("再来"));
    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray &next = server.requests[1].body;
    EXPECT_LT(next.size(), 2 * kReplayedReplyChars) << "the cut reply went back whole";
    EXPECT_TRUE(next.contains(QStringLiteral("[此条回复过长，已截断：共").toUtf8())) << next.right(300).toStdString();
}

TEST(ReplayedReply, ShortTextGoesBackAsItIsAndALongOneNeverEndsInHalfAPair)
{
    EXPECT_EQ(replayedReply(QStringLiteral("短")), QStringLiteral("短"));
    // An emoji (a surrogate pair) straddles the cut.
    const QString text = QString(kReplayedReplyChars - 1, u'a') + QStringLiteral("😀") + QString(10, u'b');
    const QString back = replayedReply(text);
    EXPECT_TRUE(back.startsWith(QString(kReplayedReplyChars - 1, u'a') + QStringLiteral("\n\n[")));
    EXPECT_TRUE(back.endsWith(QStringLiteral("这里只保留前 %1 个]").arg(kReplayedReplyChars - 1)));
}

} // namespace
} // namespace agent
