/*
 * Runs a fixed set of git actions as child processes and turns their output into tool results.
 * execute maps each action to a git argument list; most go through _executeGit to runGit, which
 * joins the two output streams and judges success, while diff, log and commit have their own
 * steps. All of them end in start, the one place that launches git. It throws GitFailure on a
 * timeout or a failed launch, and execute catches that and answers with its message.
 */
#include "agent/src/agent/tool/builtin/git_operations_tool.h"

#include "agent/src/agent/tool/builtin/process_output.h"
#include "agent/src/persistence/entities/map_read.h"
#include "base/error.h"

namespace agent {
namespace {

// Used twice: as the amount start lets a stream keep, and as the bound at which capped adds its
// notice.
constexpr int kOutputCap = 30720;

// Ends the action with its own error text.
class GitFailure : public base::Error
{
public:
    using base::Error::Error;
};

// `total` counts what the stream held, also past what was kept of it.
QString capped(const QString &text, qint64 total)
{
    // Compares the stream's full count, not the text's length, because the text was already cut
    // while it was read. With a total of 50000 the text may hold just 30720 characters, and the
    // notice names 50000.
    if (total <= kOutputCap)
        return text;
    return text.left(kOutputCap) + QStringLiteral("\n\n[Output truncated, total %1 characters]").arg(total);
}

// Stands in for the output of a silent success. _executeDiff compares against the same text to
// recognise an empty diff, so both have to get it from here.
QString completedText(const QString &label)
{
    return QStringLiteral("Git %1 completed successfully.").arg(label);
}

// Text that git would read as an option, for actions that take a name or a ref.
bool looksLikeOption(const QString &text)
{
    // Looks at the very first character, so callers pass trimmed text; a leading blank would hide
    // the dash.
    return text.startsWith(u'-');
}

// git in English, whatever language the machine speaks: the answers are read
// for its own words ("nothing to commit"), which a translation would hide.
QProcessEnvironment gitEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, and the UTF-8 variant keeps names outside ASCII
    // intact. LANGUAGE is removed because gettext can prefer it to LC_ALL when the locale is not
    // plain C.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

tool::ToolResult optionRefused(const QString &action)
{
    return tool::ToolResult::error(
        QStringLiteral("Options are not allowed in args for %1: args must not begin with \"-\".").arg(action));
}

} // namespace

// What stays the same for all git calls of one action: its name for error texts, the folder and
// the time limit. The limit holds for each process, so an action that starts two may take twice as
// long.
struct GitOperationsTool::Run
{
    QString action;
    std::optional<QString> workingDirectory;
    std::chrono::milliseconds limit;
};

QString GitOperationsTool::description() const
{
    return QStringLiteral(
        "对 Git 仓库执行操作，支持：status、diff、log、commit、add、branch、checkout、stash、show。\n\n"
        "只读操作（status、diff、log、show、stash list）安全无副作用。\n"
        "写操作（commit、add、checkout、branch 创建/删除、stash/pop）需要权限确认。\n\n"
        "用于检查仓库状态、查看变更、提交代码、切换分支或管理暂存。");
}

// The enum here, the branches in execute and the list in its last error text name the same
// actions; a new action belongs in all three.
base::Json GitOperationsTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"action",
           {{"type", "string"},
            {"enum", {"status", "diff", "log", "commit", "add", "branch", "checkout", "stash", "show"}},
            {"description",
             "要执行的 Git 操作。\"status\" = 工作树状态，\"diff\" = 查看变更，\"log\" = 提交历史，\"commit\" = 暂存全部并提交，"
             "\"add\" = 暂存文件，\"branch\" = 列出/创建/删除分支，\"checkout\" = 切换分支或恢复文件，\"stash\" = 暂存/恢复/列出，"
             "\"show\" = 查看提交详情。"}}},
          {"args",
           {{"type", "string"},
            {"description",
             "操作的附加参数。commit：提交信息；add：要暂存的文件路径（空格分隔）；branch：分支名（前缀 -d 删除）；checkout：分支名或文件路径；"
             "stash：\"pop\"、\"list\" 或空（暂存）；show：提交哈希或引用。"}}},
          {"working_directory", {{"type", "string"}, {"description", "Git 仓库路径。默认：当前项目工作目录。"}}}}},
        {"required", {"action"}}};
}

