/*
 * Runs the background command tool against real shell commands and checks its reply texts, its
 * metadata and the monitor that may stop a command early. A start call returns when the command
 * ends or the monitor interrupts it; meanwhile the monitor is asked at each interval and sees the
 * recent output. The tool and the tests share one session pool, so a test can start sessions
 * directly and then inspect them through the tool. The fixture shortens the monitor times and
 * replaces the language model with canned answers, recording each prompt.
 */
#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

namespace agent {
namespace {

using namespace std::chrono_literals;
using test::run;

class BgCommandToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool.pool = pool;
        // Short times let commands of under a second pass through several monitor rounds. A call
        // may take up to 200 ms before the tool goes on without its answer.
        tool.monitorInterval = 100ms;
        tool.monitorCallLimit = 200ms;
    }

    // The answer lives in the coroutine's own frame: a late answer can
    // outlive the monitor function that started it.
    static QCoro::Task<std::optional<QString>> answerLater(std::optional<QString> answer,
                                                           std::chrono::milliseconds delay)
    {
        // With no delay the answer is ready without suspending. Otherwise the timer lives in this
        // coroutine's frame and stays valid while it is awaited.
        if (delay.count() > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        co_return answer;
    }

    // A monitor that answers `answer` and records the prompts it saw.
    void monitorAnswers(std::optional<QString> answer, std::chrono::milliseconds delay = 0ms)
    {
        // The answer and delay are captured by value because this function returns long before the
        // monitor is called.
        tool.monitorLlm = [this, answer, delay](QString prompt) {
            prompts << prompt;
            return answerLater(answer, delay);
        };
    }

    // Shared with the tool in SetUp, so sessions started here are visible to it and count towards
    // its limit.
    std::shared_ptr<CommandSessionPool> pool = std::make_shared<CommandSessionPool>();
    BgCommandTool tool;
    QStringList prompts;
};

TEST_F(BgCommandToolTest, ShortCommandEndsWithoutAMonitorCall)
{
    // Much longer than the command takes, so it ends before the first monitor round and no prompt
    // is recorded.
    tool.monitorInterval = 5000ms;
    monitorAnswers(QStringLiteral("CONTINUE"));
    const auto result = run(tool, base::Json{{"action", "start"}, {"command", "echo built; echo warn >&2"}});
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_FALSE(result.isError);
    // The session id is generated on each run, so it is read from the metadata and put into the
    // expected text.
    const QString id = QString::fromStdString((*result.metadata)["sessionId"].get<std::string>());
    // The blank line after "built" comes from the command's own line break; the one after "warn"
    // is trimmed off the end of the reply. "Elapsed: 0s" holds only because the command is so
    // quick.
    EXPECT_EQ(result.content, QStringLiteral("Command: echo built; echo warn >&2\nStatus: completed\nExit code: 0\n"
                                             "Elapsed: 0s\nSession: %1\n\n--- stdout ---\nbuilt\n\n--- stderr ---\nwarn")
                                  .arg(id));
    EXPECT_EQ((*result.metadata)["status"], "completed");
    EXPECT_EQ((*result.metadata)["exitCode"], 0);

    // A non-zero exit code makes the result an error, and a command that printed nothing gets a
    // placeholder instead of empty sections.
    const auto failing = run(tool, base::Json{{"action", "start"}, {"command", "exit 2"}});
    EXPECT_TRUE(failing.isError);
    EXPECT_TRUE(failing.content.endsWith(QStringLiteral("(no output)")));
}

TEST_F(BgCommandToolTest, MonitorInterruptKillsTheSession)
{
    tool.monitorInterval = 500ms; // time for the first output to arrive
    // The answers vary in case, surrounding spaces and the presence of a reason; each one must be
    // read as an interrupt. The command would otherwise sleep for 30 seconds.
    for (const char *answer : {"INTERRUPT: build failed", "interrupt", "  Interrupt:stuck  "}) {
        prompts.clear();
        monitorAnswers(QString::fromUtf8(answer));
        const auto result = run(tool, base::Json{{"action", "start"}, {"command", "echo compiling; sleep 30"},
                                                 {"task", "compile the app"}});
        EXPECT_EQ(prompts.size(), 1) << answer;
        EXPECT_TRUE(result.content.contains(QStringLiteral("Status: cancelled"))) << result.content.toStdString();
        EXPECT_EQ((*result.metadata)["status"], "cancelled");
    }
    // The list is cleared on each pass, so this is the prompt from the last one. The elapsed time
    // varies, which is why only the text around it is compared.
    const QString &prompt = prompts.first();
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("You are a task monitor. You are monitoring a long-running command.\n\n"
                                                 "## Task\ncompile the app\n\n## Command\necho compiling; sleep 30\n\n"
                                                 "## Elapsed Time\n")));
    // The empty line inside the block is the line break that echo printed, followed by the one
    // that the prompt adds before the closing marks.
    EXPECT_TRUE(prompt.contains(QStringLiteral("## Recent stdout (last 1000 chars)\n```\ncompiling\n\n```\n\n## stderr\n(no errors)\n")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("- CONTINUE\n- INTERRUPT: <reason>\n")));
}

