/*
 * Runs the file and shell tools against real files in a temporary folder and checks their results
 * and Chinese error texts. The tests reach a tool by name through ChatFunctions::executeFunction,
 * so argument checks, the permission gate and the coroutine are exercised together, and wait turns
 * the task into a plain result. The function table, the checker, the output cap and the time-out
 * unit are static state, which the fixture resets after a test. Later tests cover what a walk may
 * reach, which processes a time-out ends, and named pipes.
 */
#include "app/service/ai/fs_functions.h"

#include "agent/tests/tool/no_free_file_handles.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/function_executor.h"
#include "app/service/ai/permission_service.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Every call allowed: the permission check has its own tests.
class AllowAll final : public PermissionChecker
{
public:
    // A null request means that no decision is needed, so the executor goes straight on to the
    // tool.
    QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json, QString, std::optional<QString>,
                                                                    QString) override
    {
        co_return std::shared_ptr<PermissionRequest>();
    }
};

class FsFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        ChatFunctions::clearForTesting();
        FsFunctions::registerTools();
        FunctionExecutor::setChecker(&allow);
        // Tools report resolved paths. Were the temporary folder itself reached through a link,
        // comparisons with the unresolved dir.path() would fail.
        root = QDir(dir.path()).canonicalPath();
    }
    void TearDown() override
    {
        // The executor keeps a plain pointer to allow, a member of this fixture, so it is dropped
        // before the fixture is destroyed.
        FunctionExecutor::setChecker(nullptr);
        ChatFunctions::clearForTesting();
        // Some tests shrink these two; left that way, they would cut output or shorten time-outs
        // in later tests.
        FsFunctions::setOutputCapForTesting(FsFunctions::defaultOutputCap);
        FsFunctions::setTimeoutUnitForTesting(std::chrono::seconds(1));
        base::setConsoleSinkForTesting({});
    }
    FunctionResult call(const char *name, base::Json args)
    {
        return wait(ChatFunctions::executeFunction(QString::fromLatin1(name), std::move(args), std::nullopt,
                                                   std::nullopt, QStringLiteral("sp")));
    }
    // Gives the data of a call that must succeed. A failure is recorded without stopping the test,
    // and a null value comes back, so the checks that follow may fail as well.
    base::Json ok(const char *name, base::Json args)
    {
        const FunctionResult r = call(name, args);
        EXPECT_TRUE(r.isSuccess) << name << " " << args.dump() << " " << r.error.value_or(QString()).toStdString();
        return r.data.value_or(base::Json());
    }
    QString error(const char *name, base::Json args)
    {
        const FunctionResult r = call(name, args);
        EXPECT_FALSE(r.isSuccess) << name << " " << args.dump();
        EXPECT_FALSE(r.data.has_value());
        return r.error.value_or(QString());
    }
    std::string path(const QString &relative) const { return QString(root + u'/' + relative).toStdString(); }
    // Creates missing parent folders and overwrites an existing file. The ASSERT leaves only this
    // helper; the calling test goes on.
    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString p = root + u'/' + relative;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void link(const QString &target, const QString &relative)
    {
        ASSERT_TRUE(QFile::link(target, root + u'/' + relative));
    }
    static QStringList names(const base::Json &list, const char *key)
    {
        QStringList out;
        for (const auto &row : list)
            out.append(QString::fromStdString(row[key].get<std::string>()));
        return out;
    }

    AllowAll allow;
    QTemporaryDir dir;
    QString root;
};

TEST_F(FsFunctionsTest, OffersTheEightToolsInOrderWithTheirSchemas)
{
    QStringList offered;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        offered.append(d.name);
    // bash is read with last() and list_files by index 2, so a new registration order also breaks
    // the checks below.
    EXPECT_EQ(offered, QStringList({"read_file", "write_file", "list_files", "delete_file", "file_exists",
                                    "get_file_info", "grep", "bash"}));
    const FunctionDefinition bash = ChatFunctions::_allDefinitions().last();
    EXPECT_EQ(bash.description, QStringLiteral("执行 shell 命令（需要命令执行权限，默认禁用）"));
    EXPECT_EQ(bash.parameters.dump(),
              R"({"type":"object","properties":{"command":{"type":"string","description":"要执行的命令"},)"
              R"("workingDir":{"type":"string","description":"工作目录，默认为当前目录"},)"
              R"("timeout":{"type":"number","description":"超时时间（秒），默认30秒","default":30}},)"
              R"("required":["command"]})");
    EXPECT_FALSE(ChatFunctions::_allDefinitions()[2].parameters.contains("required"));
}

