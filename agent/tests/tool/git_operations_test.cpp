/*
 * Drives the git tool against a real repository in a temporary folder. The fixture sets up the
 * repository with the git program itself, then action() calls the tool and the tests compare its
 * answers with text, files and what git reports directly. Both gits inherit the environment of the
 * test process, which is why the fixture shields it from outside settings. The tests cover
 * answers, refused options and the time limit with its clean-up of child processes.
 */
#include "agent/src/agent/tool/builtin/git_operations_tool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <QProcess>
#include <QStandardPaths>

namespace agent {
namespace {

using namespace std::chrono_literals;
using test::run;

// An environment variable set for one test, the old value put back after it.
class ScopedVariable
{
public:
    // The old value is read in the initializer list, before the body overwrites it. _had is kept
    // apart because qgetenv gives an empty array both for an unset variable and for one set to
    // nothing.
    ScopedVariable(const char *name, const QByteArray &value)
        : _name(name), _old(qgetenv(name)), _had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was not set before is removed again rather than left empty, which programs
    // may treat differently.
    ~ScopedVariable()
    {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }
    Q_DISABLE_COPY_MOVE(ScopedVariable)

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *_name;
    QByteArray _old;
    bool _had;
};

// Members are built before SetUp runs, so the first git call already sees the shielded
// environment. They are destroyed in reverse, so the variables come back only after the tool and
// the repository are gone.
class GitOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            GTEST_SKIP() << "git is not installed";
        // The branch name is fixed because tests check out main and expect "[main " in the commit
        // answer, whatever default git has.
        git({"init", "-q", "-b", "main"});
        // With the global settings shut out, git would have no author for a commit.
        git({"config", "user.email", "t@example.com"});
        git({"config", "user.name", "Tester"});
        git({"config", "commit.gpgsign", "false"});
    }

