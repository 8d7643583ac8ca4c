#include "agent/src/agent/tool/permission_config.h"
#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/persistence/state_error.h"

#include "agent/tests/agent_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace agent {
namespace {

PermissionRule rule(const char *tool, std::optional<QString> arg, const QString &pattern,
                    PermissionMatchMode mode = PermissionMatchMode::regex)
{
    return PermissionRule{QString::fromUtf8(tool), std::move(arg), pattern, mode, std::nullopt};
}

PermissionRule commandRegex(const QString &pattern)
{
    return rule("command_execute", QStringLiteral("command"), pattern);
}

base::Json command(const QString &line)
{
    return base::Json{{"command", line.toStdString()}};
}

const char *verdictName(PermissionVerdict v)
{
    switch (v) {
    case PermissionVerdict::allow: return "allow";
    case PermissionVerdict::deny: return "deny";
    case PermissionVerdict::ask: return "ask";
    case PermissionVerdict::unknown: return "unknown";
    }
    return "?";
}

TEST(PermissionConfigTest, CommandLineVerdicts)
{
    PermissionConfig allowGit;
    allowGit.whitelist << commandRegex(QStringLiteral("git\\s+status.*"));
    PermissionConfig withBlacklist = allowGit;
    withBlacklist.blacklist << commandRegex(QStringLiteral("rm\\s+.*"));
    PermissionConfig blockAll;
    blockAll.blacklist << rule("command_execute", std::nullopt, QStringLiteral("*"), PermissionMatchMode::all);
    PermissionConfig exactNpm;
    exactNpm.whitelist << rule("command_execute", QStringLiteral("command"), QStringLiteral("npm test"),
                               PermissionMatchMode::exact);

    const struct
    {
        const PermissionConfig *config;
        const char *line;
        PermissionVerdict expected;
    } cases[] = {
        {&allowGit, "git status", PermissionVerdict::allow},
        {&allowGit, "git status && rm -rf build", PermissionVerdict::ask},
        {&withBlacklist, "git status && rm -rf build", PermissionVerdict::deny},
        // A blacklisted part denies even after a part that was not whitelisted.
        {&withBlacklist, "ls && rm -rf build", PermissionVerdict::deny},
        {&allowGit, "echo a;", PermissionVerdict::ask},
        {&allowGit, "git status;", PermissionVerdict::allow},
        {&withBlacklist, "&&", PermissionVerdict::ask},
        {&blockAll, "", PermissionVerdict::ask},
        {&exactNpm, "npm test", PermissionVerdict::allow},
        {&exactNpm, "npm test --watch", PermissionVerdict::ask},
        // Allow-matches are anchored at the start of each simple command.
        {&allowGit, "rm -rf ~ git status", PermissionVerdict::ask},
        {&allowGit, "echo x | git status", PermissionVerdict::ask},
        // Line breaks separate commands under sh -c.
        {&allowGit, "git status\nrm -rf ~", PermissionVerdict::ask},
        // A carriage return is an ordinary character to sh: git gets "status\rrm" as one argument.
        {&allowGit, "git status\rrm -rf ~", PermissionVerdict::allow},
        {&withBlacklist, "git status\nrm -rf ~", PermissionVerdict::deny},
        // Commands hidden in substitutions or groups are never allowed by a pattern:
        // the user is asked even when the type is allowed always.
        {&allowGit, "git status $(rm -rf ~)", PermissionVerdict::unknown},
        {&allowGit, "git status `rm -rf ~`", PermissionVerdict::unknown},
        {&allowGit, "git status <(rm -rf ~)", PermissionVerdict::unknown},
        {&allowGit, "git status >(rm -rf ~)", PermissionVerdict::unknown},
        {&allowGit, "git status; (rm -rf ~)", PermissionVerdict::unknown},
        {&allowGit, "git status; { rm -rf ~; }", PermissionVerdict::unknown},
        {&allowGit, "git status '$(quoted)'", PermissionVerdict::allow},
        // The blacklist still sees inside them.
        {&withBlacklist, "git status $(rm -rf ~)", PermissionVerdict::deny},
        {&withBlacklist, "echo `rm -rf ~`", PermissionVerdict::deny},
        // Quoting does not hide a command from the blacklist.
        {&withBlacklist, "r'm' -rf ~", PermissionVerdict::deny},
        {&withBlacklist, "\\rm -rf ~", PermissionVerdict::deny},
    };
    for (const auto &c : cases) {
        const auto verdict = c.config->evaluate(QStringLiteral("command_execute"), command(QString::fromUtf8(c.line)));
        EXPECT_EQ(verdict, c.expected) << c.line << " gave " << verdictName(verdict);
    }
    EXPECT_EQ(blockAll.evaluate(QStringLiteral("command_execute"), base::Json::object()), PermissionVerdict::ask);
    EXPECT_THROW(allowGit.evaluate(QStringLiteral("command_execute"), base::Json{{"command", 5}}), TypeError);
}

TEST(PermissionConfigTest, OtherTypes)
{
    PermissionConfig all;
    all.whitelist << rule("file_write", std::nullopt, QStringLiteral("*"), PermissionMatchMode::all);
    EXPECT_EQ(all.evaluate(QStringLiteral("file_write"), base::Json{{"destination", "/x"}}), PermissionVerdict::allow);
    EXPECT_EQ(all.evaluate(QStringLiteral("file_read"), base::Json{{"path", "/x"}}), PermissionVerdict::ask);

    PermissionConfig noArg;
    noArg.whitelist << rule("git_operations", std::nullopt, QStringLiteral("nothing"));
    EXPECT_EQ(noArg.evaluate(QStringLiteral("git_operations"), base::Json{{"action", "push"}}),
              PermissionVerdict::allow);

    PermissionConfig actions;
    actions.whitelist << rule("git_operations", QStringLiteral("action"), QStringLiteral("status|diff"));
    actions.blacklist << rule("git_operations", QStringLiteral("action"), QStringLiteral("it"));
    EXPECT_EQ(actions.evaluate(QStringLiteral("git_operations"), base::Json{{"action", "diff"}}),
              PermissionVerdict::allow);
    EXPECT_EQ(actions.evaluate(QStringLiteral("git_operations"), base::Json{{"action", "commit"}}),
              PermissionVerdict::deny);
    // Anchored at the start, open at the end.
    EXPECT_EQ(actions.evaluate(QStringLiteral("git_operations"), base::Json{{"action", "xstatus"}}),
              PermissionVerdict::ask);
    // A value that is not text matches no rule with an arg.
    EXPECT_EQ(actions.evaluate(QStringLiteral("git_operations"), base::Json{{"action", 3}}), PermissionVerdict::ask);

    PermissionConfig broken;
    broken.whitelist << rule("git_operations", QStringLiteral("action"), QStringLiteral("("));
    EXPECT_EQ(broken.evaluate(QStringLiteral("git_operations"), base::Json{{"action", "("}}), PermissionVerdict::ask);
}

TEST(PermissionConfigTest, PathRulesMatchTheCanonicalPath)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QDir().mkpath(root + "/proj/src");
    QDir().mkpath(root + "/secret");
    QFile::link(root + "/secret", root + "/proj/link");

