#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/utils/logger.h"
#include "agent/tests/agent/loopback_agent.h"
#include "agent/tests/core/core_test_support.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class QuietLogTest : public test::LoopbackAgentTest
{
protected:
    void SetUp() override
    {
        test::LoopbackAgentTest::SetUp();
        base::setConsoleSinkForTesting([this](const QString &line) { printed << line; });
        Logger::setMinimumLevel(LogLevel::debug);
    }
    void TearDown() override
    {
        Logger::setMinimumLevel(LogLevel::info);
        test::LoopbackAgentTest::TearDown();
    }
    QStringList printed;
};

// A tool-calling turn with every log level on prints no word of the person's
// message, of the model's answer or of the call's arguments: ids, sizes and
// names only.
TEST_F(QuietLogTest, ATurnAtDebugLevelPrintsNoneOfTheConversationsWords)
{
    script = {test::callReply("体检报告归档"), test::textReply("体检报告已放进抽屉")};
    turn(QStringLiteral("我的体检报告在哪里"), PermissionDecision::allow);
    ASSERT_EQ(server.requests.size(), 2);
    ASSERT_FALSE(printed.isEmpty());
    for (const QString &line : printed)
        EXPECT_FALSE(line.contains(QStringLiteral("体检报告"))) << line.toStdString();
}

// A stop and 清空会话 are the person's own: each ends the streaming call with
// an info line saying it stopped, and nothing at the error level, no count of
// failed attempts.
TEST_F(QuietLogTest, AStopOrAClearedSessionIsLoggedAsAStopNotAnError)
{
    for (const bool clear : {false, true}) {
        printed.clear();
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"第一步"}}]})"})};
        slow.stallAfter = true;
        script = {slow};
        const qsizetype before = server.requests.size();
        MessageInput input;
        input.content = QStringLiteral("周报怎么写");
        base::test::wait(agent->sendMessage(input));
        // Stopped while the model call is under way, its request taken.
        ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == before + 1; }, 20000)) << clear;
        base::test::wait(clear ? agent->clearCurrentSession() : agent->interrupt());
        // The turn ends and the model call, aborted, says how it ended.
        ASSERT_TRUE(test::waitUntil(
            [&] {
            return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId()
                   && !printed.filter(QStringLiteral("LLM 调用已停止")).isEmpty();
            },
            20000))
            << clear << printed.join(u'\n').toStdString();
        EXPECT_EQ(printed.filter(QStringLiteral("LLM 调用已停止")).size(), 1) << clear;
        for (const QString &line : printed) {
            EXPECT_FALSE(line.contains(QStringLiteral("[ERR]"))) << clear << ": " << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("全部失败"))) << clear << ": " << line.toStdString();
        }
    }
}

} // namespace
} // namespace agent