TEST_F(FsFunctionsTest, WritesAndReadsInTheNamedCharacterSet)
{
    // size counts characters, not bytes: 你好 gives 2, while the file holds 6 bytes, as UTF-8 takes
    // three for each of them.
    EXPECT_EQ(ok("write_file", {{"path", path("a/b/c.txt")}, {"content", "你好"}, {"createDir", true}})["size"], 2);
    EXPECT_EQ(QFileInfo(root + "/a/b/c.txt").size(), 6);
    EXPECT_EQ(ok("read_file", {{"path", path("a/b/c.txt")}})["content"], "你好");

    // The lone byte E9 is é in Latin-1 but an incomplete sequence in UTF-8, so the text comes out
    // right only if the encoding argument is honoured.
    put("latin.txt", "caf\xe9");
    for (const char *name : {"latin1", "LATIN1", "iso-8859-1"})
        EXPECT_EQ(ok("read_file", {{"path", path("latin.txt")}, {"encoding", name}})["content"], "café") << name;
    EXPECT_TRUE(error("read_file", {{"path", path("latin.txt")}, {"encoding", "gbk"}}).startsWith("读取文件失败: "));

    EXPECT_EQ(error("read_file", {{"path", path("a")}}), "文件不存在: " + QString::fromStdString(path("a")));
    EXPECT_TRUE(error("write_file", {{"path", path("x/y.txt")}, {"content", "z"}}).startsWith("写入文件失败: "));
    // A missing content is refused, but an empty string is valid and cuts the file down to 0
    // bytes.
    EXPECT_EQ(error("write_file", {{"path", path("z.txt")}}), "path 和 content 参数不能为空");
    ok("write_file", {{"path", path("a/b/c.txt")}, {"content", ""}});
    EXPECT_EQ(QFileInfo(root + "/a/b/c.txt").size(), 0);

    // A relative path is resolved against the current directory, which belongs to the whole
    // process and is therefore put back afterwards.
    const QString before = QDir::currentPath();
    QDir::setCurrent(root);
    EXPECT_EQ(ok("read_file", {{"path", "latin.txt"}, {"encoding", "latin1"}})["path"], path("latin.txt"));
    QDir::setCurrent(before);
}

TEST_F(FsFunctionsTest, ReadFileAndBashKeepTheTailOfAnOversizedOutput)
{
    // With a cap of 10 the 16 characters lose their first six, 012345, while size still gives the
    // full 16.
    FsFunctions::setOutputCapForTesting(10);
    put("long.txt", "0123456789abcdef");
    const base::Json read = ok("read_file", {{"path", path("long.txt")}});
    EXPECT_EQ(read["content"], "6789abcdef");
    EXPECT_EQ(read["size"], 16);
    EXPECT_EQ(read["truncated"], true);
    // The cap holds for stdout and stderr separately, and one truncated flag serves both.
    const base::Json ran = ok("bash", {{"command", "printf 0123456789abcdef; printf 0123456789ABCDEF >&2"}});
    EXPECT_EQ(ran["stdout"], "6789abcdef");
    EXPECT_EQ(ran["stderr"], "6789ABCDEF");
    EXPECT_EQ(ran["truncated"], true);
}

TEST_F(FsFunctionsTest, ListsFoldersFirstThroughAnUnanchoredCaseBlindFilter)
{
    put("a.txt", "");
    put("a.txt.bak", "");
    put("B.TXT", "");
    put("c.json", "");
    put("sub/d.txt", "");
    // The folder comes first, then names in case-sensitive order: B.TXT precedes a.txt because
    // capitals sort before small letters.
    const base::Json all = ok("list_files", {{"path", root.toStdString()}});
    EXPECT_EQ(names(all["items"], "name"), QStringList({"sub", "B.TXT", "a.txt", "a.txt.bak", "c.json"}));
    EXPECT_EQ(all["directories"], 1);
    // The filter, unlike the sorting, ignores case. It may match anywhere in the name, which is
    // why *.txt also takes a.txt.bak, and ? stands for one character, the j of c.json.
    const struct
    {
        const char *pattern;
        QStringList expected;
    } cases[] = {{"*.txt", {"B.TXT", "a.txt", "a.txt.bak"}},
                 {"*.TXT", {"B.TXT", "a.txt", "a.txt.bak"}},
                 {"**/*.json", {}},
                 {"c.?son", {"c.json"}}};
    for (const auto &c : cases)
        EXPECT_EQ(names(ok("list_files", {{"path", root.toStdString()}, {"pattern", c.pattern}})["items"], "name"),
                  c.expected)
            << c.pattern;
    EXPECT_EQ(error("list_files", {{"path", path("none")}}), "目录不存在: " + QString::fromStdString(path("none")));
}