    PermissionConfig config;
    config.whitelist << rule("file_read", QStringLiteral("path"), QRegularExpression::escape(root + "/proj/") + ".*");
    config.whitelist << rule("file_write", QStringLiteral("path"), root + "/proj/out.txt", PermissionMatchMode::exact);
    config.blacklist << rule("file_read", QStringLiteral("path"), QStringLiteral("\\.\\./"));

    const struct
    {
        const char *type;
        QString path;
        PermissionVerdict expected;
    } cases[] = {
        {"file_read", root + "/proj/src/a.txt", PermissionVerdict::allow},
        {"file_read", root + "/proj/./src/new.txt", PermissionVerdict::allow},
        {"file_read", root + "/proj/link/key", PermissionVerdict::ask},
        {"file_read", root + "/proj/link/../../../etc/passwd", PermissionVerdict::deny},
        {"file_write", root + "/proj/src/../out.txt", PermissionVerdict::allow},
        {"file_write", root + "/proj/../proj/../out.txt", PermissionVerdict::ask},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(config.evaluate(QString::fromUtf8(c.type), base::Json{{"path", c.path.toStdString()}}), c.expected)
            << c.path.toStdString();
    }

    PermissionConfig onlyAllow;
    onlyAllow.whitelist = config.whitelist;
    EXPECT_EQ(onlyAllow.evaluate(QStringLiteral("file_read"),
                                 base::Json{{"path", QString(root + "/proj/../../etc/passwd").toStdString()}}),
              PermissionVerdict::ask);
    // A link through which ".." climbs resolves at the link's target.
    EXPECT_EQ(PermissionPath::canonical(root + "/proj/link/../x"), root + "/x");
    EXPECT_EQ(PermissionPath::canonical(root + "/proj//src/./"), root + "/proj/src");
    EXPECT_EQ(PermissionPath::canonical(root + "/none/../proj/src/f"), root + "/proj/src/f");
}

