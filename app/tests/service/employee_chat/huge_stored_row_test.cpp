#include "app/service/employee_chat/chat_controller_base.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/shared/chat_message.h"
#include "agent/tests/tool/loop_stall.h"

#include "base/console.h"
#include "base/testing/resident_memory.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// An older build stored a tool's whole answer: 64 MiB of one file line.
constexpr qsizetype kStoredAnswer = qsizetype(64) << 20;
// What opening the chat may take on its way: the first time the huge row is
// read once (held as text, then parsed); after that no more than small rows.
constexpr qint64 kFirstOpeningGrowth = qint64(768) << 20;
constexpr qint64 kNextOpeningGrowth = qint64(96) << 20;
constexpr qint64 kStallBoundMs = 2000;

// The rows a chat of 31 stored rows holds, one of them the huge answer: the
// question, the call, its answer, the reply, and turns of plain talk.
QList<agent::ChatMessage> storedChat()
{
    QList<agent::ChatMessage> rows;
    const auto at = [](int minute) { return base::DateTime::fromMs(qint64(1'700'000'000'000) + minute * 60'000); };
    int minute = 0;
    for (int i = 0; i < 13; ++i) {
        rows << agent::ChatMessage::user(QStringLiteral("u%1").arg(i), QStringLiteral("emp-1"),
                                         QStringLiteral("第 %1 个问题").arg(i), at(++minute));
        rows << agent::ChatMessage::assistant(QStringLiteral("a%1").arg(i), QStringLiteral("emp-1"),
                                              QStringLiteral("第 %1 个回答").arg(i), std::nullopt, std::nullopt,
                                              at(++minute));
    }
    rows << agent::ChatMessage::user(QStringLiteral("u-read"), QStringLiteral("emp-1"), QStringLiteral("读一下大文件"),
                                     at(++minute));
    agent::ToolCall call;
    call.id = QStringLiteral("call_big");
    call.name = QStringLiteral("file_read");
    call.arguments = base::Json{{"path", "/data/one-line.txt"}, {"offset", 0}, {"limit", 5}};
    rows << agent::ChatMessage::assistant(QStringLiteral("a-call"), QStringLiteral("emp-1"), QString(),
                                          QList<agent::ToolCall>{call}, std::nullopt, at(++minute));
    agent::ToolResult whole;
    whole.toolCallId = QStringLiteral("call_big");
    whole.name = QStringLiteral("file_read");
    whole.content = QStringLiteral("1\t") + QString(kStoredAnswer, u'a');
    rows << agent::ChatMessage::toolResultGroup(QStringLiteral("r-big"), QStringLiteral("emp-1"), {whole},
                                                at(++minute));
    rows << agent::ChatMessage::assistant(QStringLiteral("a-after"), QStringLiteral("emp-1"),
                                          QStringLiteral("这个文件只有一行"), std::nullopt, std::nullopt, at(++minute));
    rows << agent::ChatMessage::user(QStringLiteral("u-last"), QStringLiteral("emp-1"), QStringLiteral("好的"),
                                     at(++minute));
    return rows;
}

// A chat whose store holds a huge row from an older build opens after a
// restart: every row is there, the huge answer shown within the answer's
// bound with the line that says how much was left out, the window never held.
TEST(HugeStoredRowTest, AChatHoldingAHugeToolAnswerOpensAfterARestart)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    {
        LocalAgentTurn before(home, {"好"});
        base::test::wait(
            agent::MessageStoreServiceImpl::getInstance("dev-a").addMessages(QStringLiteral("dev-a"), storedChat()));
        before.tearDown();
    }
    // Each restart: the agent reads its session back, then the chat opens.
    // The first reads the huge row once and stores it cut; the next reads
    // only what one answer may be.
    for (const qint64 bound : {kFirstOpeningGrowth, kNextOpeningGrowth}) {
        SCOPED_TRACE(bound == kFirstOpeningGrowth ? "the first restart" : "the next restart");
        base::test::PeakResident peak;
        agent::test::LoopStall stall;
        QElapsedTimer opening;
        opening.start();
        LocalAgentTurn turn(home, {"好"});
        TestChatController controller(QStringLiteral("emp-1"), QStringLiteral("s1"), &turn.device);
        base::test::wait(controller.loadSession());
        ASSERT_TRUE(waitUntil([&] { return controller.messages.size() >= 31; }, 60000))
            << controller.messages.size() << " rows shown";
        const qint64 opened = opening.elapsed();
        const qint64 longest = stall.longestMs();
        const qint64 growth = peak.growth();
        EXPECT_LT(growth, bound);
        EXPECT_LT(longest, kStallBoundMs);

        const ChatMessage *answer = nullptr;
        for (const ChatMessage &m : controller.messages)
            if (m.functionResult && m.functionResult->startsWith(QStringLiteral("1\taaa")))
                answer = &m;
        ASSERT_TRUE(answer) << "the huge answer is not shown";
        EXPECT_LE(answer->functionResult->size(), agent::kToolAnswerMaxChars);
        EXPECT_TRUE(answer->functionResult->contains(QStringLiteral("[结果过长，已截断: 共 67108866 个字符")));
        EXPECT_EQ(controller.messages.last().content, QStringLiteral("好的"));
        std::printf(
            "[ huge row ] the chat opened in %lld ms, %lld MiB at the peak, the event loop away at most %lld ms\n",
            static_cast<long long>(opened), static_cast<long long>(growth >> 20), static_cast<long long>(longest));
        controller.onDispose();
        turn.tearDown();
    }
    base::setConsoleSinkForTesting({});
}

} // namespace