TEST_F(BgCommandToolTest, ContinueAndSilentMonitorsKeepTheCommandRunning)
{
    // Text after CONTINUE does no harm. At 100 ms intervals a command of half a second is asked
    // about several times; two is a lower bound that leaves room for a slow machine.
    monitorAnswers(QStringLiteral("CONTINUE, all good"));
    const auto kept = run(tool, base::Json{{"action", "start"}, {"command", "sleep 0.5; echo done"}});
    EXPECT_GE(prompts.size(), 2);
    EXPECT_TRUE(kept.content.contains(QStringLiteral("Status: completed")));

    prompts.clear();
    // The answer takes 1000 ms against a limit of 200 ms, and the command ends after 600 ms. A
    // monitor that does not answer in time therefore counts as no objection.
    monitorAnswers(QStringLiteral("INTERRUPT"), 1000ms); // answers after the call limit
    const auto slow = run(tool, base::Json{{"action", "start"}, {"command", "sleep 0.6"}});
    EXPECT_GE(prompts.size(), 1);
    EXPECT_TRUE(slow.content.contains(QStringLiteral("Status: completed")));

    // An empty function means that no monitor is set, and the command simply runs to its end.
    tool.monitorLlm = {};
    const auto unwatched = run(tool, base::Json{{"action", "start"}, {"command", "sleep 0.3"}});
    EXPECT_TRUE(unwatched.content.contains(QStringLiteral("Status: completed")));
}

TEST_F(BgCommandToolTest, OtherActionsAndErrors)
{
    const auto text = [&](base::Json arguments) { return run(tool, std::move(arguments)).content; };
    EXPECT_EQ(text(base::Json::object()),
              QStringLiteral("action is required. Use \"start\", \"status\", \"output\", \"terminate\", or \"list\"."));
    // Action names are case-sensitive, and the reply quotes the unknown one as it was given.
    EXPECT_EQ(text(base::Json{{"action", "Start"}}),
              QStringLiteral("Unknown action: \"Start\". Use \"start\", \"status\", \"output\", \"terminate\", or \"list\"."));
    EXPECT_EQ(text(base::Json{{"action", "start"}}), QStringLiteral("command is required for action=\"start\"."));
    EXPECT_EQ(text(base::Json{{"action", "status"}}), QStringLiteral("sessionId is required for action=\"status\"."));
    EXPECT_EQ(text(base::Json{{"action", "output"}, {"sessionId", "bg_x"}}), QStringLiteral("Session not found: bg_x"));
    EXPECT_EQ(text(base::Json{{"action", "list"}}), QStringLiteral("No background command sessions."));

    // The first printf pads a zero to 200 digits on stdout. The second repeats its format for each
    // of the 80 numbers but prints none of their characters, which leaves 80 E's on stderr. The
    // sleep keeps the session running for the checks below.
    const auto session = test::waitWithin(
        pool->startSession(QStringLiteral("printf '%0200d' 0; printf 'E%.0s' $(seq 80) >&2; sleep 30")));
    // Output arrives asynchronously on two streams, so both totals must be complete before any
    // reply text is compared.
    ASSERT_TRUE(test::waitUntil([&] { return session->stderrTotalChars() == 80 && session->stdoutTotalChars() == 200; }, 5000));
    const std::string id = session->sessionId.toStdString();
    // tailChars applies to each stream on its own: the last 50 of 200 zeros and the last 50 of 80
    // E's.
    EXPECT_EQ(text(base::Json{{"action", "output"}, {"sessionId", id}, {"tailChars", 50}}),
              QStringLiteral("Session: %1\nStatus: running\n\n--- stdout ---\n%2\n--- stderr ---\n%3")
                  .arg(session->sessionId, QString(50, u'0'), QString(50, u'E')));
    // Status reports the full totals, 200 and 80, whatever tail was asked for before.
    EXPECT_EQ(text(base::Json{{"action", "status"}, {"sessionId", id}}),
              QStringLiteral("Session: %1\nStatus: running\nElapsed: 0s\nCommand: %2\n\nstdout: 200 chars\nstderr: 80 chars")
                  .arg(session->sessionId, session->command));
    EXPECT_EQ(text(base::Json{{"action", "list"}}),
              QStringLiteral("Background command sessions (1):\n\n  [%1] %2\n    Status: running | Elapsed: 0s")
                  .arg(session->sessionId, session->command));
    EXPECT_EQ(text(base::Json{{"action", "terminate"}, {"sessionId", id}}),
              QStringLiteral("Session %1 terminated successfully.").arg(session->sessionId));
    // Terminating twice does no damage: the session is still known, and the reply gives its state,
    // which is now cancelled.
    EXPECT_EQ(text(base::Json{{"action", "terminate"}, {"sessionId", id}}),
              QStringLiteral("Session %1 is not running (status: cancelled). No action needed.").arg(session->sessionId));

    // A tool without a pool answers with a message instead of failing on the null pointer.
    BgCommandTool lonely;
    EXPECT_EQ(run(lonely, base::Json{{"action", "list"}}).content,
              QStringLiteral("Background command service is not available (pool not injected)."));
}

TEST_F(BgCommandToolTest, StartRespectsTheSessionLimit)
{
    // Fills the pool with five sessions that outlast the test, so the next start is one too many.
    for (int i = 0; i < 5; ++i)
        test::waitWithin(pool->startSession(QStringLiteral("sleep 30")));
    const auto refused = run(tool, base::Json{{"action", "start"}, {"command", "true"}});
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.content, QStringLiteral("Cannot start: concurrent session limit reached (5/5). Terminate an "
                                              "existing session first."));
    // Ends the five sessions and frees their places; otherwise the next start would be refused for
    // the limit and not for the folder.
    pool->dispose();

    test::TempTree tree;
    // The command itself is valid. The working directory does not exist, so the process cannot be
    // launched, and the reply is the general launch failure.
    const auto broken = run(tool, base::Json{{"action", "start"}, {"command", "true"},
                                             {"workingDirectory", tree.path("missing").toStdString()}});
    EXPECT_EQ(broken.content, QStringLiteral("Failed to start command: true\nThe process could not be launched. Check "
                                             "the command syntax."));
}

} // namespace
} // namespace agent
