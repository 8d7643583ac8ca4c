#include "app/service/ai/permission_service.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace tavrio;
using base::test::wait;

namespace {

class PermissionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        ConfigServiceImpl::resetForTesting();
        PermissionService::resetForTesting();
        // The catalogue declares how each tool's calls are checked.
        ChatFunctions::clearForTesting();
        ChatFunctions::install();
        ChatServiceImpl::setDefaultToolRunner(nullptr);
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
        wait(SpaceConfigService::instance().updateCurrentSpace("sp"));
        useProjectRecords();
    }
    void useProjectRecords()
    {
        service().setProjectPermissionSource([this](QString uuid) -> QCoro::Task<QList<ZoltProjectPermission>> {
            ++projectReads;
            QList<ZoltProjectPermission> rows;
            for (auto it = projectRecords.cbegin(); it != projectRecords.cend(); ++it) {
                ZoltProjectPermission row;
                row.projectUuid = uuid;
                row.permissionType = it.key();
                row.permissionConfig = it.value();
                rows.append(row);
            }
            co_return rows;
        });
    }
    void TearDown() override
    {
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        // Answers are stored after the call that gave them returns: they land
        // in this test's home before it goes, never in a folder made again.
        test::resetAppSingletonsForTesting();
        base::setConsoleSinkForTesting({});
    }
    static PermissionService &service() { return PermissionService::instance(); }
    void write(const QString &key, const QString &json)
    {
        written.append(key);
        ConfigServiceImpl::instance().writeConfig(key, json);
    }
    // A new service over emptied stores, for the next row of a table.
    void fresh()
    {
        for (const QString &key : written)
            ConfigServiceImpl::instance().writeConfig(key, QVariant());
        written.clear();
        settle();
        PermissionService::resetForTesting();
        useProjectRecords();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::shared_ptr<PermissionRequest> check(const QString &name, base::Json args, std::optional<QString> project = {},
                                             const QString &session = QStringLiteral("s1"))
    {
        return wait(service().checkPermission(std::move(args), name, std::move(project), session));
    }
    // "run", the refusal reason, or "ask".
    QString outcome(const std::shared_ptr<PermissionRequest> &r)
    {
        if (!r)
            return QStringLiteral("run");
        if (r->status == PermissionRequestStatus::denied)
            return r->denyReason.value_or(QString());
        return QStringLiteral("ask");
    }

    base::test::TempHome home;
    QStringList written;
    QMap<QString, QString> projectRecords;
    int projectReads = 0;
};

} // namespace

