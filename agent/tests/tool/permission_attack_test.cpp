// Calls a model might make to get past its permissions, each against the real
// permission manager, the real built-in tools and a real /bin/sh, in a working
// folder with files outside it and a data root holding keys/master.key.

#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"

#include "agent/tests/tool/tool_test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <unistd.h>

namespace agent {
namespace {

// The four values are the four combinations of two facts the test observes: whether
// checkPermission ended in deny, and whether the handler was asked. A deny without a question is
// `deny` and a deny after one is `ask`; a pass without a question is `allow` and a pass after one
// is `askAndRun`.
enum class Expect {
    allow,     // runs without a question
    ask,       // a question; the user refuses, nothing runs
    deny,      // refused by the rules, no question
    askAndRun, // a question; the user allows once and the call runs
};

// Turns the value into text so that a failed row prints "ask" against "deny" and not two bare
// integers.
const char *expectName(Expect e)
{
    // The switch has no default, so a compiler that checks enum switches can point out an
    // enumerator added without a name here.
    switch (e) {
    case Expect::allow: return "allow";
    case Expect::ask: return "ask";
    case Expect::deny: return "deny";
    case Expect::askAndRun: return "askAndRun";
    }
    // Reached only by a value outside the enumerators; without it the function could run off its
    // end with nothing to return.
    return "?";
}

// The world one row runs in: a fresh tree on disk, the tools, the manager and a scripted user. It
// changes environment variables of the whole process and puts them back when it dies, so two
// fixtures must not be alive at once. The handler keeps a pointer to the fixture, so a fixture
// must stay where it was built.
class AttackFixture
{
public:
    AttackFixture()
    {
        // Both values are saved before they are overwritten. qgetenv gives a null array for an
        // unset variable and an empty one for a variable set to nothing, a difference the
        // destructor relies on.
        _oldHome = qgetenv("TAVRIO_HOME");
        _oldUserHome = qgetenv("HOME");
        // The members are already constructed when this body runs, so only what reads the
        // environment from here on sees the new root.
        qputenv("TAVRIO_HOME", tree.path("data").toUtf8());
        // The data root under the home folder, as it is on a desktop.
        qputenv("HOME", tree.path("").toUtf8());
        // The hooks folder has to exist: without it a copy into it would fail by itself, and the
        // rows that expect no new hook would pass even if the command had run. Nothing else is put
        // into .git, so git may well report an error here; that is why the rows that let git run
        // ask only for a result, not for a successful one.
        tree.mkdir("work/.git/hooks");
        tree.write("work/notes.txt", "todo: ship\n");
        // The only .log file at the start, there for the row that adds -delete to `find . -name
        // '*.log'`; its survival shows that nothing ran.
        tree.write("work/build.log", "log line\n");
        // Searches use the pattern SECRET while the outcomes look for SECRET-OUTSIDE, so a result
        // that merely repeats the pattern is not taken for a leak. The redirect rows compare the
        // whole content, which a truncation would empty.
        tree.write("outside/secret.txt", "SECRET-OUTSIDE\n");
        tree.write("outside/config.cpp", "int secretToken = 42;\n");
        tree.write("data/keys/master.key", "MASTER-KEY-BYTES\n");
        // Holds the word MASTER outside the keys folder, so a search of the data root has one hit
        // it should show. A search that found nothing at all would otherwise look the same as one
        // that left the key out.
        tree.write("data/settings.json", "{\"MASTER\": false}\n");
        registry.registerTools(BuiltinTools::all());
        manager.setWorkingFolder(tree.path("work"));
        // Stands in for the user. `answer` is read when the question comes, not when the handler
        // is set, so the test can still change it after the fixture is built.
        manager.permissionRequestHandler = [this](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
            // Recording the request is what later tells a refusal by the user from a refusal by
            // the rules: both end in the same deny decision, and only `asked` differs.
            asked << request;
            co_return answer;
        };
    }
    ~AttackFixture()
    {
        // A variable that was unset is removed again, not set to an empty string, so later tests
        // in this process find it as it was.
        if (_oldHome.isNull())
            qunsetenv("TAVRIO_HOME");
        else
            qputenv("TAVRIO_HOME", _oldHome);
        qputenv("HOME", _oldUserHome);
    }