TEST_F(FsFunctionsTest, RecursiveListingAndGrepCutASymlinkLoop)
{
    put("a.txt", "needle\n");
    put("sub/b.txt", "needle\n");
    link(root, "sub/loop");
    const base::Json listed = ok("list_files", {{"path", root.toStdString()}, {"recursive", true}});
    // The link back to root is listed once, as a folder, but not entered. Folders precede files
    // over the whole result, so sub/loop stands ahead of a.txt.
    EXPECT_EQ(names(listed["items"], "path"),
              QStringList({root + "/sub", root + "/sub/loop", root + "/a.txt", root + "/sub/b.txt"}));
    const base::Json found = ok("grep", {{"pattern", "needle"}, {"path", root.toStdString()}});
    EXPECT_EQ(found["count"], 2);
    EXPECT_EQ(names(found["matches"], "file"), QStringList({root + "/a.txt", root + "/sub/b.txt"}));
}

TEST_F(FsFunctionsTest, ListingOverAThousandEntriesGivesOnlyCounts)
{
    for (int i = 0; i < 1001; ++i)
        put(QStringLiteral("f%1").arg(i), "");
    const base::Json data = ok("list_files", {{"path", root.toStdString()}});
    EXPECT_EQ(data["count"], 1001);
    EXPECT_EQ(data["truncated"], true);
    EXPECT_EQ(data["message"], "文件数量过多 (1001 项)，仅显示统计信息");
    EXPECT_FALSE(data.contains("items"));
}

TEST_F(FsFunctionsTest, AnUnreadableFolderFailsTheListingInsteadOfLookingEmpty)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a folder of mode 000, so the refusal cannot be shown as root";
    put("locked/secret.txt", "s");
    put("open/a.txt", "a");
    put("open/locked/b.txt", "b");
    const QString locked = root + "/locked";
    const QString inner = root + "/open/locked";
    // The temporary folder must be removable again.
    const auto restore = qScopeGuard([&] {
        for (const QString &folder : {locked, inner})
            QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // The guard is armed before the rights are taken away, so it also runs when one of these
    // assertions leaves the test.
    ASSERT_TRUE(QFile(locked).setPermissions(QFileDevice::Permissions()));
    ASSERT_TRUE(QFile(inner).setPermissions(QFileDevice::Permissions()));
    EXPECT_EQ(error("list_files", {{"path", locked.toStdString()}}), "列出文件失败: Permission denied: " + locked);
    // Counts a.txt and the folder locked, since naming a folder needs no right to read it. The
    // recursive call has to enter it, and that one refusal fails the whole listing.
    EXPECT_EQ(ok("list_files", {{"path", path("open")}})["count"], 2);
    EXPECT_EQ(error("list_files", {{"path", path("open")}, {"recursive", true}}),
              "列出文件失败: Permission denied: " + inner);
}

// Mode bits do not stop root, but an exhausted handle table does, so this case also holds where
// the previous test is skipped.
TEST_F(FsFunctionsTest, AFolderThatCannotBeOpenedFailsTheListingForEveryUser)
{
    put("a.txt", "a");
    // The name must match the test below exactly, or the child has nothing to run.
    const agent::test::ChildRun child = agent::test::runStarvedStep(
        QStringLiteral("FsFunctionsTest.DISABLED_ListsWithoutFreeHandles"), root);
    EXPECT_TRUE(child.passed) << child.output;
}

// Runs only in the child process of runStarvedStep, which holds its main
// thread and one pool worker, so the empty handle table meets only the
// listing under test.
TEST_F(FsFunctionsTest, DISABLED_ListsWithoutFreeHandles)
{
    const QString folder = agent::test::starvedStepFolder();
    ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of runStarvedStep";
    // The listing walks on a pool worker: one that never expires, made
    // before the table is emptied, so the starved call needs no new thread,
    // whose event dispatcher would want a wake-up handle.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Lists once while handles are available, which starts the pool's single worker and shows that
    // the folder is readable.
    EXPECT_EQ(ok("list_files", {{"path", folder.toStdString()}})["count"], 1);
    FunctionResult result;
    {
        agent::test::NoFreeFileHandles noHandles;
        ASSERT_TRUE(noHandles.active());
        result = call("list_files", {{"path", folder.toStdString()}});
    }
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.error, "列出文件失败: Too many open files: " + folder);
    EXPECT_EQ(ok("list_files", {{"path", folder.toStdString()}})["count"], 1);
}