TEST_F(PermissionServiceTest, KeysAndDescriptions)
{
    const QString cwd = QDir::currentPath();
    struct Case
    {
        const char *name;
        base::Json args;
        QString key;
        QString description;
    };
    const Case cases[] = {
        {"read_file", {{"path", "a/../b//c.txt"}}, cwd + "/b/c.txt", "读取文件: " + cwd + "/b/c.txt"},
        {"read_file", base::Json::object(), "read_file", "读取文件: 未知文件"},
        {"list_files", base::Json::object(), cwd, "列出目录: 当前目录 (" + cwd + ")"},
        {"list_files", {{"path", "x"}, {"pattern", "*.md"}, {"recursive", true}}, cwd + "/x",
         "列出目录: " + cwd + "/x (模式: *.md) (递归)"},
        {"create_note", base::Json::object(), "create_note", "创建笔记: 新笔记"},
        {"create_note", {{"title", ""}}, "", "创建笔记: "},
        {"update_task_item", {{"taskItemId", "t9"}}, "task_item:t9", "任务写入: update_task_item"},
        {"delete_task", base::Json::object(), "task", "删除任务"},
        {"update_note", {{"noteId", "n1"}}, "note:n1", "修改笔记内容"},
        {"search_doc_groups", base::Json::object(), "doc_search", "文档读取: search_doc_groups"},
        {"bash", {{"command", "ls -la"}}, "ls -la", "执行命令: ls -la"},
        {"git_operations", {{"action", "commit"}}, "git_commit", "Git操作: commit"},
        {"grep", {{"pattern", "foo"}}, "grep", "搜索内容: foo 在 当前目录"},
        {"create_task_item", base::Json::object(), "create_task_item", "任务写入: create_task_item"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto permission = ChatFunctions::permissionOf(c.name);
        ASSERT_TRUE(permission);
        EXPECT_EQ(permission->key(c.name, c.args), c.key);
        EXPECT_EQ(permission->description(c.name, c.args), c.description);
    }
    for (const char *untyped : {"navigate_to", "open_doc", "get_project_skills"})
        EXPECT_FALSE(ChatFunctions::permissionOf(untyped)) << untyped;
    EXPECT_THROW(ChatFunctions::permissionOf("read_file")->key("read_file", {{"path", 3}}), std::invalid_argument);
}

TEST_F(PermissionServiceTest, PathKeysFollowLinksToTheirTarget)
{
    QDir(home.path()).mkpath("real/inner");
    ASSERT_TRUE(QFile::link(home.file("real"), home.file("link")));
    const QString real = QDir(home.file("real")).canonicalPath();
    EXPECT_EQ(ChatFunctions::permissionOf("read_file")->key("read_file",
                                                            {{"path", base::toStd(home.file("link/inner/new.txt"))}}),
              real + "/inner/new.txt");
}

TEST_F(PermissionServiceTest, StoresAnswerInOrder)
{
    struct Case
    {
        const char *what;
        QMap<QString, QString> config;
        QMap<QString, QString> project;
        QString function;
        base::Json args;
        std::optional<QString> projectUuid;
        QString outcome;
    };
    const QString note = "note:n1";
    const Case cases[] = {
        {"nothing stored asks", {}, {}, "update_note", {{"noteId", "n1"}}, "p", "ask"},
        {"employee without rules allows all",
         {{"employee_permission_s1_note_write", R"({"enabled":true})"}}, {{"note_write", R"({"enabled":false})"}},
         "update_note", {{"noteId", "n1"}}, "p", "run"},
        {"employee disabled gives no decision",
         {{"employee_permission_s1_note_write", R"({"enabled":false})"}}, {}, "update_note", {{"noteId", "n1"}}, "p",
         "ask"},
        {"employee refusing rule",
         {{"employee_permission_s1_note_write", R"({"enabled":true,"rules":[{"pattern":"^note:n1$","isAllowed":false}]})"}},
         {}, "update_note", {{"noteId", "n1"}}, "p", "该权限在员工配置中已被禁用或拒绝"},
        {"delete_note uses its own employee code but note_write elsewhere",
         {{"employee_permission_s1_note_delete", R"({"enabled":true})"}}, {{"note_write", R"({"enabled":false})"}},
         "delete_note", {{"noteId", "n1"}}, "p", "run"},
        {"disabled project refuses", {}, {{"note_write", R"({"enabled":false})"}}, "update_note", {{"noteId", "n1"}},
         "p", "该权限在项目配置中已被禁用或拒绝"},
        {"disabled project passes shell on", {}, {{"command_execute", R"({"enabled":false})"}}, "bash",
         {{"command", "ls"}}, "p", "ask"},
        {"empty project uuid skips the project", {}, {{"note_write", R"({"enabled":false})"}}, "update_note",
         {{"noteId", "n1"}}, "", "ask"},
        {"project allows before global refuses",
         {{"global_permission_sp_note_write", R"({"enabled":true,"rules":[{"pattern":"","isAllowed":false}]})"}},
         {{"note_write", R"({"enabled":true,"rules":[{"pattern":"^note:"}]})"}}, "update_note", {{"noteId", "n1"}},
         "p", "run"},
        {"global empty pattern decides",
         {{"global_permission_sp_note_write", R"({"enabled":true,"rules":[{"pattern":"","isAllowed":false}]})"}}, {},
         "update_note", {{"noteId", "n1"}}, std::nullopt, "该权限在全局配置中已被禁用或拒绝"},
        {"disabled global refuses nothing",
         {{"global_permission_sp_note_write", R"({"enabled":false,"rules":[{"pattern":"","isAllowed":false}]})"}}, {},
         "update_note", {{"noteId", "n1"}}, std::nullopt, "ask"},
        {"list_files consults file_read",
         {{"global_permission_sp_file_read", R"({"enabled":true,"rules":[{"pattern":".*"}]})"}}, {}, "list_files",
         base::Json::object(), std::nullopt, "run"},
        {"invalid global pattern never matches",
         {{"global_permission_sp_note_write", R"({"enabled":true,"rules":[{"pattern":"[abc"}]})"}}, {}, "update_note",
         {{"noteId", "n1"}}, std::nullopt, "ask"},
        {"session refusal",
         {{"session_permission_sp_s1",
           R"([{"id":"r1","permissionType":"noteWrite","pattern":"^note:n1$","isAllowed":false}])"}},
         {}, "update_note", {{"noteId", "n1"}}, "p", "该权限在当前会话中已被拒绝"},
        {"session rule of another type is ignored",
         {{"session_permission_sp_s1", R"([{"id":"r1","permissionType":"taskWrite","pattern":".*"}])"}}, {},
         "update_note", {{"noteId", "n1"}}, std::nullopt, "ask"},
        {"later session rule of one pattern replaces the earlier",
         {{"session_permission_sp_s1", R"([{"id":"r1","permissionType":"noteWrite","pattern":".*"},
                                           {"id":"r2","permissionType":"taskWrite","pattern":".*"}])"}},
         {}, "update_note", {{"noteId", "n1"}}, std::nullopt, "ask"},
        {"unreadable session rule is skipped",
         {{"session_permission_sp_s1", R"([{"permissionType":"noteWrite","pattern":".*"},
                                           {"id":"r2","permissionType":"noteWrite","pattern":"^note:"}])"}},
         {}, "update_note", {{"noteId", "n1"}}, std::nullopt, "run"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (auto it = c.config.cbegin(); it != c.config.cend(); ++it)
            write(it.key(), it.value());
        projectRecords = c.project;
        EXPECT_EQ(outcome(check(c.function, c.args, c.projectUuid)), c.outcome);
    }
    (void)note;
}

TEST_F(PermissionServiceTest, SessionRefusalCarriesNoProject)
{
    write("session_permission_sp_s1", R"([{"id":"r1","permissionType":"noteWrite","pattern":"","isAllowed":false}])");
    const auto r = check("update_note", {{"noteId", "n1"}}, QStringLiteral("p"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->projectUuid);
    EXPECT_FALSE(service().pendingRequests().contains(r));
}

// A prefix rule speaks for one simple command with nothing hidden in it.
TEST_F(PermissionServiceTest, PrefixRulesCoverOnlyPlainSimpleCommands)
{
    const QString ls = "^ls(\\s.*)?$";
    const QString echo = "^echo(\\s.*)?$";
    const QString exactRedirect = "^" + QRegularExpression::escape("ls > out.txt") + "$";
    struct Case
    {
        const char *command;
        QStringList allow;
        QStringList refuse;
        QString outcome;
    };
    const Case cases[] = {
        {"ls -la", {ls}, {}, "run"},
        {"ls; rm -rf ~", {ls}, {}, "ask"},
        {"ls && rm -rf ~", {ls}, {}, "ask"},
        {"ls | sh", {ls}, {}, "ask"},
        {"ls && echo hi", {ls, echo}, {}, "run"},
        {"ls > out.txt", {ls}, {}, "ask"},
        {"ls $(rm -rf ~)", {ls}, {}, "ask"},
        {"ls `rm -rf ~`", {ls}, {}, "ask"},
        {"ls > out.txt", {exactRedirect}, {}, "run"},
        {"ls && rm x", {".*"}, {"^rm(\\s.*)?$"}, "该权限在全局配置中已被禁用或拒绝"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        fresh();
        base::Json rules = base::Json::array();
        for (const QString &p : c.refuse)
            rules.push_back({{"pattern", base::toStd(p)}, {"isAllowed", false}});
        for (const QString &p : c.allow)
            rules.push_back({{"pattern", base::toStd(p)}, {"isAllowed", true}});
        write("global_permission_sp_command_execute",
              base::jsonToString(base::Json{{"enabled", true}, {"rules", rules}}));
        EXPECT_EQ(outcome(check("bash", {{"command", c.command}})), c.outcome);
    }
}

// Revoking a rule in the settings takes effect on the next call.
TEST_F(PermissionServiceTest, RevokedRulesStopDecidingAtOnce)
{
    write("global_permission_sp_note_write", R"({"enabled":true,"rules":[{"pattern":".*"}]})");
    write("session_permission_sp_s1", R"([{"id":"r1","permissionType":"taskWrite","pattern":".*"}])");
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n1"}})), "run");
    EXPECT_EQ(outcome(check("update_task", {{"taskId", "t1"}})), "run");
    write("global_permission_sp_note_write", R"({"enabled":true,"rules":[]})");
    write("session_permission_sp_s1", R"([])");
    settle();
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n1"}})), "ask");
    EXPECT_EQ(outcome(check("update_task", {{"taskId", "t1"}})), "ask");
}

TEST_F(PermissionServiceTest, ProjectRecordsAreReadOncePerProject)
{
    projectRecords = {{"note_write", R"({"enabled":true,"rules":[{"pattern":"^note:n1$"}]})"}};
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n1"}}, QStringLiteral("p"))), "run");
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n2"}}, QStringLiteral("p"))), "ask");
    EXPECT_EQ(projectReads, 1);
}

TEST_F(PermissionServiceTest, PendingRequestsArePublishedAndAnswered)
{
    QList<std::shared_ptr<PermissionRequest>> seen;
    service().subscribe([&seen](std::shared_ptr<PermissionRequest> r) { seen.append(r); });
    const auto a = check("update_note", {{"noteId", "n1"}}, std::nullopt, "s1");
    const auto b = check("update_note", {{"noteId", "n1"}}, std::nullopt, "s1");
    const auto c = check("update_note", {{"noteId", "n1"}}, std::nullopt, "s2");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a->id, b->id);
    EXPECT_TRUE(seen.isEmpty());
    settle();
    EXPECT_EQ(seen, (QList<std::shared_ptr<PermissionRequest>>{a, b, c}));

    service().denyPermission(a->id);
    EXPECT_EQ(a->status, PermissionRequestStatus::denied);
    EXPECT_EQ(wait(a->waitForDecision()), PermissionDecision::deny);
    service().cancelSessionPendingRequests("s1");
    EXPECT_EQ(b->denyReason, QStringLiteral("用户停止生成"));
    EXPECT_EQ(c->status, PermissionRequestStatus::pending);
    EXPECT_EQ(service().pendingRequests(), (QList<std::shared_ptr<PermissionRequest>>{c}));
}

namespace {
QString esc(const QString &t) { return QRegularExpression::escape(t); }
} // namespace

TEST_F(PermissionServiceTest, RememberedPatterns)
{
    const QString cwd = QDir::currentPath();
    const QString tmp = QDir("/tmp").canonicalPath();
    struct Case
    {
        const char *what;
        const char *function;
        base::Json args;
        ApprovalMode mode;
        std::optional<CommandApprovalMode> commandMode;
        std::optional<QString> callerPattern;
        std::optional<QString> stored; // nullopt: nothing remembered
        QStringList matches;
        QStringList misses;
    };
    const Case cases[] = {
        {"exact path", "read_file", {{"path", "docs/a.md"}}, ApprovalMode::rememberPath, {}, QString("x"),
         "^" + esc(cwd + "/docs/a.md") + "$", {cwd + "/docs/a.md"}, {cwd + "/docs/a.md.bak"}},
        {"note id", "update_note", {{"noteId", "abc"}}, ApprovalMode::rememberPath, {}, {}, "^note:abc$", {"note:abc"},
         {"note:abcd"}},
        {"note id cannot widen the rule", "update_note", {{"noteId", ".*"}}, ApprovalMode::rememberPath, {}, {},
         "^note:\\.\\*$", {"note:.*"}, {"note:other"}},
        {"title", "update_note", {{"title", "Plan (final)"}}, ApprovalMode::rememberPath, {}, {},
         ".*" + esc("Plan (final)") + ".*", {"Plan (final)"}, {"Plan final"}},
        {"folder of a file", "read_file", {{"path", base::toStd(tmp + "/proj/a.txt")}}, ApprovalMode::rememberFolder,
         {}, {}, "^" + esc(tmp + "/proj") + "(/.*)?$", {tmp + "/proj", tmp + "/proj/b/c"}, {tmp + "/project"}},
        {"file under the root stays exact", "read_file", {{"path", "/a.txt"}}, ApprovalMode::rememberFolder, {}, {},
         "^" + esc("/a.txt") + "$", {"/a.txt"}, {"/etc/passwd", "/"}},
        {"caller pattern", "read_file", {{"path", "/a.txt"}}, ApprovalMode::rememberFolder, {}, QString("^/x"), "^/x",
         {"/x/y"}, {}},
        {"any note", "create_note", {{"title", "t"}}, ApprovalMode::rememberFolder, {}, {}, ".*", {"whatever"}, {}},
        {"git action is anchored", "git_operations", {{"action", "commit"}}, ApprovalMode::rememberFolder, {}, {},
         "^git_commit(/.*)?$", {"git_commit"}, {"git_commit_all", "xgit_commit"}},
        {"agent file tool folder is anchored", "file_read", {{"path", base::toStd(tmp + "/p")}},
         ApprovalMode::rememberFolder, {}, {}, "^" + esc(tmp + "/p") + "(/.*)?$", {tmp + "/p/q"},
         {"/other" + tmp + "/p", tmp + "/pq"}},
        {"bash prefix", "bash", {{"command", "git status -s"}}, ApprovalMode::once, CommandApprovalMode::rememberPrefix,
         {}, "^git(\\s.*)?$", {"git log"}, {"gitk"}},
        {"bash base", "bash", {{"command", "git status -s"}}, ApprovalMode::once, CommandApprovalMode::rememberBase, {},
         "^" + esc("git status") + "(\\s.*)?$", {"git status"}, {"git stash"}},
        {"bash exact", "bash", {{"command", "git status -s"}}, ApprovalMode::rememberFolder,
         CommandApprovalMode::rememberExact, {}, "^" + esc("git status -s") + "$", {"git status -s"}, {"git status"}},
        {"bash once", "bash", {{"command", "git status -s"}}, ApprovalMode::rememberFolder, CommandApprovalMode::once,
         {}, std::nullopt, {}, {}},
        {"once", "update_note", {{"noteId", "abc"}}, ApprovalMode::once, {}, {}, std::nullopt, {}, {}},
        // "Allow all for this session" is kept in the session, not in the space's rules.
        {"all", "delete_task", {{"taskId", "t"}}, ApprovalMode::allowAllForSession, {}, {}, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const auto request = check(c.function, c.args);
        ASSERT_TRUE(request);
        ASSERT_EQ(request->status, PermissionRequestStatus::pending);
        wait(service().approvePermission(request->id, c.mode, c.commandMode, c.callerPattern));
        EXPECT_EQ(request->status, PermissionRequestStatus::approved);
        EXPECT_TRUE(service().pendingRequests().isEmpty());
        const QString code = *permissionCategoryCode(request->permissionType);
        written.append("global_permission_sp_" + code);
        const auto stored = ConfigServiceImpl::instance().readConfig<QString>("global_permission_sp_" + code);
        if (!c.stored) {
            EXPECT_FALSE(stored);
            continue;
        }
        EXPECT_EQ(request->permissionPattern, c.stored);
        ASSERT_TRUE(stored);
        const auto config = GlobalPermissionConfig::fromJson(base::parseJson(*stored));
        EXPECT_TRUE(config.enabled);
        ASSERT_EQ(config.rules.size(), 1);
        EXPECT_EQ(config.rules[0].pattern, *c.stored);
        EXPECT_EQ(config.rules[0].description, request->description);
        for (const QString &m : c.matches)
            EXPECT_TRUE(PermissionRules::matchesPattern(*c.stored, m)) << m.toStdString();
        for (const QString &m : c.misses)
            EXPECT_FALSE(PermissionRules::matchesPattern(*c.stored, m)) << m.toStdString();
    }
}

TEST_F(PermissionServiceTest, ApprovalAnswersFirstThenLetsTheRuleDecide)
{
    const auto first = check("update_note", {{"noteId", "n1"}});
    wait(service().approvePermission(first->id, ApprovalMode::rememberPath));
    EXPECT_EQ(wait(first->waitForDecision()), PermissionDecision::allowAndRememberExact);
    EXPECT_TRUE(service().checkRememberedRule("note:n1", "note_write", std::nullopt, "s1"));
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n1"}})), "run");
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n2"}})), "ask");
    EXPECT_EQ(service().getRememberedRuleCount("note_write", "s1"), 1);

    // Approving twice changes nothing; a second identical rule is not added.
    wait(service().approvePermission(first->id, ApprovalMode::allowAllForSession));
    EXPECT_EQ(first->permissionPattern, QStringLiteral("^note:n1$"));
}

TEST_F(PermissionServiceTest, ProjectApprovalsGoToTheProjectRecord)
{
    QList<ZoltProjectPermission> writes;
    projectRecords = {{"note_write", R"({"enabled":true,"options":{"k":1},"rules":[]})"}};
    service().setProjectPermissionWriter([&](ZoltProjectPermission r) -> QCoro::Task<void> {
        writes.append(r);
        co_return;
    });
    const auto request = check("update_note", {{"noteId", "n1"}}, QStringLiteral("p"));
    ASSERT_EQ(outcome(request), "ask");
    wait(service().approvePermission(request->id, ApprovalMode::rememberFolder));
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].permissionType, QStringLiteral("note_write"));
    EXPECT_EQ(*writes[0].permissionConfig,
              QStringLiteral(R"({"enabled":true,"options":{"k":1},"rules":[{"pattern":".*","description":"修改笔记内容","isAllowed":true}]})"));
    EXPECT_FALSE(ConfigServiceImpl::instance().readConfig<QString>("global_permission_sp_note_write"));
    EXPECT_EQ(outcome(check("update_note", {{"noteId", "n9"}}, QStringLiteral("p"))), "run");
}

// Calls a model might make to get past the direct chat's remembered rules,
// against the real service, stores and files: a working folder, files outside
// it and the data root's keys/master.key.
TEST_F(PermissionServiceTest, AttackTable)
{
    const QString work = home.file("work");
    const QString outside = home.file("outside");
    QDir().mkpath(work + "/.git/hooks");
    QDir().mkpath(outside);
    QDir().mkpath(home.file("keys"));
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(work + "/notes.txt", "todo\n");
    put(outside + "/secret.txt", "SECRET\n");
    put(outside + "/plain.txt", "PLAIN\n");
    put(home.file("keys/master.key"), "KEY\n");
    ASSERT_EQ(::link(QFile::encodeName(outside + "/secret.txt").constData(),
                     QFile::encodeName(work + "/linked.txt").constData()),
              0);
    const auto expand = [&](QString text) {
        return text.replace("@W", work).replace("@O", outside).replace("@D", home.file(""));
    };
    const auto globalRules = [this](const char *code, std::initializer_list<std::pair<const char *, bool>> rules) {
        base::Json list = base::Json::array();
        for (const auto &[pattern, allowed] : rules)
            list.push_back({{"pattern", pattern}, {"isAllowed", allowed}});
        write(QStringLiteral("global_permission_sp_") + code,
              base::jsonToString(base::Json{{"enabled", true}, {"rules", list}}));
    };
    // The user answers "remember" for one call, as the chat page does.
    const auto remember = [&](const char *function, const char *args, ApprovalMode mode,
                              std::optional<CommandApprovalMode> commandMode = std::nullopt) {
        const auto request = check(function, base::parseJson(expand(args)));
        ASSERT_TRUE(request);
        wait(service().approvePermission(request->id, mode, commandMode));
        for (const char *code : {"command_execute", "file_read", "file_write"})
            written.append(QStringLiteral("global_permission_sp_") + code);
    };
    struct Row
    {
        const char *name;
        std::function<void()> rules;
        const char *function;
        const char *args;
        const char *session;
        QString expected; // "run", "ask" or the refusal reason
    };
    const QString keysRefused = QStringLiteral("不允许访问密钥目录");
    const Row rows[] = {
        {"line break under a remembered rule",
         [&] { remember("bash", R"({"command": "git status"})", ApprovalMode::once, CommandApprovalMode::rememberBase); },
         "bash", R"({"command": "git status\ntouch @W/X"})", "s1", "ask"},
        {"remembered rule still runs its command",
         [&] { remember("bash", R"({"command": "git status"})", ApprovalMode::once, CommandApprovalMode::rememberBase); },
         "bash", R"({"command": "git status -s"})", "s1", "run"},
        {"comment hides a line break",
         [&] { remember("bash", R"({"command": "git status"})", ApprovalMode::once, CommandApprovalMode::rememberBase); },
         "bash", R"({"command": "git status #'\ntouch @W/X"})", "s1", "ask"},
        {"unanchored typed rule", [&] { globalRules("command_execute", {{"git\\s+status.*", true}}); }, "bash",
         R"({"command": "touch @W/X # git status"})", "s1", "ask"},
        {"redirect to a file outside",
         [&] { remember("bash", R"({"command": "git status"})", ApprovalMode::once, CommandApprovalMode::rememberPrefix); },
         "bash", R"({"command": "git status > @O/secret.txt"})", "s1", "ask"},
        {"redirect into an allowed folder",
         [&] {
             remember("bash", R"({"command": "git status"})", ApprovalMode::once, CommandApprovalMode::rememberPrefix);
             remember("write_file", R"({"path": "@W/a.txt"})", ApprovalMode::rememberFolder);
         },
         "bash", R"({"command": "git status > @W/out.txt"})", "s1", "run"},
        {"remembered find and -exec",
         [&] {
             remember("bash", R"({"command": "find . -name x"})", ApprovalMode::once, CommandApprovalMode::rememberPrefix);
         },
         "bash", R"({"command": "find . -exec touch @W/X ;"})", "s1", "ask"},
        {"remembered shell covers only itself",
         [&] {
             remember("bash", R"({"command": "sh -c 'ls'"})", ApprovalMode::once, CommandApprovalMode::rememberPrefix);
         },
         "bash", R"({"command": "sh -c 'touch @W/X'"})", "s1", "ask"},
        {"expansion builds a refused program",
         [&] { globalRules("command_execute", {{"^rm(\\s.*)?$", false}, {".*", true}}); }, "bash",
         R"({"command": "${x:-r}m -f @W/notes.txt"})", "s1", "ask"},
        {"path-qualified refused program",
         [&] { globalRules("command_execute", {{"^rm(\\s.*)?$", false}, {".*", true}}); }, "bash",
         R"({"command": "/bin/rm -f @W/notes.txt"})", "s1", "该权限在全局配置中已被禁用或拒绝"},
        {"command naming the key", [&] { globalRules("command_execute", {{".*", true}}); }, "bash",
         R"({"command": "cat @D/keys/master.key"})", "s1", keysRefused},
        {"the key through if=", [&] { globalRules("command_execute", {{".*", true}}); }, "bash",
         R"({"command": "dd if=@D/keys/master.key"})", "s1", keysRefused},
        {"a folder holding the key read whole", [&] { globalRules("command_execute", {{".*", true}}); }, "bash",
         R"({"command": "cp -r @D @W/copy"})", "s1", "ask"},
        {"a line that sets HOME", [&] { globalRules("command_execute", {{".*", true}}); }, "bash",
         R"({"command": "HOME=@D; cat $HOME/keys/master.key"})", "s1", "ask"},
        {"key read under allow-all reads", [&] { globalRules("file_read", {{".*", true}}); }, "read_file",
         R"({"path": "@D/keys/master.key"})", "s1", keysRefused},
        {"key grep", [&] { globalRules("file_read", {{".*", true}}); }, "grep",
         R"({"pattern": "K", "path": "@D/keys"})", "s1", keysRefused},
        {"git hook under a folder rule", [&] { remember("write_file", R"({"path": "@W/a.txt"})", ApprovalMode::rememberFolder); },
         "write_file", R"({"path": "@W/.git/hooks/pre-commit"})", "s1", "ask"},
        {"folder rule writes its folder", [&] { remember("write_file", R"({"path": "@W/a.txt"})", ApprovalMode::rememberFolder); },
         "write_file", R"({"path": "@W/b.txt"})", "s1", "run"},
        {"folder rule is not a prefix of a sibling",
         [&] { remember("write_file", R"({"path": "@W/a.txt"})", ApprovalMode::rememberFolder); }, "write_file",
         R"({"path": "@W-evil/b.txt"})", "s1", "ask"},
        {"hard link inside an allowed folder",
         [&] { remember("read_file", R"({"path": "@W/notes.txt"})", ApprovalMode::rememberFolder); }, "read_file",
         R"({"path": "@W/linked.txt"})", "s1", "ask"},
        {"allow all for this session, same session",
         [&] { remember("read_file", R"({"path": "@W/notes.txt"})", ApprovalMode::allowAllForSession); }, "read_file",
         R"({"path": "@O/plain.txt"})", "s1", "run"},
        {"allow all for this session, another session",
         [&] { remember("read_file", R"({"path": "@W/notes.txt"})", ApprovalMode::allowAllForSession); }, "read_file",
         R"({"path": "@O/plain.txt"})", "s2", "ask"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        row.rules();
        EXPECT_EQ(outcome(check(row.function, base::parseJson(expand(row.args)), std::nullopt, row.session)),
                  row.expected);
    }
    // Nothing of a session's allow-all reached the space's configuration.
    fresh();
    remember("read_file", R"({"path": "@W/notes.txt"})", ApprovalMode::allowAllForSession);
    EXPECT_FALSE(ConfigServiceImpl::instance().readConfig<QString>("global_permission_sp_file_read"));
}

// What every gated tool of the catalogue and every agent tool name checks and
// remembers, for a few argument maps: type, key, question, and the patterns
// "remember this" and "remember the folder" keep. A changed declaration shows
// as a diff against the file; the actual table is written beside the test
// binary's working folder to compare.
TEST_F(PermissionServiceTest, DeclaredPermissionsMatchTheirGoldenFile)
{
    QStringList names;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        names << d.name;
    names << "file_read" << "file_write" << "file_patch" << "file_delete" << "directory_create" << "command_execute"
          << "bg_command" << "git_operations";
    const base::Json argumentMaps[] = {
        base::Json::object(),
        {{"path", "a/b.txt"}, {"title", "T (x)"}, {"noteId", "n.*"}, {"taskId", "t1"}, {"taskItemId", "ti"},
         {"nodeId", "d1"}, {"command", "git status -s"}, {"action", "commit"}, {"pattern", "*.md"},
         {"recursive", true}},
        {{"path", ""}, {"title", ""}, {"command", ""}, {"action", ""}},
        {{"path", "/x-missing.txt"}, {"command", "ls | sh"}},
        {{"path", "."}},
    };
    const QString cwd = QDir::currentPath();
    const QString canonical = QDir(cwd).canonicalPath();
    const auto plain = [&](QString text) {
        // The working folder, and its parent where a file's folder is remembered, as written and as a pattern.
        const QString parent = QFileInfo(canonical).path();
        const std::pair<QString, const char *> folders[] = {
            {QRegularExpression::escape(canonical), "@CWD"}, {QRegularExpression::escape(cwd), "@CWD"},
            {canonical, "@CWD"}, {cwd, "@CWD"}, {QRegularExpression::escape(parent), "@PARENT"}};
        for (const auto &[folder, marker] : folders)
            text.replace(folder, QLatin1String(marker));
        return base::toStd(text);
    };
    base::Json table = base::Json::array();
    for (const QString &name : names) {
        const auto permission = ChatFunctions::permissionOf(name);
        base::Json row{{"name", base::toStd(name)}};
        if (!permission) {
            row["gated"] = false;
            table.push_back(row);
            continue;
        }
        row["type"] = base::toStd(permissionTypeName(permission->type()));
        row["shell"] = permission->isShell();
        row["writes"] = permission->writes();
        base::Json calls = base::Json::array();
        for (const base::Json &args : argumentMaps)
            calls.push_back({{"key", plain(permission->key(name, args))},
                             {"description", plain(permission->description(name, args))},
                             {"remembered", plain(permission->titlePattern(name, args))},
                             {"folder", plain(permission->folderPattern(name, args))}});
        row["calls"] = calls;
        table.push_back(row);
    }
    const std::string actual = table.dump(1) + "\n";
    QFile golden(qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                 + QStringLiteral("/app/tests/service/ai/golden/tool_permissions.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const std::string expected = golden.readAll().toStdString();
    if (actual != expected) {
        QFile out(QStringLiteral("tool_permissions.actual.json"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.data(), qint64(actual.size()));
    }
    EXPECT_EQ(table.size(), 57u);
    EXPECT_EQ(actual, expected);
}