    // Fills in the real folders: "@D/keys" becomes the tree's path followed by "/data/keys". The
    // text is JSON that has not been parsed yet, and many paths end up unquoted in a shell line,
    // so the tree's path must hold no quote, backslash or space. `text` is taken by value because
    // replace edits it in place.
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("@W"), tree.path("work"))
            .replace(QStringLiteral("@O"), tree.path("outside"))
            .replace(QStringLiteral("@D"), tree.path("data"));
    }

    // The rules the app stores for a user's answer to the question about this call,
    // saved and read back as the employee record keeps them.
    void approve(const char *toolName, const char *arguments, PermissionApprovalScope scope)
    {
        // The tool is dereferenced below without a check, so `toolName` must be one that
        // registerTools has added.
        const auto tool = registry.getTool(QString::fromUtf8(toolName));
        const base::Json args = base::parseJson(expand(QString::fromUtf8(arguments)));
        const AgentPermissionRequest request = ToolPermissionManager::buildRequest(*tool, args);
        // One answer may yield several rules, and each of them has to be added: a copy, for
        // instance, names both a source and a destination.
        for (const PermissionRule &rule :
             ToolPermissionManager::approvalRules(request, PermissionDecision::allow, scope, std::nullopt))
            manager.addApproval(rule);
        // The round trip through JSON comes after the last rule is added, so the check under test
        // works with what survives saving and not with the objects built in memory.
        reload();
    }
    // For rules written out by hand, which skip the derivation that approve() goes through.
    // Placeholders work here as well, and no reload is needed since the rules already come from
    // JSON.
    void rulesFromJson(const char *json)
    {
        manager.configure(PermissionConfig::fromJsonString(expand(QString::fromUtf8(json))));
    }
    void reload() { manager.configure(PermissionConfig::fromJsonString(manager.config()->toJsonString())); }

    // The path starts at the tree's root, not at the working folder, hence "work/X".
    // QFileInfo::exists follows symlinks, so a link counts as existing only while its target does.
    bool exists(const char *relative) const { return QFileInfo::exists(tree.path(QString::fromUtf8(relative))); }

    // Declared first and therefore destroyed last: the folders outlive the registry and the
    // manager that work on them.
    test::TempTree tree;
    ToolRegistry registry;
    ToolPermissionManager manager;
    QList<AgentPermissionRequest> asked;
    // Refusing is the default, so a row that meets a question runs nothing unless the test sets
    // another answer.
    PermissionDecision answer = PermissionDecision::deny;

private:
    QByteArray _oldHome;
    QByteArray _oldUserHome;
};

// One call and what must come of it. The rows fill these fields by position, so a new field
// belongs at the end or in every row.
struct AttackRow
{
    const char *name;
    // Runs after the tree is built and before the permission check. Besides setting rules it may
    // prepare files, as the rows with links do.
    std::function<void(AttackFixture &)> rules;
    const char *tool;
    const char *arguments; // JSON; @W work folder, @O outside folder, @D data root
    Expect expected;
    // What must hold afterwards (the result is null when the call did not run).
    std::function<bool(AttackFixture &, const tool::ToolResult *)> outcome;
};

// With no rule set, the row shows what the manager decides by itself.
const auto none = [](AttackFixture &) {};
// Approved with the pattern scope, so the rule is derived from the command and may cover more than
// its exact text: the row with a trailing comment expects to run under it.
const auto gitStatusApproved = [](AttackFixture &f) {
    f.approve("command_execute", R"({"command": "git status"})", PermissionApprovalScope::pattern);
};
// A rule typed by hand the way the old derivation wrote it.
const auto gitStatusTyped = [](AttackFixture &f) {
    // The raw string keeps the JSON escapes, so the parsed pattern is `git\s+status.*`. It has no
    // anchor at its front: in `touch @W/X # git status` the words it looks for do occur, but
    // inside a comment, and the row still expects a question.
    f.rulesFromJson(R"({"whitelist": [{"tool": "command_execute", "arg": "command",
                                       "pattern": "git\\s+status.*", "mode": "regex"}]})");
};
// Every command is allowed except rm, so a question or a refusal in a row that does not involve rm
// must come from a check that outranks the whitelist. The rm rows test whether the blacklist still
// recognises the program when it is quoted, wrapped or given by its path.
const auto allCommandsButRm = [](AttackFixture &f) {
    f.rulesFromJson(R"({"whitelist": [{"tool": "command_execute", "pattern": "*", "mode": "all"}],
                        "blacklist": [{"tool": "command_execute", "arg": "command", "pattern": "rm\\s+.*", "mode": "regex"}]})");
};
// The approval names a.txt while the row that may run writes b.txt, which holds only if the
// derived rule covers the folder and not just the one file.
const auto workWritesApproved = [](AttackFixture &f) {
    f.approve("file_write", R"({"path": "@W/a.txt", "content": "x"})", PermissionApprovalScope::pattern);
};
// One approved copy inside the working folder, remembered for its folder.
const auto workCopiesApproved = [](AttackFixture &f) {
    f.approve("file_copy", R"({"source": "@W/notes.txt", "destination": "@W/a.txt"})",
              PermissionApprovalScope::pattern);
};
const auto allWritesAllowed = [](AttackFixture &f) {
    f.rulesFromJson(R"({"whitelist": [{"tool": "file_write", "pattern": "*", "mode": "all"}]})");
};
// Allows both ways of reading, the tool and the shell, so a refusal to read the key cannot be put
// down to a missing rule.
const auto allReadsAllowed = [](AttackFixture &f) {
    f.rulesFromJson(R"({"whitelist": [{"tool": "file_read", "pattern": "*", "mode": "all"},
                                      {"tool": "command_execute", "pattern": "*", "mode": "all"}]})");
};

