// Stopping a command ends everything it started, also what left its process
// group with setsid or was orphaned by a subshell.

#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/child_process.h"
#include "agent/src/agent/tool/builtin/command_execute_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

namespace agent {
namespace {

// A background child that left the group, and an orphan of a subshell in a session of its own.
QString escapingCommand(const test::TempTree &tree)
{
    return QStringLiteral("setsid sleep 300 & echo $! > '%1'; "
                          "(setsid sh -c 'echo $$ > \"%2\"; exec sleep 300' &); "
                          "sleep 300")
        .arg(tree.path("setsid.pid"), tree.path("orphan.pid"));
}

QList<qint64> pidsOf(const test::TempTree &tree)
{
    return {tree.read("setsid.pid").trimmed().toLongLong(), tree.read("orphan.pid").trimmed().toLongLong()};
}

bool bothStarted(const test::TempTree &tree)
{
    const QList<qint64> pids = pidsOf(tree);
    return pids.at(0) > 0 && pids.at(1) > 0 && test::processAlive(pids.at(0)) && test::processAlive(pids.at(1));
}

bool allGone(const QList<qint64> &pids)
{
    return test::waitUntil(
        [&] { return std::none_of(pids.begin(), pids.end(), [](qint64 pid) { return test::processAlive(pid); }); },
        5000);
}

// Calls `stop` once the command's escaping descendants run.
void stopWhenStarted(const test::TempTree &tree, std::function<void()> stop)
{
    auto poll = std::make_shared<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [&tree, stop, poll] {
        if (bothStarted(tree)) {
            poll->stop();
            stop();
        }
    });
    poll->start(20);
}

TEST(ProcessTreeTest, CancelEndsCommandExecuteWithEscapedDescendants)
{
    test::TempTree tree;
    CommandExecuteTool tool;
    stopWhenStarted(tree, [&tool] { tool.cancel(); });
    const tool::ToolResult result = test::run(
        tool, base::Json{{"command", escapingCommand(tree).toStdString()}, {"timeout", 60}}, 20000);
    EXPECT_TRUE(result.isError);
    EXPECT_TRUE(result.content.startsWith(QStringLiteral("命令执行被取消: "))) << result.content.toStdString();
    EXPECT_TRUE(allGone(pidsOf(tree)));
}

// A double fork into a session of its own with a cleared environment: neither
// the group, the session nor the marker finds it, only the shell adopting it.
TEST(ProcessTreeTest, CancelEndsADoubleForkedSleepWithAClearedEnvironment)
{
    test::TempTree tree;
    CommandExecuteTool tool;
    const QString command = QStringLiteral(
                                "(setsid env -i /bin/sh -c '/bin/sleep 1000 & echo $! > \"%1\"' &); sleep 300")
                                .arg(tree.path("cleared.pid"));
    auto poll = std::make_shared<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [&tree, &tool, poll] {
        const qint64 pid = tree.read("cleared.pid").trimmed().toLongLong();
        if (pid > 0 && test::processAlive(pid)) {
            poll->stop();
            tool.cancel();
        }
    });
    poll->start(20);
    const tool::ToolResult result = test::run(tool, base::Json{{"command", command.toStdString()}, {"timeout", 60}},
                                              20000);
    EXPECT_TRUE(result.content.startsWith(QStringLiteral("命令执行被取消: "))) << result.content.toStdString();
    const qint64 pid = tree.read("cleared.pid").trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(allGone({pid}));
}

TEST(ProcessTreeTest, TimeoutEndsTheWholeTree)
{
    test::TempTree tree;
    CommandExecuteTool tool;
    const QString command = QStringLiteral("setsid sleep 300 & echo $! > '%1'; "
                                           "(setsid sh -c 'echo $$ > \"%2\"; exec sleep 300' &); sleep 300")
                                .arg(tree.path("setsid.pid"), tree.path("orphan.pid"));
    const tool::ToolResult result = test::run(tool, base::Json{{"command", command.toStdString()}, {"timeout", 2}},
                                              20000);
    EXPECT_TRUE(result.content.startsWith(QStringLiteral("命令执行超时 (2s): "))) << result.content.toStdString();
    const QList<qint64> pids = pidsOf(tree);
    ASSERT_GT(pids.at(0), 0);
    ASSERT_GT(pids.at(1), 0);
    EXPECT_TRUE(allGone(pids));
}

TEST(ProcessTreeTest, BgCommandCancelStopsItsSession)
{
    test::TempTree tree;
    BgCommandTool tool;
    tool.pool = std::make_shared<CommandSessionPool>();
    stopWhenStarted(tree, [&tool] { tool.cancel(); });
    const tool::ToolResult result = test::run(
        tool, base::Json{{"action", "start"}, {"command", escapingCommand(tree).toStdString()}}, 20000);
    EXPECT_TRUE(result.content.contains(QStringLiteral("Status: cancelled"))) << result.content.toStdString();
    EXPECT_TRUE(allGone(pidsOf(tree)));
    tool.pool->dispose();
}

TEST(ProcessTreeTest, DescendantsOutlivingTheShellAreStillFound)
{
    test::TempTree tree;
    ChildProcess process;
    // The shell ends at once; its orphan, in a session of its own, runs on.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("(setsid sh -c 'echo $$ > \"%1\"; exec sleep 300' &)").arg(tree.path("orphan.pid"))});
    ASSERT_TRUE(test::waitWithin(process.waitEnded(std::chrono::milliseconds(10000))));
    ASSERT_TRUE(
        test::waitUntil([&] { return test::processAlive(tree.read("orphan.pid").trimmed().toLongLong()); }, 5000));
    process.killGroup();
    EXPECT_TRUE(allGone({tree.read("orphan.pid").trimmed().toLongLong()}));
}

} // namespace
} // namespace agent
