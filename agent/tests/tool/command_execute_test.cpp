#include "agent/src/agent/tool/builtin/command_execute_tool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <QElapsedTimer>
#include <QTimer>

namespace agent {
namespace {

using test::run;

TEST(CommandExecuteToolTest, ReportsExitCodeAndStreams)
{
    CommandExecuteTool tool;
    const struct
    {
        const char *command;
        QString content;
        bool isError;
        int exitCode;
    } cases[] = {
        {"true", "Exit code: 0", false, 0},
        {"echo out; echo err >&2; exit 1", "Exit code: 1\n--- stdout ---\nout\n--- stderr ---\nerr", true, 1},
        {"echo '错误' >&2; exit 3", "Exit code: 3\n--- stderr ---\n错误", true, 3},
        {"printf '  padded  \\n\\n'", "Exit code: 0\n--- stdout ---\npadded", false, 0},
    };
    for (const auto &c : cases) {
        const auto result = run(tool, base::Json{{"command", c.command}});
        EXPECT_EQ(result.content, c.content) << c.command;
        EXPECT_EQ(result.isError, c.isError) << c.command;
        EXPECT_EQ(result.metadata, (base::Json{{"exitCode", c.exitCode}, {"command", c.command}})) << c.command;
    }
}

TEST(CommandExecuteToolTest, ArgumentsAndStartFailures)
{
    CommandExecuteTool tool;
    EXPECT_EQ(run(tool, base::Json::object()).content, QStringLiteral("参数错误: command 不能为空"));
    EXPECT_EQ(run(tool, base::Json{{"command", ""}}).content, QStringLiteral("参数错误: command 不能为空"));
    EXPECT_THROW(run(tool, base::Json{{"command", "true"}, {"timeout", "5"}}), TypeError);

    test::TempTree tree;
    const auto missing = run(tool, base::Json{{"command", "true"}, {"workingDirectory", tree.path("none").toStdString()}});
    EXPECT_TRUE(missing.isError);
    EXPECT_TRUE(missing.content.startsWith(QStringLiteral("执行命令失败: "))) << missing.content.toStdString();

    const auto here = run(tool, base::Json{{"command", "pwd"}, {"workingDirectory", tree.root().toStdString()}});
    EXPECT_EQ(here.content, QStringLiteral("Exit code: 0\n--- stdout ---\n") + tree.root());
}

TEST(CommandExecuteToolTest, OutputIsCappedPerStream)
{
    CommandExecuteTool tool;
    const auto big = run(tool, base::Json{{"command", "head -c 150000 /dev/zero | tr '\\0' x"}});
    const QString expected = QStringLiteral("Exit code: 0\n--- stdout ---\n") + QString(102400, u'x')
                             + QStringLiteral("\n\n[stdout 已截断，共 102400 字符]");
    EXPECT_EQ(big.content, expected);

    const auto none = run(tool, base::Json{{"command", "echo a; echo b >&2"}, {"maxOutputBytes", 0}});
    EXPECT_EQ(none.content, QStringLiteral("Exit code: 0"));

    // Chinese characters count as characters, not bytes.
    const auto cut = run(tool, base::Json{{"command", "printf '中文字符'"}, {"maxOutputBytes", 2}});
    EXPECT_EQ(cut.content, QStringLiteral("Exit code: 0\n--- stdout ---\n中文\n\n[stdout 已截断，共 2 字符]"));
}

TEST(CommandExecuteToolTest, TimeoutAndCancelKillTheWholeGroup)
{
    test::TempTree tree;
    const QString pidFile = tree.path("pid");
    const std::string command = QStringLiteral("sleep 100 & echo $! > '%1'; wait").arg(pidFile).toStdString();
    const auto grandchild = [&] { return tree.read("pid").trimmed().toLongLong(); };

    CommandExecuteTool tool;
    QElapsedTimer clock;
    clock.start();
    const auto timedOut = run(tool, base::Json{{"command", command}, {"timeout", 1}});
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(timedOut.isError);
    EXPECT_EQ(timedOut.content, QStringLiteral("命令执行超时 (1s): ") + QString::fromStdString(command));
    ASSERT_GT(grandchild(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::processAlive(grandchild()); }, 5000));

    QFile::remove(pidFile);
    QTimer::singleShot(500, [&] { tool.cancel(); });
    const auto cancelled = run(tool, base::Json{{"command", command}});
    EXPECT_EQ(cancelled.content, QStringLiteral("命令执行被取消: ") + QString::fromStdString(command));
    ASSERT_GT(grandchild(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::processAlive(grandchild()); }, 5000));

    const auto atOnce = run(tool, base::Json{{"command", "sleep 5"}, {"timeout", 0}});
    EXPECT_EQ(atOnce.content, QStringLiteral("命令执行超时 (0s): sleep 5"));
}

} // namespace
} // namespace agent