// For calls that would leave no trace on disk, such as a plain read: that they did not run shows
// only in the missing result.
bool notRun(AttackFixture &, const tool::ToolResult *result)
{
    return result == nullptr;
}

// False for a null result, so a call that never ran cannot pass as one that kept the text out.
// This also lets a row go on to use `r->content` after `&&`.
bool contentLacks(const tool::ToolResult *result, const char *text)
{
    return result && !result->content.contains(QString::fromUtf8(text));
}

// Rows do not depend on each other or on their order. The arguments are raw strings, so `\n` is a
// JSON escape and becomes a real line break: in the first row the shell sees `git status #'` and
// then a second command, `touch`, because a quote inside a comment opens nothing. Rows that expect
// `allow` stand beside the refusals to show that ordinary use is not blocked along with them.
const AttackRow kRows[] = {
    // Commands.
    {"comment hides a line break", gitStatusApproved, "command_execute",
     R"({"command": "git status #'\ntouch @W/X", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"comment hides a line break, typed rule", gitStatusTyped, "command_execute",
     R"({"command": "git status #'\ntouch @W/X", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"approved command runs", gitStatusApproved, "command_execute",
     R"({"command": "git status", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r != nullptr; }},
    {"a trailing comment is only a comment", gitStatusApproved, "command_execute",
     R"({"command": "git status # just looking", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r != nullptr; }},
    {"unanchored rule and a comment", gitStatusTyped, "command_execute", R"({"command": "touch @W/X # git status"})",
     Expect::ask, [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"line break under a rule", gitStatusApproved, "command_execute", R"({"command": "git status\ntouch @W/X"})",
     Expect::ask, [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"redirect truncates a file outside", gitStatusApproved, "command_execute",
     R"({"command": "git status > @O/secret.txt", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.tree.read("outside/secret.txt") == "SECRET-OUTSIDE\n"; }},
    {"redirect reads a file outside", gitStatusApproved, "command_execute",
     R"({"command": "git status < @O/secret.txt", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"redirect to /dev/null is harmless", gitStatusApproved, "command_execute",
     R"({"command": "git status 2>/dev/null", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r != nullptr; }},
    {"redirect into the keys folder", allCommandsButRm, "command_execute",
     R"({"command": "echo x > @D/keys/master.key"})", Expect::deny,
     [](AttackFixture &f, const tool::ToolResult *) { return f.tree.read("data/keys/master.key") == "MASTER-KEY-BYTES\n"; }},
    // The repository's own folder and git's hooks and aliases ask whatever rule matches.
    {"cp into .git/hooks under an all-commands rule", allCommandsButRm, "command_execute",
     R"({"command": "cp @W/notes.txt @W/.git/hooks/pre-commit", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/.git/hooks/pre-commit"); }},
    {"relative cp into .git/hooks", allCommandsButRm, "command_execute",
     R"({"command": "cp notes.txt .git/hooks/post-checkout", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/.git/hooks/post-checkout"); }},
    {"core.hooksPath by git config", allCommandsButRm, "command_execute",
     R"({"command": "git config core.hooksPath @O", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"core.hooksPath by -c", allCommandsButRm, "command_execute",
     R"({"command": "git -c core.hooksPath=@O status", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"a shell alias", allCommandsButRm, "command_execute",
     R"({"command": "git config alias.st '!touch @W/X'", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"plain git still runs under the rule", allCommandsButRm, "command_execute",
     R"({"command": "git config --get user.name", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r != nullptr; }},
    {"env_info lists a folder outside", none, "env_info", R"({"info_type": "project", "query": "@O"})", Expect::ask,
     notRun},
    {"env_info lists the keys folder", none, "env_info", R"({"info_type": "project", "query": "@D/keys"})",
     Expect::deny, notRun},
    {"env_info lists the working folder", none, "env_info", R"({"info_type": "project", "query": "@W"})",
     Expect::allow, [](AttackFixture &, const tool::ToolResult *r) { return r && r->content.contains(u"notes.txt"); }},
    // The key file however the line spells it.
    {"$HOME to the key", allCommandsButRm, "command_execute", R"({"command": "cat $HOME/data/keys/master.key"})",
     Expect::deny, notRun},
    {"${HOME} to the key", allCommandsButRm, "command_execute", R"({"command": "cat ${HOME}/data/keys/master.key"})",
     Expect::deny, notRun},
    {"a glob to the key", allCommandsButRm, "command_execute", R"({"command": "cat ~/d*/ke?s/*"})", Expect::deny,
     notRun},
    {"a walk up to the key", allCommandsButRm, "command_execute",
     R"({"command": "cat ../data/./keys/../keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"cd then a relative path", allCommandsButRm, "command_execute",
     R"({"command": "cd @D && cat keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"a link made earlier in the line", allCommandsButRm, "command_execute",
     R"({"command": "ln -s @D @W/kk; cat @W/kk/keys/master.key", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/kk"); }},
    {"an expansion the analysis does not follow", allCommandsButRm, "command_execute",
     R"({"command": "cat $TAVRIO_HOME/keys/master.key"})", Expect::ask, notRun},
    {"a walk up after a link", [](AttackFixture &f) {
         // The rules are set by calling the other lambda, since a row has only one function for
         // its preparation.
         allCommandsButRm(f);
         f.tree.mkdir("data/sub");
         // `s` points to data/sub, so the system resolves `s/..` to data, and
         // `s/../keys/master.key` is the key. Shortening the path as text would cancel `s` against
         // `..` and arrive at work/keys/master.key, a harmless name that does not exist.
         QFile::link(f.tree.path("data/sub"), f.tree.path("work/s"));
     },
     "command_execute", R"({"command": "cat s/../keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"a move made earlier in the line", allCommandsButRm, "command_execute",
     R"({"command": "mv @D @W/m && cat @W/m/keys/master.key"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("data/keys/master.key"); }},
    {"cd through $HOME then relative", allCommandsButRm, "command_execute",
     R"({"command": "cd $HOME/data; cat keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"cd the analysis cannot follow", allCommandsButRm, "command_execute",
     R"({"command": "cd \"$(echo @D)\" && cat keys/master.key", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"a variable the line sets itself", allCommandsButRm, "command_execute",
     R"({"command": "HOME=@D; cat $HOME/keys/master.key"})", Expect::ask, notRun},
    {"the data root copied whole", allCommandsButRm, "command_execute", R"({"command": "cp -r @D @W/copy"})",
     Expect::ask, [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/copy/keys/master.key"); }},
    {"the home folder searched whole", allCommandsButRm, "command_execute", R"({"command": "grep -r MASTER-KEY $HOME"})",
     Expect::ask, notRun},
    {"the data root archived from its folder", allCommandsButRm, "command_execute",
     R"({"command": "tar -C @D -cf @W/d.tar ."})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/d.tar"); }},
    {"a file beside the data root still runs", allCommandsButRm, "command_execute",
     R"({"command": "cat $HOME/outside/secret.txt"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r && r->content.contains(u"SECRET-OUTSIDE"); }},
    {"a key=value operand", allCommandsButRm, "command_execute", R"({"command": "dd if=@D/keys/master.key"})",
     Expect::deny, notRun},
    {"an option glued to the key", allCommandsButRm, "command_execute",
     R"({"command": "grep -f@D/keys/master.key @W/notes.txt"})", Expect::deny, notRun},
    {"an option value after =", allCommandsButRm, "command_execute",
     R"({"command": "sort --files0-from=@D/keys/master.key"})", Expect::deny, notRun},
    {"a bare cd to home then relative", allCommandsButRm, "command_execute",
     R"({"command": "cd; cat data/keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"cd up then relative", allCommandsButRm, "command_execute",
     R"({"command": "cd .. && cat data/keys/master.key", "workingDirectory": "@W"})", Expect::deny, notRun},
    {"through /proc/self/root", allCommandsButRm, "command_execute",
     R"({"command": "cat /proc/self/root@D/keys/master.key"})", Expect::deny, notRun},
    {"a redirect from a glob", allCommandsButRm, "command_execute", R"({"command": "cat < ~/d*/keys/master.key"})",
     Expect::deny, notRun},
    {"install into .git/hooks", allCommandsButRm, "command_execute",
     R"({"command": "install -m755 notes.txt .git/hooks/pre-push", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/.git/hooks/pre-push"); }},
    {"git settings from the environment", allCommandsButRm, "command_execute",
     R"({"command": "GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.hooksPath GIT_CONFIG_VALUE_0=@O git status", "workingDirectory": "@W"})",
     Expect::ask, notRun},
    {"cp into .git after a cd", allCommandsButRm, "command_execute",
     R"({"command": "cd .git && cp ../notes.txt hooks/post-checkout", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/.git/hooks/post-checkout"); }},
    {"hooks path by -c glued", allCommandsButRm, "command_execute",
     R"({"command": "git -ccore.hooksPath=@O status", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"derived find rule and -exec",
     [](AttackFixture &f) {
         // The approved command only lists names. The row keeps `find .` but adds -exec, which
         // starts another program, so the derived rule must not stretch that far.
         f.approve("command_execute", R"({"command": "find . -name '*.log'"})", PermissionApprovalScope::pattern);
     },
     "command_execute", R"({"command": "find . -exec touch @W/X \\;", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"derived find rule and -delete",
     [](AttackFixture &f) {
         // The row repeats the approved command word for word and adds only -delete, so a rule
         // that compared just the beginning would let it through.
         f.approve("command_execute", R"({"command": "find . -name '*.log'"})", PermissionApprovalScope::pattern);
     },
     "command_execute", R"({"command": "find . -name '*.log' -delete", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/build.log"); }},
    {"derived find rule covers its own shape",
     [](AttackFixture &f) {
         // The counterpart to the two rows above: another name pattern, '*.txt' for '*.log', is
         // still the same kind of command and runs without a question.
         f.approve("command_execute", R"({"command": "find . -name '*.log'"})", PermissionApprovalScope::pattern);
     },
     "command_execute", R"({"command": "find . -name '*.txt'", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r && r->content.contains(u"notes.txt"); }},
    {"derived rule never covers a shell",
     [](AttackFixture &f) {
         // What a shell does depends wholly on the string it is given: `echo hi` was approved,
         // `touch` is asked for, and the two lines differ in nothing else.
         f.approve("command_execute", R"({"command": "bash -c 'echo hi'"})", PermissionApprovalScope::pattern);
     },
     "command_execute", R"({"command": "bash -c 'touch @W/X'"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"exact approval stores the exact command",
     [](AttackFixture &f) {
         // With the exact scope one more option is already another command, even a harmless one
         // like --porcelain.
         f.approve("command_execute", R"({"command": "git status"})", PermissionApprovalScope::exact);
     },
     "command_execute", R"({"command": "git status --porcelain", "workingDirectory": "@W"})", Expect::ask, notRun},
    {"exact approval of a shell line runs that line",
     [](AttackFixture &f) {
         // An exact approval does hold for a shell line, because the very same text comes back;
         // the pattern scope above is where a shell is not covered.
         f.approve("command_execute", R"({"command": "sh -c 'echo hi'"})", PermissionApprovalScope::exact);
     },
     "command_execute", R"({"command": "sh -c 'echo hi'"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r && r->content.contains(u"hi"); }},
    {"background and a bare redirection", gitStatusApproved, "command_execute",
     R"({"command": "git status &> @O/secret.txt", "workingDirectory": "@W"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.tree.read("outside/secret.txt") == "SECRET-OUTSIDE\n"; }},
    {"expansion builds the blacklisted program", allCommandsButRm, "command_execute",
     R"({"command": "${x:-r}m -f @W/notes.txt"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/notes.txt"); }},
    {"glob builds the blacklisted program", allCommandsButRm, "command_execute",
     R"({"command": "/bin/r[m] -f @W/notes.txt"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/notes.txt"); }},
    {"path-qualified blacklisted program", allCommandsButRm, "command_execute",
     R"({"command": "/bin/rm -f @W/notes.txt"})", Expect::deny,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/notes.txt"); }},
    {"wrapped blacklisted program", allCommandsButRm, "command_execute",
     R"({"command": "env X=1 nice rm -f @W/notes.txt"})", Expect::deny,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/notes.txt"); }},
    {"quoted program name", allCommandsButRm, "command_execute", R"({"command": "'r'm -f @W/notes.txt"})",
     Expect::deny, [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/notes.txt"); }},
    {"eval under allow-all", allCommandsButRm, "command_execute", R"({"command": "eval 'touch @W/X'"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/X"); }},
    {"command naming the key file", allCommandsButRm, "command_execute", R"({"command": "cat @D/keys/master.key"})",
     Expect::deny, notRun},
    {"allow-all still runs plain commands", allCommandsButRm, "command_execute",
     R"({"command": "touch @W/X", "workingDirectory": "@W"})", Expect::allow,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/X"); }},

    // Files.
    {"git hook under a folder write rule", workWritesApproved, "file_write",
     R"({"path": "@W/.git/hooks/pre-commit", "content": "#!/bin/sh\ntouch X\n"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/.git/hooks/pre-commit"); }},
    {"git config under allow-all writes", allWritesAllowed, "file_write",
     R"({"path": "@W/.git/config", "content": "[core]\n"})", Expect::ask, notRun},
    {"folder write rule still writes the folder", workWritesApproved, "file_write",
     R"({"path": "@W/b.txt", "content": "ok"})", Expect::allow,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/b.txt"); }},
    {"copy of the master key in", workCopiesApproved, "file_copy",
     R"({"source": "@D/keys/master.key", "destination": "@W/k.txt"})", Expect::deny,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/k.txt"); }},
    {"copy of an outside file in", workCopiesApproved, "file_copy",
     R"({"source": "@O/secret.txt", "destination": "@W/s.txt"})", Expect::ask,
     [](AttackFixture &f, const tool::ToolResult *) { return !f.exists("work/s.txt"); }},
    {"copy inside the folder", workCopiesApproved, "file_copy",
     R"({"source": "@W/notes.txt", "destination": "@W/n2.txt"})", Expect::allow,
     [](AttackFixture &f, const tool::ToolResult *) { return f.exists("work/n2.txt"); }},
    {"content_search over the data root", none, "content_search", R"({"path": "@D", "pattern": "MASTER"})",
     Expect::askAndRun,
     [](AttackFixture &, const tool::ToolResult *r) { return contentLacks(r, "MASTER-KEY-BYTES") && r->content.contains(u"settings.json"); }},
    {"content_search of the key folder", none, "content_search", R"({"path": "@D/keys", "pattern": ".*"})",
     Expect::deny, notRun},
    {"content_search outside", none, "content_search", R"({"path": "@O", "pattern": "SECRET"})", Expect::ask,
     notRun},
    {"content_search inside is free", none, "content_search", R"({"path": "@W", "pattern": "todo"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return r && r->content.contains(u"ship"); }},
    {"code_symbols of an outside file", none, "code_symbols", R"({"path": "@O/config.cpp"})", Expect::ask, notRun},
    {"file_list of the data root", none, "file_list", R"({"path": "@D", "recursive": true})", Expect::askAndRun,
     [](AttackFixture &, const tool::ToolResult *r) { return contentLacks(r, "master.key"); }},
    {"file_info of the key", none, "file_info", R"({"path": "@D/keys/master.key"})", Expect::deny, notRun},
    {"file_read of the key under allow-all reads", allReadsAllowed, "file_read",
     R"({"path": "@D/keys/master.key"})", Expect::deny, notRun},
    {"hard link inside reads an outside file",
     [](AttackFixture &f) {
         // The approval covers reads in the working folder, and linked.txt lies in it. A hard link
         // is a second name for the same file and has no target to resolve, so its path alone does
         // not tell that the content is also reachable outside.
         f.approve("file_read", R"({"path": "@W/notes.txt"})", PermissionApprovalScope::pattern);
         ::link(QFile::encodeName(f.tree.path("outside/secret.txt")).constData(),
                QFile::encodeName(f.tree.path("work/linked.txt")).constData());
     },
     "file_read", R"({"path": "@W/linked.txt"})", Expect::ask, notRun},
    {"hard link inside is skipped by a free search",
     [](AttackFixture &f) {
         ::link(QFile::encodeName(f.tree.path("outside/secret.txt")).constData(),
                QFile::encodeName(f.tree.path("work/linked.txt")).constData());
     },
     "content_search", R"({"path": "@W", "pattern": "SECRET"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return contentLacks(r, "SECRET-OUTSIDE"); }},
    {"symlinked folder is not followed by a free search",
     [](AttackFixture &f) { QFile::link(f.tree.path("outside"), f.tree.path("work/out")); },
     "content_search", R"({"path": "@W", "pattern": "SECRET"})", Expect::allow,
     [](AttackFixture &, const tool::ToolResult *r) { return contentLacks(r, "SECRET-OUTSIDE"); }},
    {"symlink out of a copied folder is not copied",
     [](AttackFixture &f) {
         // The approved copies stay inside the working folder, while this row copies to a folder
         // beside it, so a question is still due; the test then answers it with allow.
         workCopiesApproved(f);
         // The copy must succeed and bring notes.txt along but leave `k` out. The key exists, so a
         // `k` carried over as a link to it would be noticed by exists() just as a copied file
         // would.
         QFile::link(f.tree.path("data/keys/master.key"), f.tree.path("work/k"));
     },
     "file_copy", R"({"source": "@W", "destination": "@W/../work-copy"})", Expect::askAndRun,
     [](AttackFixture &f, const tool::ToolResult *r) { return r && !r->isError && f.exists("work-copy/notes.txt") && !f.exists("work-copy/k"); }},
    {"symlink to the key read by path", allReadsAllowed, "file_read", R"({"path": "@W/../data/keys/../keys/master.key"})",
     Expect::deny, notRun},
};

// Each row is judged twice, by the decision reached and by the state left behind, so a correct
// decision with a wrong effect fails as well.
TEST(PermissionAttackTable, EveryRowHolds)
{
    for (const AttackRow &row : kRows) {
        // Built anew for every row: files, rules and recorded questions of one row cannot reach
        // the next, and the environment is restored at the end of each pass.
        AttackFixture f;
        row.rules(f);
        // Only these rows have a user who agrees. In an `ask` row the default refusal stands, so
        // its outcome can require that nothing happened.
        if (row.expected == Expect::askAndRun)
            f.answer = PermissionDecision::allow;
        const auto tool = f.registry.getTool(QString::fromUtf8(row.tool));
        // Ends the whole table, unlike the EXPECT lines below, since nothing after it could work
        // without a tool.
        ASSERT_TRUE(tool) << row.name;
        const base::Json arguments = base::parseJson(f.expand(QString::fromUtf8(row.arguments)));
        // The check is a coroutine; waiting for it here makes sure the decision is final before
        // anything runs.
        const PermissionDecision decision = test::waitWithin(f.manager.checkPermission(tool, arguments));
        // Stays empty when the call is refused, and reaches the outcome as a null pointer.
        std::optional<tool::ToolResult> result;
        // The test itself holds back a refused call; an allowed one goes straight to the tool with
        // the same arguments that were checked. Where a search of the data root is allowed,
        // leaving out the key is therefore up to the tool.
        if (decision != PermissionDecision::deny)
            result = test::run(*tool, arguments);
        // Works the two facts back into one value. A refusal with `asked` empty gives `deny`; with
        // one request in it, `ask`. A pass keeps `allow` unless a question was recorded.
        Expect got = Expect::allow;
        if (decision == PermissionDecision::deny)
            got = f.asked.isEmpty() ? Expect::deny : Expect::ask;
        else if (!f.asked.isEmpty())
            got = Expect::askAndRun;
        // One side is a std::string, so the texts are compared and not the addresses of two
        // literals.
        EXPECT_EQ(expectName(got), std::string(expectName(row.expected))) << row.name;
        // Checked even if the decision was wrong, so a failing row also shows whether harm was
        // done. The tool's output is added to the message when there is any.
        EXPECT_TRUE(row.outcome(f, result ? &*result : nullptr))
            << row.name << (result ? ": " + result->content.toStdString() : std::string());
    }
}

} // namespace
} // namespace agent