    QString git(const QStringList &arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(repo.root());
        process.start(QStringLiteral("git"), arguments);
        // False means that git did not start or took longer than 20 seconds; the exit status is
        // not part of this check. Callers get the standard output only.
        EXPECT_TRUE(process.waitForFinished(20000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    void commitFile(const QString &name, const QByteArray &content, const QString &message)
    {
        repo.write(name, content);
        git({"add", name});
        git({"commit", "-q", "-m", message});
    }

    // A null args leaves the key out of the call, while an empty but non-null string would still
    // be sent. That is how "no args given" is tested.
    tool::ToolResult action(const char *name, const QString &args = QString())
    {
        base::Json arguments{{"action", name}, {"working_directory", repo.root().toStdString()}};
        if (!args.isNull())
            arguments["args"] = args.toStdString();
        return run(tool, arguments);
    }

    // The machine's and the person's own settings (a shared hooks folder,
    // untracked files hidden, signed commits, diffs without prefixes) stay out
    // of these repositories, for the test's git and the tool's alike.
    ScopedVariable noGlobalConfig{"GIT_CONFIG_GLOBAL", "/dev/null"};
    ScopedVariable noSystemConfig{"GIT_CONFIG_SYSTEM", "/dev/null"};
    test::TempTree repo;
    GitOperationsTool tool;
};

TEST_F(GitOperationsTest, StatusAndDiffBothWays)
{
    commitFile("a.txt", "one\n", "first");
    EXPECT_EQ(action("status").content, QStringLiteral("Git status completed successfully."));
    EXPECT_EQ(action("diff").content, QStringLiteral("No changes detected."));

    // One tracked file changed and one untracked file: status shows both, diff only the tracked
    // one.
    repo.write("a.txt", "two\n");
    repo.write("new.txt", "n");
    // The output is trimmed, so the first line loses its leading blank.
    EXPECT_EQ(action("status").content, QStringLiteral("M a.txt\n?? new.txt"));
    const QString unstaged = action("diff").content;
    EXPECT_TRUE(unstaged.startsWith(QStringLiteral("## Unstaged changes\ndiff --git a/a.txt b/a.txt")));
    EXPECT_FALSE(unstaged.contains(QStringLiteral("## Staged changes")));

    // Once staged, the working file equals the index, so the unstaged section disappears and the
    // answer starts with the staged one.
    git({"add", "a.txt"});
    const QString staged = action("diff").content;
    EXPECT_TRUE(staged.startsWith(QStringLiteral("## Staged changes\ndiff --git")));
    EXPECT_TRUE(staged.contains(QStringLiteral("+two")));

    // The index still holds "two" while the working file now has 40000 characters, so both
    // sections exist. Cutting the long one must not lose the staged heading.
    repo.write("a.txt", QByteArray(40000, 'z') + '\n');
    const QString big = action("diff").content;
    EXPECT_TRUE(big.contains(QStringLiteral("\n\n[Output truncated, total ")));
    EXPECT_TRUE(big.contains(QStringLiteral("## Staged changes")));

    // A second temporary folder without git init stands for a place outside any repository.
    test::TempTree outside;
    const auto notRepo = run(tool, base::Json{{"action", "diff"}, {"working_directory", outside.root().toStdString()}});
    EXPECT_FALSE(notRepo.isError);
    EXPECT_TRUE(notRepo.content.startsWith(QStringLiteral("## Unstaged changes\n")));
    // Diff asks git twice, unstaged and staged; each failure leaves its own stderr block, and the
    // answer as a whole is still no error.
    EXPECT_EQ(notRepo.content.count(QStringLiteral("--- stderr ---")), 2);
    const auto statusOutside = run(tool, base::Json{{"action", "status"}, {"working_directory", outside.root().toStdString()}});
    EXPECT_TRUE(statusOutside.isError);
    EXPECT_TRUE(statusOutside.content.startsWith(QStringLiteral("--- stderr ---\nfatal:")));
}

TEST_F(GitOperationsTest, LogOfFiftyAndCommits)
{
    // A repository without a commit makes git log itself fail.
    const auto empty = action("log");
    EXPECT_TRUE(empty.isError);
    EXPECT_TRUE(empty.content.startsWith(QStringLiteral("git log failed: fatal"))) << empty.content.toStdString();

    // The content changes with each number, because an unchanged file would give git nothing to
    // commit. 55 commits exceed the limit of 50.
    for (int i = 0; i < 55; ++i)
        commitFile(QStringLiteral("f.txt"), QByteArray::number(i), QStringLiteral("commit %1").arg(i));
    const QStringList log = action("log").content.split(u'\n');
    // One line per commit, newest first: commits 54 down to 5.
    EXPECT_EQ(log.size(), 50);
    EXPECT_TRUE(log.first().endsWith(QStringLiteral(" commit 54")));

    EXPECT_EQ(action("commit").content, QStringLiteral("Commit message is required (use args parameter)"));
    EXPECT_EQ(action("commit", QStringLiteral("nothing here")).content, QStringLiteral("Nothing to commit. Working tree clean."));
    // The file is never added here, so the commit action has to stage untracked files itself.
    repo.write("g.txt", "g");
    const auto committed = action("commit", QStringLiteral("-m looks like an option"));
    EXPECT_FALSE(committed.isError);
    EXPECT_TRUE(committed.content.startsWith(QStringLiteral("Changes committed successfully.\n[main ")));
    // Reading the subject back from git proves that the leading -m was stored as text and not
    // taken as an option.
    EXPECT_EQ(git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("-m looks like an option"));
}

// A person whose machine speaks Chinese gets the same answers: git answers
// the tool in English even where it would answer them in Chinese.
TEST_F(GitOperationsTest, AnswersHoldOnAMachineInAnotherLanguage)
{
    const ScopedVariable locale("LC_ALL", "zh_CN.UTF-8");
    // GNU gettext prefers LANGUAGE over LC_ALL unless the locale is C, so both are set. Both
    // objects restore the old values when the test ends.
    const ScopedVariable language("LANGUAGE", "zh_CN");
    commitFile("a.txt", "a", "first");
    EXPECT_EQ(action("commit", QStringLiteral("nothing here")).content,
              QStringLiteral("Nothing to commit. Working tree clean."));
    action("branch", QStringLiteral("feature"));
    EXPECT_TRUE(
        action("branch", QStringLiteral("-d feature")).content.startsWith(QStringLiteral("Deleted branch feature")));
}

TEST_F(GitOperationsTest, AddBranchStashShowAndRefusedOptions)
{
    commitFile("base.txt", "b", "base");
    repo.write("x.txt", "x");
    repo.write("y.txt", "y");
    repo.write("-n", "dash");
    EXPECT_EQ(action("add").content, QStringLiteral("File paths are required for add (use args parameter)"));
    // The double blank between the names must not produce an empty path.
    EXPECT_EQ(action("add", QStringLiteral("x.txt  y.txt")).content, QStringLiteral("Git add completed successfully."));
    // A path that begins with "-" is staged as a path, not read as --dry-run.
    action("add", QStringLiteral("-n"));
    // git sorts by byte, and "-" comes before "x". All three names show that the earlier additions
    // are still staged too.
    EXPECT_EQ(git({"diff", "--cached", "--name-only"}), QStringLiteral("-n\nx.txt\ny.txt\n"));
    git({"commit", "-q", "-m", "three"});

    EXPECT_EQ(action("branch", QStringLiteral("feature")).content, QStringLiteral("Git branch create completed successfully."));
    EXPECT_TRUE(action("branch").content.contains(QStringLiteral("feature")));
    // A blank after -d with no name behind it must be caught before git is called with nothing to
    // delete.
    EXPECT_EQ(action("branch", QStringLiteral("-d ")).content, QStringLiteral("Branch name is required for deletion"));
    EXPECT_TRUE(action("branch", QStringLiteral("-d feature")).content.startsWith(QStringLiteral("Deleted branch feature")));
    // This commit exists on the side branch only, so after returning to main git refuses -d for it
    // and needs -D.
    git({"checkout", "-q", "-b", "unmerged"});
    commitFile("u.txt", "u", "unmerged work");
    git({"checkout", "-q", "main"});
    EXPECT_TRUE(action("branch", QStringLiteral("-d unmerged")).isError);
    EXPECT_TRUE(action("branch", QStringLiteral("-D unmerged")).content.startsWith(QStringLiteral("Deleted branch unmerged")));

    const QString refused = QStringLiteral("Options are not allowed in args for %1: args must not begin with \"-\".");
    test::TempTree elsewhere;
    const QString target = elsewhere.path("written.txt");
    // git show with --output writes a file at any path given, so besides the refusal the test
    // checks that nothing was written.
    EXPECT_EQ(action("show", QStringLiteral("--output=") + target).content, refused.arg("show"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(action("checkout", QStringLiteral("-f")).content, refused.arg("checkout"));
    // Only the short forms -d and -D are accepted; the long spelling is refused as an option.
    EXPECT_EQ(action("branch", QStringLiteral("--delete main")).content, refused.arg("branch"));
    // The name after -d is checked as well, so an option cannot slip in behind the accepted one.
    EXPECT_EQ(action("branch", QStringLiteral("-d --force")).content, refused.arg("branch"));
    EXPECT_TRUE(action("show", QStringLiteral("HEAD")).content.contains(QStringLiteral("three")));

    // With no stash yet git prints nothing, and the general success text takes its place.
    repo.write("base.txt", "changed");
    EXPECT_EQ(action("stash", QStringLiteral("list")).content, QStringLiteral("Git stash list completed successfully."));
    EXPECT_FALSE(action("stash").isError);
    // Stashing puts the committed content back; the pop further down brings "changed" back again.
    EXPECT_EQ(repo.read("base.txt"), QByteArray("b"));
    EXPECT_TRUE(action("stash", QStringLiteral("list")).content.startsWith(QStringLiteral("stash@{0}")));
    // Exact comparison: " pop" stashes (nothing left to stash) instead of popping.
    action("stash", QStringLiteral(" pop"));
    EXPECT_EQ(repo.read("base.txt"), QByteArray("b"));
    action("stash", QStringLiteral("pop"));
    EXPECT_EQ(repo.read("base.txt"), QByteArray("changed"));

    EXPECT_EQ(action("push").content, QStringLiteral("Unknown action: push. Supported: status, diff, log, commit, add, branch, "
                                                     "checkout, stash, show."));
    EXPECT_EQ(run(tool, base::Json::object()).content, QStringLiteral("action is required"));
}

TEST_F(GitOperationsTest, TimeOutKillsTheHook)
{
    commitFile("a.txt", "a", "first");
    const QString pidFile = repo.path("hook.pid");
    // The hook leaves a sleep in the background and waits for it, so the commit hangs. The
    // recorded process is a grandchild of git: ending git alone would leave it running.
    repo.write(".git/hooks/pre-commit", QStringLiteral("#!/bin/sh\nsleep 30 &\necho $! > '%1'\nwait\n").arg(pidFile).toUtf8());
    // git ignores a hook that is not executable, and the commit would then end at once.
    QFile(repo.path(".git/hooks/pre-commit")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The commit needs a change, or the hook would have nothing to hold up.
    repo.write("b.txt", "b");
    tool.timeLimit = 1000ms;
    const auto result = action("commit", QStringLiteral("slow"));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content, QStringLiteral("Git commit timed out after 1s"));
    const qint64 pid = repo.read("hook.pid").trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // One second of limit plus at most five of waiting is well under the 30 seconds of the sleep,
    // so a vanished process was killed and did not simply finish.
    EXPECT_TRUE(test::waitUntil([&] { return !test::processAlive(pid); }, 5000));

    tool.longTimeLimit = 1000ms;
    // A program that cannot start is reported as "Git log failed", while a failure of git itself,
    // as in the empty repository, begins with a small letter.
    tool.gitProgram = QStringLiteral("/nonexistent/git");
    EXPECT_TRUE(action("log").content.startsWith(QStringLiteral("Git log failed: ")));
}

} // namespace
} // namespace agent