// Returns for any exit code; judging it is left to the caller. `run` is a reference kept across a
// suspension, so the caller has to await this at once while its own Run is alive, as the callers
// here do.
QCoro::Task<ProcessOutput> GitOperationsTool::start(QStringList arguments, const Run &run)
{
    // A diff or a show of huge files keeps what the answer shows, no more.
    ProcessOutput output = co_await ProcessOutput::run(gitProgram, std::move(arguments), run.workingDirectory,
                                                       run.limit, gitEnvironment(), kOutputCap);
    if (output.outcome == ProcessOutput::Outcome::timedOut)
        throw GitFailure(QStringLiteral("Git %1 timed out after %2s").arg(run.action).arg(run.limit.count() / 1000));
    if (output.outcome == ProcessOutput::Outcome::failedToStart)
        throw GitFailure(QStringLiteral("Git %1 failed: %2").arg(run.action, output.errorText));
    co_return output;
}

// Keeps the exit code beside the result, because a result marked as success can come from a
// non-zero exit.
struct GitOperationsTool::Outcome
{
    tool::ToolResult result;
    int exitCode = 0;
};

// For actions that need no exit code.
QCoro::Task<tool::ToolResult> GitOperationsTool::_executeGit(QStringList arguments, QString label, Run run)
{
    const Outcome outcome = co_await runGit(std::move(arguments), std::move(label), std::move(run));
    co_return outcome.result;
}

// Standard output comes first, then standard error under its own heading. Text on standard error
// alone is no failure: git checkout reports the branch it switched to there and exits with 0.
QCoro::Task<GitOperationsTool::Outcome> GitOperationsTool::runGit(QStringList arguments, QString label, Run run)
{
    const ProcessOutput output = co_await start(std::move(arguments), run);
    const QString out = capped(output.stdoutText, output.stdoutChars).trimmed();
    const QString err = capped(output.stderrText, output.stderrChars).trimmed();
    QStringList lines;
    if (!out.isEmpty())
        lines << out;
    if (!err.isEmpty())
        lines << QStringLiteral("--- stderr ---") << err;
    const QString content = lines.join(u'\n').trimmed();
    // An error needs both a non-zero exit and text on standard error. A commit with nothing to do
    // exits with 1 but writes to standard output, so it passes as success here, and _executeCommit
    // looks at the code itself.
    if (output.exitCode != 0 && !output.stderrText.isEmpty())
        co_return Outcome{tool::ToolResult::error(content), output.exitCode};
    co_return Outcome{tool::ToolResult::success(content.isEmpty() ? completedText(label) : content), output.exitCode};
}

// Plain git diff leaves out what is already staged, so two runs are joined, unstaged first.
QCoro::Task<tool::ToolResult> GitOperationsTool::_executeDiff(Run run)
{
    QString text;
    const struct
    {
        QStringList arguments;
        const char *label;
        const char *heading;
    } parts[] = {{{QStringLiteral("diff")}, "diff (unstaged)", "## Unstaged changes"},
                 {{QStringLiteral("diff"), QStringLiteral("--cached")}, "diff (staged)", "## Staged changes"}};
    for (const auto &part : parts) {
        const QString label = QString::fromLatin1(part.label);
        const tool::ToolResult result = co_await _executeGit(part.arguments, label, run);
        // A run without differences answers with the completed text. Skipping it keeps an empty
        // section out: with staged changes alone, the answer has just the "## Staged changes"
        // part.
        if (!result.content.isEmpty() && result.content != completedText(label))
            text += QString::fromLatin1(part.heading) + u'\n' + result.content + QStringLiteral("\n\n");
    }
    const QString trimmed = text.trimmed();
    co_return tool::ToolResult::success(trimmed.isEmpty() ? QStringLiteral("No changes detected.") : trimmed);
}

