// Stopping a command ends everything it started, also what left its process
// group with setsid or was orphaned by a subshell; so do the end of its shell
// and the end of the app.

#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/child_process.h"
#include "agent/src/agent/tool/builtin/command_execute_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <gtest/gtest.h>

#include "base/platform/process_tree.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A stop pressed while the session is still starting ends it once it is up,
// instead of leaving the call waiting for the command to end by itself.
TEST(ProcessTreeTest, BgCommandCancelledWhileItStartsEndsOnceUp)
{
    BgCommandTool tool;
    tool.pool = std::make_shared<CommandSessionPool>();
    QTimer::singleShot(0, [&tool] { tool.cancel(); });
    const tool::ToolResult result = test::run(tool, base::Json{{"action", "start"}, {"command", "sleep 300"}}, 20000);
    EXPECT_TRUE(result.content.contains(QStringLiteral("Status: cancelled"))) << result.content.toStdString();
    tool.pool->dispose();
}

// Without the reaper, the marker still finds what outlived the shell in a session of its own.
TEST(ProcessTreeTest, WithoutTheReaperDescendantsOutlivingTheShellAreFoundByTheMarker)
{
    test::TempTree tree;
    QProcess process;
    const QString marker = base::platform::newProcessTreeMarker();
    base::platform::setOwnProcessTree(process, marker);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("(setsid sh -c 'echo $$ > \"%1\"; exec sleep 300' &)").arg(tree.path("orphan.pid"))});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_TRUE(
        test::waitUntil([&] { return test::processAlive(tree.read("orphan.pid").trimmed().toLongLong()); }, 5000));
    base::platform::killProcessTree(0, marker);
    EXPECT_TRUE(allGone({tree.read("orphan.pid").trimmed().toLongLong()}));
}

// The middle of a double fork leaves at once: the sleep, in a session of its
// own with a cleared environment, is an orphan that neither the group, the
// session nor the marker finds; the outer shell waits until it runs and then
// ends (`then` is what it does after that).
QString clearedOrphanCommand(const test::TempTree &tree, const QString &then = QString())
{
    return QStringLiteral("echo $PPID > '%2'; (setsid env -i /bin/sh -c '/bin/sleep 1000 & echo $! > \"%1\"' &); "
                          "while [ ! -s '%1' ]; do sleep 0.02; done; %3")
        .arg(tree.path("cleared.pid"), tree.path("reaper.pid"), then.isEmpty() ? QStringLiteral("true") : then);
}

qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

TEST(ProcessTreeTest, TheReaperIsFoundInLibexecAboveTheProgram)
{
    const QString reaper = base::platform::processReaperProgram();
    ASSERT_FALSE(reaper.isEmpty());
    EXPECT_TRUE(reaper.endsWith(QStringLiteral("/libexec/tavrio/tavrio-reaper"))) << reaper.toStdString();
    const base::platform::ProcessTreeLaunch launch = base::platform::processTreeLaunch(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("true")});
    EXPECT_TRUE(launch.reaped);
    EXPECT_EQ(launch.program, reaper);
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("true")}));
}

// Once the shell has ended, its command is over: an orphan it left is gone
// by the time the tool answers, with the shell's own exit code.
TEST(ProcessTreeTest, TheEndOfTheShellEndsAnOrphanWithAClearedEnvironment)
{
    test::TempTree tree;
    CommandExecuteTool tool;
    const tool::ToolResult result = test::run(
        tool,
        base::Json{{"command", clearedOrphanCommand(tree, QStringLiteral("exit 3")).toStdString()}, {"timeout", 60}},
        20000);
    EXPECT_TRUE(result.content.startsWith(QStringLiteral("Exit code: 3"))) << result.content.toStdString();
    const qint64 pid = tree.read("cleared.pid").trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(test::processAlive(pid));
}

TEST(ProcessTreeTest, TheEndOfABackgroundSessionEndsItsOrphans)
{
    test::TempTree tree;
    CommandSessionPool pool;
    const std::shared_ptr<CommandSession> session = test::waitWithin(pool.startSession(clearedOrphanCommand(tree)));
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(test::waitWithin(session->waitUntilDone(std::chrono::milliseconds(15000)), 20000));
    EXPECT_EQ(session->status(), CommandSessionStatus::completed);
    const qint64 pid = tree.read("cleared.pid").trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(test::processAlive(pid));
    pool.dispose();
}