TEST_F(FsFunctionsTest, DeletesFilesAndLinksButNeverFolders)
{
    put("keep/target.txt", "x");
    link(root + "/keep/target.txt", "ln.txt");
    EXPECT_EQ(error("delete_file", {{"path", path("keep")}}), "文件不存在: " + QString::fromStdString(path("keep")));
    // The last part of the path is not resolved for deletion: the link itself goes, and its target
    // stays.
    EXPECT_EQ(ok("delete_file", {{"path", path("ln.txt")}})["path"], path("ln.txt"));
    EXPECT_FALSE(QFileInfo(root + "/ln.txt").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(root + "/keep/target.txt"));

    // Through a linked folder the tools act on, and report, the path the permission key names.
    link(root + "/keep", "alias");
    EXPECT_EQ(ok("read_file", {{"path", path("alias/target.txt")}})["path"], path("keep/target.txt"));
    // Both sides must resolve a path alike, or the user would allow one path and the tool would
    // use another.
    EXPECT_EQ(ChatFunctions::permissionOf("read_file")->key("read_file", {{"path", path("alias/target.txt")}}),
              QString::fromStdString(path("keep/target.txt")));

    EXPECT_EQ(ok("file_exists", {{"path", path("keep")}})["type"], "directory");
    const base::Json missing = ok("file_exists", {{"path", path("none")}});
    EXPECT_EQ(missing["exists"], false);
    EXPECT_EQ(missing["type"], "not_found");
    EXPECT_FALSE(ok("get_file_info", {{"path", path("keep")}}).contains("size"));
    EXPECT_EQ(ok("get_file_info", {{"path", path("keep/target.txt")}})["size"], 1);
}

TEST_F(FsFunctionsTest, GrepTable)
{
    put("a.md", "  Error one  \nplain\n(open\n");
    put("b.md.txt", "ERROR two\r\nerror three");
    put("C.MD", "error four\n");
    put("d.txt", "error five\n");
    put("deep/e.md", "error six\n");
    // Matches come back trimmed and without line endings. A lone ( is no valid expression yet is
    // found as plain text. With caseSensitive off, *.md takes C.MD and b.md.txt but not d.txt.
    // maxResults 0 means none, not unlimited. Case counts by default, so the last row skips Error
    // one and ERROR two.
    const struct
    {
        base::Json args;
        QStringList contents;
    } cases[] = {
        {{{"pattern", "("}}, {"(open"}},
        {{{"pattern", "error"}, {"caseSensitive", false}, {"includePattern", "*.md"}},
         {"error four", "Error one", "ERROR two", "error three", "error six"}},
        {{{"pattern", "error"}, {"caseSensitive", false}, {"maxResults", 3}}, {"error four", "Error one", "ERROR two"}},
        {{{"pattern", "error"}, {"maxResults", 0}}, {}},
        {{{"pattern", "error"}, {"recursive", false}}, {"error four", "error three", "error five"}},
    };
    for (auto c : cases) {
        c.args["path"] = root.toStdString();
        const base::Json data = ok("grep", c.args);
        EXPECT_EQ(names(data["matches"], "content"), c.contents) << c.args.dump();
        EXPECT_EQ(data["count"], c.contents.size());
    }
    const base::Json one = ok("grep", {{"pattern", "Error"}, {"path", path("a.md")}});
    EXPECT_EQ(one["matches"][0]["line"], 1);
    // The include filter holds even for a file named directly: a.md contains an e but does not
    // match *.txt.
    EXPECT_EQ(ok("grep", {{"pattern", "e"}, {"path", path("a.md")}, {"includePattern", "*.txt"}})["count"], 0);
    EXPECT_TRUE(error("grep", {{"pattern", "x"}, {"path", path("none")}}).startsWith("搜索失败: "));
    EXPECT_EQ(error("grep", base::Json::object()), "pattern 参数不能为空");
}

