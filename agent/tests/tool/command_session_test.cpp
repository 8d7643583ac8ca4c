#include "agent/src/agent/tool/builtin/command_session_pool.h"

#include "agent/tests/tool/tool_test_support.h"

namespace agent {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<CommandSession> start(CommandSessionPool &pool, const QString &command,
                                      std::optional<QString> workingDirectory = std::nullopt)
{
    return test::waitWithin(pool.startSession(command, std::move(workingDirectory)));
}

TEST(CommandSessionPoolTest, LimitOfFiveRunningSessions)
{
    CommandSessionPool pool;
    QList<std::shared_ptr<CommandSession>> sessions;
    for (int i = 0; i < 5; ++i)
        sessions << start(pool, QStringLiteral("sleep 30"));
    EXPECT_EQ(pool.activeCount(), 5);
    EXPECT_EQ(start(pool, QStringLiteral("true")), nullptr);
    EXPECT_TRUE(sessions[0]->sessionId.startsWith(QStringLiteral("bg_1_")));
    EXPECT_TRUE(sessions[4]->sessionId.startsWith(QStringLiteral("bg_5_")));

    EXPECT_TRUE(pool.terminateSession(sessions[2]->sessionId));
    EXPECT_FALSE(pool.terminateSession(QStringLiteral("bg_missing")));
    EXPECT_EQ(sessions[2]->status(), CommandSessionStatus::cancelled);
    const auto next = start(pool, QStringLiteral("echo next"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(test::waitWithin(next->waitUntilDone()));
    EXPECT_EQ(next->status(), CommandSessionStatus::completed);
    EXPECT_EQ(next->getStdout(), QStringLiteral("next\n"));
    EXPECT_EQ(pool.listSessions().size(), 6u);

    // The killed session keeps its verdict even when its exit arrives later.
    test::spinFor(200);
    EXPECT_EQ(sessions[2]->status(), CommandSessionStatus::cancelled);
    pool.dispose();
    EXPECT_EQ(pool.activeCount(), 0);
    EXPECT_TRUE(pool.sessions().isEmpty());
    for (const auto &session : sessions)
        EXPECT_EQ(session->status(), CommandSessionStatus::cancelled);
}

TEST(CommandSessionPoolTest, EndStatesAndSummary)
{
    CommandSessionPool pool;
    test::TempTree tree;
    const auto failed = start(pool, QStringLiteral("echo oops >&2; exit 4"), tree.root());
    EXPECT_TRUE(test::waitWithin(failed->waitUntilDone()));
    EXPECT_EQ(failed->status(), CommandSessionStatus::failed);
    EXPECT_EQ(failed->exitCode(), 4);
    EXPECT_EQ(failed->getStderr(), QStringLiteral("oops\n"));
    const base::Json summary = failed->getSummary();
    QStringList keys;
    for (const auto &[key, value] : summary.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, (QStringList{"sessionId", "command", "workingDirectory", "status", "exitCode", "pid", "createdAt",
                                 "elapsedSeconds", "stdoutTotalChars", "stderrTotalChars", "stdoutTruncated",
                                 "stderrTruncated"}));
    EXPECT_EQ(summary["status"], "failed");
    EXPECT_EQ(summary["stderrTotalChars"], 5);

    // A kill after the end changes nothing.
    failed->kill();
    EXPECT_EQ(failed->status(), CommandSessionStatus::failed);

    const auto broken = start(pool, QStringLiteral("true"), tree.path("missing"));
    EXPECT_EQ(broken->status(), CommandSessionStatus::error);
    EXPECT_EQ(broken->exitCode(), -1);
    EXPECT_EQ(pool.activeCount(), 0);
}

TEST(CommandSessionPoolTest, TailBufferKeepsTheNewestOutput)
{
    CommandSessionPool pool;
    const auto session = start(pool, QStringLiteral("head -c 512000 /dev/zero | tr '\\0' a; head -c 88000 /dev/zero | tr '\\0' b"));
    EXPECT_TRUE(test::waitWithin(session->waitUntilDone()));
    EXPECT_EQ(session->stdoutTotalChars(), 600000);
    EXPECT_TRUE(session->stdoutTruncated());
    const QString all = session->getStdout(0);
    EXPECT_EQ(all.size(), 512000);
    EXPECT_TRUE(all.endsWith(QString(88000, u'b')));
    EXPECT_EQ(all.count(u'a'), 512000 - 88000);
    EXPECT_EQ(session->getStdout(3000), QString(3000, u'b'));

    const auto small = start(pool, QStringLiteral("printf '%0100d' 0"));
    EXPECT_TRUE(test::waitWithin(small->waitUntilDone()));
    EXPECT_EQ(small->getStdout(3000).size(), 100);
    EXPECT_FALSE(small->stdoutTruncated());
}

TEST(CommandSessionPoolTest, WaitUntilDoneWithALimitLeavesTheCommandRunning)
{
    CommandSessionPool pool;
    const auto session = start(pool, QStringLiteral("sleep 30"));
    EXPECT_FALSE(test::waitWithin(session->waitUntilDone(300ms)));
    EXPECT_EQ(session->status(), CommandSessionStatus::running);
    ASSERT_TRUE(session->pid());
    EXPECT_TRUE(test::processAlive(*session->pid()));
    session->kill();
    EXPECT_TRUE(test::waitWithin(session->waitUntilDone(300ms)));
    EXPECT_TRUE(test::waitUntil([&] { return !test::processAlive(*session->pid()); }, 5000));
}

} // namespace
} // namespace agent