// How the app leaves a reaper whose command still runs.
enum class AppEnd { killed, inputClosed, terminated };

struct AppEndRow
{
    const char *name;
    AppEnd end;
};

void PrintTo(const AppEndRow &row, std::ostream *os)
{
    *os << row.name;
}

class ReaperAppEndTest : public ::testing::TestWithParam<AppEndRow>
{
};

// The reaper's command line, made before any fork: a child of this
// threaded process only calls what is safe after a fork.
struct ReaperCommandLine
{
    explicit ReaperCommandLine(const QByteArray &command)
        : reaper(base::platform::processReaperProgram().toLocal8Bit()), command(command)
    {
    }
    // argv points into the members.
    ReaperCommandLine(const ReaperCommandLine &) = delete;
    ReaperCommandLine &operator=(const ReaperCommandLine &) = delete;
    QByteArray reaper;
    QByteArray shell{"/bin/sh"};
    QByteArray flag{"-c"};
    QByteArray command;
    char *argv[5] = {reaper.data(), shell.data(), flag.data(), command.data(), nullptr};
};

// Starts the reaper as the app does, its input a pipe; `writeEnd` is the
// app's end of it.
pid_t startReaper(const ReaperCommandLine &line, int &writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[0], STDIN_FILENO);
        ::execv(line.argv[0], line.argv);
        ::_exit(127);
    }
    ::close(ends[0]);
    writeEnd = ends[1];
    return pid;
}

bool reapWithin(pid_t pid, int timeoutMs)
{
    return test::waitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, timeoutMs);
}