// Calls start directly rather than runGit, so that any non-zero exit is an error, whether or not
// standard error holds text.
QCoro::Task<tool::ToolResult> GitOperationsTool::_executeLog(Run run)
{
    // At most the 50 latest commits, one line each.
    const ProcessOutput output =
        co_await start({QStringLiteral("log"), QStringLiteral("--oneline"), QStringLiteral("-50")}, run);
    if (output.exitCode != 0)
        co_return tool::ToolResult::error(QStringLiteral("git log failed: ") + output.stderrText.trimmed());
    const QString out = output.stdoutText.trimmed();
    co_return tool::ToolResult::success(out.isEmpty() ? QStringLiteral("No commits found.") : out);
}

// Stages everything in the working tree first, new and deleted files included, and commits after
// that has succeeded. If the commit then fails, the changes stay staged.
QCoro::Task<tool::ToolResult> GitOperationsTool::_executeCommit(QString message, Run run)
{
    const tool::ToolResult added = co_await _executeGit({QStringLiteral("add"), QStringLiteral("-A")}, QStringLiteral("add"), run);
    if (added.isError)
        co_return added;
    // The message is one argument of its own behind -m, so blanks, line breaks or a leading dash
    // in it are not split or read as options. runGit is used instead of _executeGit for its exit
    // code.
    const Outcome outcome =
        co_await runGit({QStringLiteral("commit"), QStringLiteral("-m"), message}, QStringLiteral("commit"), run);
    const tool::ToolResult &committed = outcome.result;
    // git says "nothing to commit" on standard output with exit code 1; a failed
    // commit must never read as committed.
    if (committed.isError || outcome.exitCode != 0) {
        // Tested before the general error, since having nothing to commit is a normal answer. Exit
        // 1 with "nothing to commit, working tree clean" becomes a success that says so; a hook
        // that stops the commit with exit 1 and other words becomes an error.
        if (committed.content.contains(u"nothing to commit") || committed.content.contains(u"no changes added"))
            co_return tool::ToolResult::success(QStringLiteral("Nothing to commit. Working tree clean."));
        co_return tool::ToolResult::error(committed.content);
    }
    co_return tool::ToolResult::success(QStringLiteral("Changes committed successfully.\n") + committed.content);
}

