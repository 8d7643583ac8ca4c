#include "agent/src/agent/tool/builtin/command_execute_tool.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/cancellable_tool_executor.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/tests/tool/wait_within.h"

#include <qcoro/qcorotimer.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace agent {
namespace {

using namespace std::chrono_literals;

struct SlowTool
{
    bool finished = false;
    std::shared_ptr<AgentTool> tool;
    explicit SlowTool(int ms, bool fails = false)
    {
        ToolSpec spec;
        spec.name = QStringLiteral("slow");
        spec.handler = [this, ms, fails](base::Json) -> QCoro::Task<tool::ToolResult> {
            QTimer timer;
            timer.start(ms);
            co_await timer;
            finished = true;
            if (fails)
                throw std::runtime_error("boom");
            co_return tool::ToolResult::success(QStringLiteral("late"));
        };
        tool = std::make_shared<TableTool>(std::move(spec));
    }
};

TEST(CancellableToolExecutorTest, CancellationDecidesAndTheLateResultIsDropped)
{
    SlowTool slow(100);
    CancellationToken token;
    QTimer::singleShot(10, &token, &CancellationToken::cancel);
    CancellableToolExecutor executor(slow.tool, &token);
    EXPECT_THROW(test::waitWithin(executor.execute(base::Json::object())), ToolCancelledException);
    EXPECT_FALSE(slow.finished);
    test::spinFor(150);
    EXPECT_TRUE(slow.finished);
}

TEST(CancellableToolExecutorTest, TokenCancelledBeforehandLetsTheToolDecide)
{
    SlowTool slow(5);
    CancellationToken token;
    token.cancel();
    test::spinFor(5);
    CancellableToolExecutor executor(slow.tool, &token);
    EXPECT_EQ(test::waitWithin(executor.execute(base::Json::object())).content, QStringLiteral("late"));
}

TEST(CancellableToolExecutorTest, ToolFailureBeforeCancellationIsTheToolsError)
{
    SlowTool slow(5, true);
    CancellationToken token;
    QTimer::singleShot(50, &token, &CancellationToken::cancel);
    CancellableToolExecutor executor(slow.tool, &token);
    try {
        test::waitWithin(executor.execute(base::Json::object()));
        FAIL();
    } catch (const ToolCancelledException &) {
        FAIL() << "cancellation won";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "boom");
    }
}

// Cancelling the turn's token stops a running command itself, not only the wait for it.
TEST(CancellableToolExecutorTest, CancelledTokenKillsTheRunningCommand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("late"));
    auto tool = std::make_shared<CommandExecuteTool>();
    CancellationToken token;
    QTimer::singleShot(150, &token, &CancellationToken::cancel);
    CancellableToolExecutor executor(tool, &token);
    const base::Json args{{"command", QString(QStringLiteral("sleep 1 && touch '") + marker + u'\'').toStdString()}, {"timeout", 20}};
    EXPECT_THROW(test::waitWithin(executor.execute(args)), ToolCancelledException);
    test::spinFor(1500);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the command ran on after the cancel";
}

} // namespace
} // namespace agent
