/*
 * Runs a shell command to its end, its time limit or a cancel, whichever comes first, and turns
 * that verdict into one result. Three sources report to one FirstEvent: the process's ended
 * signal, a single-shot timer and cancel; execute sleeps on it and switches on the winner. Signal
 * handlers gather the output into buffers inside the coroutine's frame, so they are disconnected
 * before the result is built. The members only let cancel reach the run in progress.
 */
#include "agent/src/agent/tool/builtin/command_execute_tool.h"

#include "agent/src/agent/tool/builtin/child_process.h"
#include "agent/src/agent/tool/builtin/first_event.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/utils/logger.h"

#include "base/next_signal.h"
#include "base/platform/process_group.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("CommandExecuteTool"));
    return logger;
}

// Values handed to FirstEvent::settle and read back through winner. finished also covers a program
// that never started, because ChildProcess emits ended for that too.
enum Event { finished = 0, timedOut = 1, cancelled = 2 };

// What one stream keeps at most, whatever maxOutputBytes asks for: both
// streams together stay within one answer's bound.
constexpr qint64 kMaxOutputChars = kToolReadMaxBytes;

// Keeps at most `limit` characters of one stream.
struct CappedText
{
    QString text;
    bool truncated = false;

    // Fills up to the limit and then ignores the rest of the stream, so the oldest output is kept.
    // With a limit of 10 and 8 characters held, a chunk of 5 adds 2 and sets truncated; a chunk of
    // 2 fits exactly and leaves it unset.
    void append(const QString &chunk, qint64 limit)
    {
        if (truncated)
            return;
        if (text.size() + chunk.size() > limit) {
            const qint64 room = limit - text.size();
            if (room > 0)
                text += chunk.left(room);
            truncated = true;
        } else {
            text += chunk;
        }
    }
};

// A stream with nothing but white space adds no section at all.
void addSection(QStringList &lines, const char *label, const CappedText &stream)
{
    const QString kept = stream.text.trimmed();
    if (kept.isEmpty())
        return;
    lines << QStringLiteral("--- %1 ---").arg(QString::fromLatin1(label)) << kept;
    if (stream.truncated)
        lines << QString() << QStringLiteral("[%1 已截断，共 %2 字符]").arg(QString::fromLatin1(label)).arg(kept.size());
}

} // namespace

CommandExecuteTool::CommandExecuteTool() = default;

CommandExecuteTool::~CommandExecuteTool() = default;

QString CommandExecuteTool::description() const
{
    return QStringLiteral("执行 shell 命令并返回输出（stdout 和 stderr）。请谨慎使用，命令在系统 shell 中运行。");
}

base::Json CommandExecuteTool::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"command", {{"type", "string"}, {"description", "要执行的 shell 命令"}}},
          {"workingDirectory", {{"type", "string"}, {"description", "命令的工作目录。默认：当前目录"}}},
          {"timeout", {{"type", "integer"}, {"description", "超时时间（秒）。超过此时间命令将被终止。默认：30"}}},
          {"maxOutputBytes",
           {{"type", "integer"},
            {"description", "每个输出流（stdout/stderr）的最大收集字节数。超出时截断输出。默认：100KB"}}}}},
        {"required", {"command"}}};
}

QCoro::Task<tool::ToolResult> CommandExecuteTool::execute(base::Json arguments)
{
    const auto command = map_read::optText(arguments, "command");
    if (!command || command->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("参数错误: command 不能为空"));
    const auto workingDirectory = map_read::optText(arguments, "workingDirectory");
    const qint64 timeoutSeconds = map_read::optInt(arguments, "timeout").value_or(30);
    // The model's figure is taken up to a ceiling: a runaway command's output
    // stops there, not in the app's memory and the next request.
    const qint64 maxOutput = std::clamp<qint64>(map_read::optInt(arguments, "maxOutputBytes").value_or(102400), 0,
                                                kMaxOutputChars);

    // Held here as well as in the members, so both objects outlive the wait even if a later run
    // replaces the members.
    auto process = std::make_shared<ChildProcess>();
    auto cancelCompleter = std::make_shared<FirstEvent>();
    _process = process;
    _cancelCompleter = cancelCompleter;
    CappedText out;
    CappedText err;
    QObject::connect(process.get(), &ChildProcess::stdoutText, process.get(),
                     [&out, maxOutput](const QString &chunk) { out.append(chunk, maxOutput); });
    QObject::connect(process.get(), &ChildProcess::stderrText, process.get(),
                     [&err, maxOutput](const QString &chunk) { err.append(chunk, maxOutput); });
    QObject::connect(process.get(), &ChildProcess::ended, cancelCompleter.get(),
                     [raw = cancelCompleter.get()] { raw->settle(finished); });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, cancelCompleter.get(),
                     [raw = cancelCompleter.get()] { raw->settle(timedOut); });

    process->start(base::platform::shellProgram(), base::platform::shellArguments(*command), workingDirectory);
    // Bounds the seconds before multiplying, so the product fits the int that QTimer takes: at
    // most 2147483 s, or 2147483000 ms. A negative timeout becomes 0 and fires on the next pass of
    // the event loop.
    const qint64 limitMs = std::clamp<qint64>(timeoutSeconds, 0, std::numeric_limits<int>::max() / 1000) * 1000;
    timer.start(static_cast<int>(limitMs));
    // The process may already have ended inside start, and a wait begun after that signal would
    // miss it.
    if (!cancelCompleter->isSettled())
        co_await base::nextSignal(cancelCompleter.get(), &FirstEvent::settled);
    timer.stop();
    // Output arriving after the verdict must not touch this frame's buffers.
    QObject::disconnect(process.get(), &ChildProcess::stdoutText, nullptr, nullptr);
    QObject::disconnect(process.get(), &ChildProcess::stderrText, nullptr, nullptr);

    tool::ToolResult result;
    switch (cancelCompleter->winner()) {
    case cancelled:
        process->killGroup();
        result = tool::ToolResult::error(QStringLiteral("命令执行被取消: ") + *command);
        break;
    case timedOut:
        process->killGroup();
        log().debug(QStringLiteral("killed process group: pid=%1").arg(process->pid()));
        result = tool::ToolResult::error(QStringLiteral("命令执行超时 (%1s): ").arg(timeoutSeconds) + *command);
        break;
    default:
        if (process->failedToStart()) {
            result = tool::ToolResult::error(QStringLiteral("执行命令失败: ") + process->errorText());
            break;
        }
        // A crash counts as exit code -1. A non-zero code marks the result as an error but keeps
        // the output, so a search command that exits with 1 for no match still shows what it
        // printed.
        const int exitCode = process->exitCode().value_or(-1);
        QStringList lines{QStringLiteral("Exit code: %1").arg(exitCode)};
        addSection(lines, "stdout", out);
        addSection(lines, "stderr", err);
        result.content = lines.join(u'\n').trimmed();
        result.isError = exitCode != 0;
        result.metadata = base::Json{{"exitCode", exitCode}, {"command", command->toStdString()}};
        break;
    }
    // Another run may have put its own process here during the wait; clearing that would leave it
    // out of cancel's reach.
    if (_process == process) {
        _process.reset();
        _cancelCompleter.reset();
    }
    co_return result;
}

// Settles the verdict before killing: in the other order the kill's own ended signal could win and
// the cancel would read as a normal end. Settling may wake execute, which clears the members, so
// _process is tested only afterwards.
void CommandExecuteTool::cancel()
{
    if (_cancelCompleter)
        _cancelCompleter->settle(cancelled);
    if (_process)
        _process->killGroup();
}

} // namespace agent