TEST_P(ReaperAppEndTest, EndsTheCommandAndTheOrphanItAdopted)
{
    test::TempTree tree;
    ASSERT_FALSE(base::platform::processReaperProgram().isEmpty());
    const ReaperCommandLine command(clearedOrphanCommand(tree, QStringLiteral("sleep 300")).toLocal8Bit());
    pid_t app = 0;
    pid_t reaper = 0;
    int writeEnd = -1;
    if (GetParam().end == AppEnd::killed) {
        // A process standing for the app: it starts the reaper and waits to be killed.
        app = ::fork();
        if (app == 0) {
            int end = -1;
            if (startReaper(command, end) < 0)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ASSERT_GT(app, 0);
    } else {
        reaper = startReaper(command, writeEnd);
        ASSERT_GT(reaper, 0);
    }
    const auto sleepPid = [&tree] { return tree.read("cleared.pid").trimmed().toLongLong(); };
    ASSERT_TRUE(test::waitUntil([&] { return test::processAlive(sleepPid()); }, 10000));
    const qint64 reaperPid = tree.read("reaper.pid").trimmed().toLongLong();
    // Once its middle process is gone (it may still be ending as the sleep starts),
    // the sleep is adopted by the reaper, not by init.
    EXPECT_TRUE(test::waitUntil([&] { return parentOf(sleepPid()) == reaperPid; }, 10000))
        << parentOf(sleepPid()) << " is not the reaper " << reaperPid;

    switch (GetParam().end) {
    case AppEnd::killed:
        ::kill(app, SIGKILL);
        EXPECT_TRUE(reapWithin(app, 5000));
        break;
    case AppEnd::inputClosed: ::close(writeEnd); break;
    case AppEnd::terminated: ::kill(reaper, SIGTERM); break;
    }
    EXPECT_TRUE(allGone({sleepPid(), reaperPid}));
    if (reaper > 0) {
        EXPECT_TRUE(reapWithin(reaper, 5000));
        if (writeEnd >= 0 && GetParam().end != AppEnd::inputClosed)
            ::close(writeEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(AppEnds, ReaperAppEndTest,
                         ::testing::Values(AppEndRow{"AppKilled", AppEnd::killed},
                                           AppEndRow{"InputClosed", AppEnd::inputClosed},
                                           AppEndRow{"Terminated", AppEnd::terminated}),
                         [](const ::testing::TestParamInfo<AppEndRow> &info) { return info.param.name; });

// The same through the real tool in a process standing for the app: this test
// binary run again, which starts the command and then ends without stopping
// it, killed or leaving through exit() with the tool still holding the command.
const char kAppSideFolder[] = "TAVRIO_TEST_COMMAND_APP_FOLDER";
const char kAppSideEnd[] = "TAVRIO_TEST_COMMAND_APP_END";

// Does nothing unless the test below started this binary as its app.
TEST(CommandAppSide, RunsACommandUntilTheAppEnds)
{
    const QString folder = qEnvironmentVariable(kAppSideFolder);
    if (folder.isEmpty())
        return;
    const bool exits = qEnvironmentVariable(kAppSideEnd) == QStringLiteral("exit");
    const QString sleepFile = folder + QStringLiteral("/cleared.pid");
    const QString command = QStringLiteral(
                                "echo $PPID > '%2'; (setsid env -i /bin/sh -c '/bin/sleep 1000 & echo $! > \"%1\"' &); "
                                "sleep 300")
                                .arg(sleepFile, folder + QStringLiteral("/reaper.pid"));
    CommandExecuteTool tool;
    // Started, never awaited: the app ends while the command runs.
    QCoro::Task<tool::ToolResult> running = tool.execute(
        base::Json{{"command", command.toStdString()}, {"timeout", 600}});
    const auto sleepRuns = [&] {
        QFile file(sleepFile);
        return file.open(QIODevice::ReadOnly) && test::processAlive(file.readAll().trimmed().toLongLong());
    };
    ASSERT_TRUE(test::waitUntil(sleepRuns, 10000));
    if (exits) {
        // Once the test has looked at the tree.
        ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(folder + QStringLiteral("/end")); }, 30000));
        std::exit(0);
    }
    // Killed from outside long before this ends.
    test::spinFor(60000);
    FAIL() << "the app was not ended";
}

struct CommandAppEndRow
{
    const char *name;
    const char *end;
};

void PrintTo(const CommandAppEndRow &row, std::ostream *os)
{
    *os << row.name;
}

class CommandAppEndTest : public ::testing::TestWithParam<CommandAppEndRow>
{
};

TEST_P(CommandAppEndTest, TheDoubleForkedSleepOfARunningCommandIsGoneOnceTheAppHasEnded)
{
    test::TempTree tree;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAppSideFolder), tree.root());
    environment.insert(QString::fromLatin1(kAppSideEnd), QString::fromLatin1(GetParam().end));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=CommandAppSide.RunsACommandUntilTheAppEnds")});
    ASSERT_TRUE(app.waitForStarted(10000));
    const auto sleepPid = [&tree] { return tree.read("cleared.pid").trimmed().toLongLong(); };
    ASSERT_TRUE(test::waitUntil([&] { return test::processAlive(sleepPid()); }, 15000));
    const qint64 reaperPid = tree.read("reaper.pid").trimmed().toLongLong();
    ASSERT_GT(reaperPid, 0);
    // Out of its own session, its environment cleared and its parent gone (once it has
    // ended, a moment after the sleep starts): only the reaper holds it.
    EXPECT_TRUE(test::waitUntil([&] { return parentOf(sleepPid()) == reaperPid; }, 10000))
        << parentOf(sleepPid()) << " is not the reaper " << reaperPid;
    EXPECT_EQ(parentOf(reaperPid), app.processId());

    if (QByteArray(GetParam().end) == "kill")
        ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    else
        tree.write(QStringLiteral("end"), QByteArray());
    if (!app.waitForFinished(10000)) {
        app.kill();
        app.waitForFinished(5000);
        ADD_FAILURE() << "the app did not end";
    }
    EXPECT_TRUE(allGone({sleepPid(), reaperPid}));
}

INSTANTIATE_TEST_SUITE_P(AppEnds, CommandAppEndTest,
                         ::testing::Values(CommandAppEndRow{"Killed", "kill"}, CommandAppEndRow{"Exits", "exit"}),
                         [](const ::testing::TestParamInfo<CommandAppEndRow> &info) { return info.param.name; });

} // namespace
} // namespace agent