QCoro::Task<tool::ToolResult> GitOperationsTool::execute(base::Json arguments)
{
    const QString action = map_read::optText(arguments, "action").value_or(QString());
    const QString args = map_read::optText(arguments, "args").value_or(QString());
    const auto workingDirectory = map_read::optText(arguments, "working_directory");
    if (action.isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("action is required"));
    // stash and log get the longer of the two limits.
    const Run run{action, workingDirectory, action == u"stash" || action == u"log" ? longTimeLimit : timeLimit};
    const QString trimmed = args.trimmed();
    // The branches await inside the try, which is what brings a GitFailure from the nested
    // coroutines to the catch below. Other exceptions pass through to the caller.
    try {
        // Porcelain output is empty for a clean tree, which then reads "Git status completed
        // successfully."
        if (action == u"status")
            co_return co_await _executeGit({QStringLiteral("status"), QStringLiteral("--porcelain")}, QStringLiteral("status"), run);
        if (action == u"diff")
            co_return co_await _executeDiff(run);
        if (action == u"log")
            co_return co_await _executeLog(run);
        if (action == u"commit") {
            if (args.isEmpty())
                co_return tool::ToolResult::error(QStringLiteral("Commit message is required (use args parameter)"));
            co_return co_await _executeCommit(args, run);
        }
        if (action == u"add") {
            if (args.isEmpty())
                co_return tool::ToolResult::error(QStringLiteral("File paths are required for add (use args parameter)"));
            // "--" keeps a path that begins with "-" from being read as an option.
            QStringList gitArguments{QStringLiteral("add"), QStringLiteral("--")};
            // Blanks separate paths, so "a.txt  b.txt" gives two arguments. Empty parts are
            // skipped because git would take each as an empty path.
            gitArguments << args.split(u' ', Qt::SkipEmptyParts);
            co_return co_await _executeGit(gitArguments, QStringLiteral("add"), run);
        }
        if (action == u"branch") {
            if (args.isEmpty())
                co_return co_await _executeGit({QStringLiteral("branch"), QStringLiteral("-a")}, QStringLiteral("branch list"), run);
            // Deletion has to be recognised before the option test below, which would refuse its
            // dash. "-D old" gives the flag -D and the name "old", while "-m new" matches neither
            // prefix and is refused.
            if (args.startsWith(u"-d ") || args.startsWith(u"-D ")) {
                // All text after the first blank is one name. It gets its own option test, so "-d
                // -r" is refused.
                const QString branch = args.mid(args.indexOf(u' ') + 1).trimmed();
                if (branch.isEmpty())
                    co_return tool::ToolResult::error(QStringLiteral("Branch name is required for deletion"));
                if (looksLikeOption(branch))
                    co_return optionRefused(action);
                const QString flag = args.startsWith(u"-D ") ? QStringLiteral("-D") : QStringLiteral("-d");
                co_return co_await _executeGit({QStringLiteral("branch"), flag, branch}, QStringLiteral("branch delete"), run);
            }
            if (looksLikeOption(trimmed))
                co_return optionRefused(action);
            co_return co_await _executeGit({QStringLiteral("branch"), trimmed}, QStringLiteral("branch create"), run);
        }
        if (action == u"checkout") {
            if (args.isEmpty())
                co_return tool::ToolResult::error(QStringLiteral("Branch name or file path is required for checkout"));
            // This also refuses a lone "-", git's short form for the previous branch.
            if (looksLikeOption(trimmed))
                co_return optionRefused(action);
            // Passed as a single argument, blanks included; git itself decides whether it names a
            // branch or a path.
            co_return co_await _executeGit({QStringLiteral("checkout"), trimmed}, QStringLiteral("checkout"), run);
        }
        if (action == u"stash") {
            // Compared exactly. Other text in args is not passed to git and leads to the plain
            // stash below.
            if (args == u"pop")
                co_return co_await _executeGit({QStringLiteral("stash"), QStringLiteral("pop")}, QStringLiteral("stash pop"), run);
            if (args == u"list")
                co_return co_await _executeGit({QStringLiteral("stash"), QStringLiteral("list")}, QStringLiteral("stash list"), run);
            co_return co_await _executeGit({QStringLiteral("stash")}, QStringLiteral("stash"), run);
        }
        if (action == u"show") {
            if (args.isEmpty())
                co_return tool::ToolResult::error(QStringLiteral("Commit hash or ref is required for show"));
            if (looksLikeOption(trimmed))
                co_return optionRefused(action);
            // --stat lists the changed files with their line counts in place of the full patch,
            // which keeps the answer short.
            co_return co_await _executeGit({QStringLiteral("show"), QStringLiteral("--stat"), trimmed}, QStringLiteral("show"), run);
        }
    } catch (const GitFailure &failure) {
        co_return tool::ToolResult::error(failure.message());
    }
    // Reached when no branch above has returned, so it covers each action name that is not
    // handled.
    co_return tool::ToolResult::error(QStringLiteral("Unknown action: %1. Supported: status, diff, log, commit, add, "
                                                     "branch, checkout, stash, show.")
                                          .arg(action));
}

} // namespace agent