// No stat file means that the process is gone. Otherwise the state letter follows the last closing
// bracket, since the command name may hold brackets itself: in 42 (sleep) S the bracket is at 9
// and the letter at 11. Z is a zombie, dead but not yet collected by its parent.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// A killed process needs a moment to be torn down by the kernel.
bool gone(qint64 pid)
{
    for (int i = 0; i < 200 && !ended(pid); ++i)
        QThread::msleep(5);
    return ended(pid);
}

TEST_F(FsFunctionsTest, BashRunsThroughTheShellAndKillsTheWholeGroupOnTimeout)
{
    const base::Json hi = ok("bash", {{"command", "echo hi"}});
    EXPECT_EQ(hi["exitCode"], 0);
    EXPECT_EQ(hi["stdout"], "hi\n");
    // The success key is absent after a zero exit and false after a failed command; the tool call
    // succeeds either way.
    EXPECT_FALSE(hi.contains("success"));

    const base::Json three = ok("bash", {{"command", "exit 3"}});
    EXPECT_EQ(three["exitCode"], 3);
    EXPECT_EQ(three["success"], false);

    // The argument list goes to the shell untouched: quotes and pipes are its to read.
    EXPECT_EQ(
        ok("bash", {{"command", "printf '%s' \"a b\" | tr a-z A-Z"}, {"workingDir", root.toStdString()}})["stdout"],
        "A B");
    EXPECT_EQ(ok("bash", {{"command", "pwd"}, {"workingDir", root.toStdString()}})["stdout"],
              root.toStdString() + "\n");

    FsFunctions::setTimeoutUnitForTesting(std::chrono::milliseconds(200));
    // $! is the process id of the background sleep, and wait keeps the shell alive until the
    // time-out of 200 ms. Killing the shell alone would leave that sleep running.
    const base::Json slow = ok("bash", {{"command", "sleep 30 & echo $!; wait"}, {"timeout", 1}});
    EXPECT_EQ(slow["exitCode"], -1);
    EXPECT_EQ(slow["success"], false);
    const qint64 child = QString::fromStdString(slow["stdout"].get<std::string>()).trimmed().toLongLong();
    // Text that is no number gives 0, and /proc has no process 0, so gone would pass without
    // proving anything.
    ASSERT_GT(child, 0);
    EXPECT_TRUE(gone(child)) << "the command's own child outlived the time-out";

    const base::Json nowhere = ok("bash", {{"command", "true"}, {"workingDir", path("none")}});
    EXPECT_EQ(nowhere["success"], false);
    EXPECT_TRUE(QString::fromStdString(nowhere["error"].get<std::string>()).startsWith("执行命令失败: "));
    const FunctionResult empty = call("bash", base::Json::object());
    EXPECT_TRUE(empty.isSuccess);
    EXPECT_EQ(empty.data->dump(), R"({"success":false,"error":"command 参数不能为空"})");
}

} // namespace

namespace {

// A search or listing allowed for one folder reads nothing outside it: not
// through a linked folder, not through a hard link, not the keys folder.
TEST_F(FsFunctionsTest, WalksStayInTheFolderTheyWereAllowedFor)
{
    // Makes root/data the application's home, so that data/keys is the keys folder the walk leaves
    // out.
    const QByteArray oldHome = qgetenv("TAVRIO_HOME");
    qputenv("TAVRIO_HOME", QString(root + "/data").toUtf8());
    put("work/a.txt", "needle\n");
    put("outside/s.txt", "needle outside\n");
    put("outside/h.txt", "needle linked\n");
    put("data/keys/master.key", "needle key\n");
    put("data/settings.json", "needle setting\n");
    link(root + "/outside", "work/out");
    // QFile::link makes symbolic links, so the hard link needs the system call. work/h.txt becomes
    // a second name of outside/h.txt, which its path does not show, and must be left out too.
    ASSERT_EQ(::link(QFile::encodeName(root + "/outside/h.txt").constData(),
                     QFile::encodeName(root + "/work/h.txt").constData()),
              0);

    const base::Json inWork = ok("grep", {{"pattern", "needle"}, {"path", path("work")}});
    EXPECT_EQ(names(inWork["matches"], "file"), QStringList({root + "/work/a.txt"}));
    const base::Json inData = ok("grep", {{"pattern", "needle"}, {"path", path("data")}});
    EXPECT_EQ(names(inData["matches"], "file"), QStringList({root + "/data/settings.json"}));
    const base::Json listed = ok("list_files", {{"path", path("data")}, {"recursive", true}});
    EXPECT_FALSE(names(listed["items"], "path").contains(root + "/data/keys/master.key"));

    // A null value means the variable was not set, which differs from being set but empty.
    if (oldHome.isNull())
        qunsetenv("TAVRIO_HOME");
    else
        qputenv("TAVRIO_HOME", oldHome);
}

// What left the command's process group, by setsid or as the orphan of a
// subshell, ends with it on a time-out.
TEST_F(FsFunctionsTest, BashTimeOutEndsDescendantsThatLeftTheGroup)
{
    FsFunctions::setTimeoutUnitForTesting(std::chrono::milliseconds(200));
    // The first sleep gets a session of its own, and $! names it. The second is started from a
    // subshell that exits at once and orphans it; sh prints its own id, and exec keeps that id for
    // sleep. The last sleep holds the shell until the time-out.
    const base::Json slow = ok("bash", {{"command", "setsid sleep 30 & echo $!; "
                                                    "(setsid sh -c 'echo $$; exec sleep 30' &); sleep 30"},
                                        {"timeout", 3}});
    EXPECT_EQ(slow["exitCode"], -1);
    const QStringList pids = QString::fromStdString(slow["stdout"].get<std::string>()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pids.size(), 2) << slow.dump();
    for (const QString &pid : pids)
        EXPECT_TRUE(gone(pid.toLongLong())) << pid.toStdString();
}

} // namespace

