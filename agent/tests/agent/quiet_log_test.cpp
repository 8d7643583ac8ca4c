#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/utils/logger.h"
#include "agent/tests/agent/loopback_agent.h"

#include "base/console.h"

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

} // namespace
} // namespace agent