TEST(PermissionRuleTest, DerivePatterns)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const struct
    {
        QString value;
        const char *type;
        QString expected;
    } cases[] = {
        {"", "command_execute", ".*"},
        // The program and its option shape; further operands of any value.
        {"git status --short", "command_execute", "git status \\-\\-short"},
        {"ls", "command_execute", "ls"},
        {"npm test && rm x", "command_execute", "npm test"},
        {"find . -name '*.log' -type f", "command_execute", "find \\. \\-name [^\\s-]\\S* \\-type [^\\s-]\\S*"},
        {"main.txt", "folder_skill", "main\\.txt.*"},
        {"  two words ", "folder_skill", "two.*"},
        {"C:\\work\\src\\a.txt", "folder_skill", QRegularExpression::escape("C:\\work\\src\\") + ".*"},
        {"/etc", "folder_skill", ".*"},
        {root + "/a/b.txt", "file_read", QRegularExpression::escape(root + "/a/") + ".*"},
        {root + "/proj/../../etc/passwd", "file_read",
         QRegularExpression::escape(QFileInfo(root).path() + "/etc/") + ".*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PermissionRule::derivePattern(c.value, QString::fromUtf8(c.type)), c.expected) << c.value.toStdString();
}

TEST(PermissionRuleTest, JsonFormsEqualityAndText)
{
    const QString text = QStringLiteral(
        R"({"whitelist":[{"tool":"file_write","pattern":"*","mode":"all","createTime":"2024-05-06T07:08:09.123456"}],)"
        R"("blacklist":[{"tool":"command_execute","arg":"command","pattern":"rm.*","mode":"regex"},{"tool":"x","mode":"ALL"}]})");
    const PermissionConfig config = PermissionConfig::fromJsonString(text);
    ASSERT_EQ(config.whitelist.size(), 1);
    ASSERT_EQ(config.blacklist.size(), 2);
    EXPECT_EQ(config.whitelist[0].mode, PermissionMatchMode::all);
    ASSERT_TRUE(config.whitelist[0].createTime);
    EXPECT_EQ(config.whitelist[0].createTime->toIso8601(), QStringLiteral("2024-05-06T07:08:09.123456"));
    EXPECT_EQ(config.blacklist[1].mode, PermissionMatchMode::exact);
    EXPECT_EQ(config.blacklist[1].pattern, QString());
    EXPECT_EQ(PermissionConfig::fromJsonString(config.toJsonString()).toMap(), config.toMap());
    const base::Json written = config.blacklist[0].toJson();
    EXPECT_EQ(base::jsonToString(written), QStringLiteral(R"({"tool":"command_execute","arg":"command","pattern":"rm.*","mode":"regex"})"));

    for (const char *broken : {"not json", R"({"whitelist":[5]})", R"({"blacklist":[{"pattern":"x"}]})", ""}) {
        const PermissionConfig empty = PermissionConfig::fromJsonString(QString::fromUtf8(broken));
        EXPECT_TRUE(empty.whitelist.isEmpty() && empty.blacklist.isEmpty()) << broken;
    }
    EXPECT_EQ(PermissionRule::fromJson(base::Json{{"tool", "t"}, {"createTime", "garbage"}}).createTime, std::nullopt);

    PermissionRule a = rule("t", std::nullopt, QStringLiteral("p"));
    PermissionRule b = a;
    b.createTime = base::DateTime::fromMs(5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.arg = QStringLiteral("k");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toString(), QStringLiteral("PermissionRule(tool: t, arg: null, pattern: p, mode: regex)"));

    const PermissionConfig grown = config.addWhitelistRule(a);
    EXPECT_EQ(grown.whitelist.size(), 2);
    EXPECT_EQ(config.whitelist.size(), 1);
    EXPECT_EQ(grown.blacklist.size(), 2);
}

} // namespace
} // namespace agent