namespace {

// A named pipe named by any path a function of the AI 助手 takes: it answers
// at once, one that reads or writes the file with the Chinese reason, and
// none waits for someone at the pipe's other end. The rows come from the
// function table itself.
TEST_F(FsFunctionsTest, NoFunctionWaitsOnANamedPipe)
{
    const QString pipe = root + QStringLiteral("/pipe");
    put(QStringLiteral("plain.txt"), "plain\n");
    const QSet<QString> opening{QStringLiteral("read_file.path"), QStringLiteral("write_file.path"),
                                QStringLiteral("grep.path")};
    int rows = 0;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions()) {
        const base::Json properties = d.parameters.value("properties", base::Json::object());
        for (const auto &[key, property] : properties.items()) {
            if (property.value("type", std::string()) != "string"
                || (key.find("path") == std::string::npos && key.find("Dir") == std::string::npos))
                continue;
            const QString row = d.name + u'.' + QString::fromStdString(key);
            SCOPED_TRACE(row.toStdString());
            ++rows;
            // Each row gets a fresh pipe: delete_file may remove it, and mkfifo fails on a name
            // that exists.
            QFile::remove(pipe);
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            base::Json args{{"command", "true"}, {"content", "x"}, {"pattern", "plain"}, {"path", path("plain.txt")}};
            args[key] = pipe.toStdString();
            // A function that opened the pipe would never come back: the wait gives up first.
            FunctionResult result = FunctionResult::failure(d.name, QStringLiteral("waited on the pipe"));
            bool answered = false;
            // The task and both references are parameters, not captures, because the lambda object
            // is gone after this statement while the coroutine may still be suspended. It writes
            // to locals of this row, so the row must not end before done is set.
            [](QCoro::Task<FunctionResult> task, FunctionResult &out, bool &done) -> QCoro::Task<void> {
                out = co_await std::move(task);
                done = true;
            }(ChatFunctions::executeFunction(d.name, args, std::nullopt, std::nullopt, QStringLiteral("sp")), result,
                                                                                  answered);
            QDeadlineTimer deadline(10000);
            while (!answered && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!answered) {
                // Whoever waits at either end is let go before the test gives up.
                for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK})
                    if (const int fd = ::open(QFile::encodeName(pipe).constData(), flags); fd >= 0)
                        ::close(fd);
                while (!answered)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                ADD_FAILURE() << "waited on the pipe";
                continue;
            }
            // The reason may stand in the error or inside the data, so both are searched.
            const QString said = result.error.value_or(QString())
                                 + (result.data ? QString::fromStdString(result.data->dump()) : QString());
            if (opening.contains(row))
                EXPECT_TRUE(said.contains(QStringLiteral("不是普通文件"))) << said.toStdString();
        }
    }
    // Keeps the test from passing on an empty loop if the selection above stops finding
    // parameters.
    EXPECT_GE(rows, int(opening.size()));
}

} // namespace
