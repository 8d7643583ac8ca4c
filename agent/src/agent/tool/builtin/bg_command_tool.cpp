#include "agent/src/agent/tool/builtin/bg_command_tool.h"

#include "agent/src/agent/tool/builtin/read_size_limit.h"

#include "agent/src/agent/tool/builtin/await_within.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/utils/logger.h"

#include <QStringList>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("BgCommandTool"));
    return logger;
}

const QString kActions = QStringLiteral("\"start\", \"status\", \"output\", \"terminate\", or \"list\"");
constexpr int kResultTail = 3000;

// A timed-out call runs on after the monitor moved on; it keeps its own copy of
// the function, whose captures it may still be using.
QCoro::Task<std::optional<QString>> callMonitor(std::shared_ptr<const BgCommandTool::MonitorLlm> ask, QString prompt)
{
    co_return co_await (*ask)(std::move(prompt));
}
constexpr int kMonitorTail = 1000;

QString requiredFor(const char *what, const char *action)
{
    return QStringLiteral("%1 is required for action=\"%2\".").arg(QString::fromLatin1(what), QString::fromLatin1(action));
}

QString exitCodeText(const CommandSession &session)
{
    return session.exitCode() ? QString::number(*session.exitCode()) : QStringLiteral("N/A");
}

void addStream(QStringList &lines, const char *label, const QString &tail, bool truncated, int shown, qint64 total)
{
    if (tail.isEmpty())
        return;
    lines << QStringLiteral("--- %1 ---").arg(QString::fromLatin1(label)) << tail;
    if (truncated)
        lines << QString()
              << QStringLiteral("[%1 truncated, showing last %2 chars of %3 total]")
                     .arg(QString::fromLatin1(label))
                     .arg(shown)
                     .arg(total);
}

} // namespace

QString BgCommandTool::description() const
{
    return QStringLiteral(
        "执行长时间运行的命令（编译、构建、测试、开发服务器、数据处理等），带自动 AI 监控。\n"
        "\n"
        "\"start\" 操作是阻塞的：启动命令后，每 10 秒通过内置 AI 监控器检查一次，命令完成或被中断时返回最终结果。\n"
        "\n"
        "监控器工作方式：\n"
        "- 每 10 秒读取最新的 stdout/stderr 输出\n"
        "- 将输出和任务描述发送给 AI 子 Agent\n"
        "- 子 Agent 判断是继续还是中断任务\n"
        "- 如果中断，终止进程并返回结果\n"
        "- 如果命令自行退出，立即返回结果\n"
        "\n"
        "重要：务必提供清晰的 \"task\" 参数描述命令的目的和预期结果，以帮助监控器判断进度。\n"
        "\n"
        "使用场景：\n"
        "- bg_command：编译、构建、测试、部署、开发服务器（预计 >30s）\n"
        "- command_execute：快速命令如 ls、cat、grep、git status（<30s）\n"
        "\n"
        "其他操作（status、output、terminate、list）用于手动管理子 Agent 启动的会话或边缘情况。");
}

base::Json BgCommandTool::inputJsonSchema() const
{
    const char *actionDescription = "要执行的操作：\n"
                                    "- \"start\"：启动命令并自动监控（阻塞直到完成）\n"
                                    "- \"status\"：检查命令状态\n"
                                    "- \"output\"：查看 stdout/stderr 输出\n"
                                    "- \"terminate\"：终止运行中的命令\n"
                                    "- \"list\"：列出所有会话";
    const char *taskDescription =
        "任务描述（action=\"start\" 时使用）。描述命令的目的和预期结果，内置 AI 监控器使用此信息判断任务是否正常推进。\n"
        "示例：\"构建 Android release APK，预期退出码为 0，APK 输出到 build/app/outputs/flutter-apk/ 目录\"";
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"action",
           {{"type", "string"},
            {"enum", {"start", "status", "output", "terminate", "list"}},
            {"description", actionDescription}}},
          {"command", {{"type", "string"}, {"description", "要执行的 shell 命令（action=\"start\" 时必需）。"}}},
          {"task", {{"type", "string"}, {"description", taskDescription}}},
          {"sessionId",
           {{"type", "string"}, {"description", "会话 ID（action=\"status\"、\"output\"、\"terminate\" 时必需）。"}}},
          {"workingDirectory",
           {{"type", "string"}, {"description", "命令的工作目录（仅 action=\"start\"）。默认：当前目录。"}}},
          {"tailChars",
           {{"type", "integer"},
            {"description", "返回 stdout/stderr 的尾部字符数（仅 action=\"output\"）。默认：3000。"}}}}},
        {"required", {"action"}}};
}

QCoro::Task<tool::ToolResult> BgCommandTool::execute(base::Json arguments)
{
    const auto action = map_read::optText(arguments, "action");
    if (!action || action->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("action is required. Use ") + kActions + u'.');
    if (!pool)
        co_return tool::ToolResult::error(
            QStringLiteral("Background command service is not available (pool not injected)."));
    if (*action == u"start")
        co_return co_await start(std::move(arguments));
    if (*action == u"status")
        co_return status(arguments);
    if (*action == u"output")
        co_return output(arguments);
    if (*action == u"terminate")
        co_return terminate(arguments);
    if (*action == u"list")
        co_return list();
    co_return tool::ToolResult::error(QStringLiteral("Unknown action: \"%1\". Use ").arg(*action) + kActions + u'.');
}

QCoro::Task<tool::ToolResult> BgCommandTool::start(base::Json arguments)
{
    const auto command = map_read::optText(arguments, "command");
    if (!command || command->isEmpty())
        co_return tool::ToolResult::error(requiredFor("command", "start"));
    const auto workingDirectory = map_read::optText(arguments, "workingDirectory");
    const QString task = map_read::optText(arguments, "task").value_or(*command);
    // Keep the pool alive for the whole wait, even if the agent replaces it.
    const std::shared_ptr<CommandSessionPool> sessions = pool;
    const quint64 cancelsBefore = _cancels;
    const auto session = co_await sessions->startSession(*command, workingDirectory);
    if (!session)
        co_return tool::ToolResult::error(
            QStringLiteral("Cannot start: concurrent session limit reached (%1/%2). Terminate an existing session first.")
                .arg(sessions->activeCount())
                .arg(sessions->maxConcurrentSessions));
    if (session->status() == CommandSessionStatus::error)
        co_return tool::ToolResult::error(QStringLiteral("Failed to start command: ") + *command
                                          + QStringLiteral("\nThe process could not be launched. Check the command syntax."));
    log().info(QStringLiteral("Started session %1: %2").arg(session->sessionId, *command));
    _waitedFor << session;
    if (_cancels != cancelsBefore)
        session->kill();
    co_await monitor(session, task);
    _waitedFor.removeIf([&session](const std::weak_ptr<CommandSession> &w) {
        const auto held = w.lock();
        return !held || held == session;
    });

    QStringList lines{QStringLiteral("Command: ") + session->command,
                      QStringLiteral("Status: ") + commandSessionStatusName(session->status()),
                      QStringLiteral("Exit code: ") + exitCodeText(*session),
                      QStringLiteral("Elapsed: %1s").arg(session->elapsedSeconds()),
                      QStringLiteral("Session: ") + session->sessionId,
                      QString()};
    const QString out = session->getStdout(kResultTail);
    const QString err = session->getStderr(kResultTail);
    addStream(lines, "stdout", out, session->stdoutTruncated(), kResultTail, session->stdoutTotalChars());
    addStream(lines, "stderr", err, session->stderrTruncated(), kResultTail, session->stderrTotalChars());
    if (out.isEmpty() && err.isEmpty())
        lines << QStringLiteral("(no output)");
    tool::ToolResult result;
    result.content = lines.join(u'\n').trimmed();
    result.isError = session->exitCode() && *session->exitCode() != 0;
    result.metadata = base::Json{{"sessionId", session->sessionId.toStdString()},
                                 {"exitCode", session->exitCode() ? base::Json(*session->exitCode()) : base::Json()},
                                 {"status", commandSessionStatusName(session->status()).toStdString()},
                                 {"elapsedSeconds", session->elapsedSeconds()}};
    co_return result;
}

void BgCommandTool::cancel()
{
    ++_cancels;
    const auto waited = _waitedFor;
    for (const std::weak_ptr<CommandSession> &weak : waited) {
        if (const auto session = weak.lock())
            session->kill();
    }
}

QCoro::Task<void> BgCommandTool::monitor(std::shared_ptr<CommandSession> session, QString task)
{
    const auto ask = std::make_shared<const MonitorLlm>(monitorLlm);
    if (!*ask) {
        log().info(QStringLiteral("No monitor LLM, waiting for session ") + session->sessionId);
        co_await session->waitUntilDone();
        co_return;
    }
    const auto interval = monitorInterval;
    const auto callLimit = monitorCallLimit;
    while (true) {
        if (co_await session->waitUntilDone(interval)) {
            log().info(QStringLiteral("Session %1 finished: status=%2, exitCode=%3")
                           .arg(session->sessionId, commandSessionStatusName(session->status()), exitCodeText(*session)));
            co_return;
        }
        if (session->status() != CommandSessionStatus::running)
            co_return;
        const QString prompt = buildMonitorPrompt(task, session->command, session->elapsedSeconds(),
                                                  session->getStdout(kMonitorTail), session->getStderr(kMonitorTail));
        try {
            const auto answer = co_await awaitWithin(callMonitor(ask, prompt), callLimit);
            if (!answer) {
                log().warn(QStringLiteral("Monitor LLM call failed for session %1: timed out after %2s")
                               .arg(session->sessionId)
                               .arg(callLimit.count() / 1000));
                continue;
            }
            const QString trimmed = answer->value_or(QString()).trimmed();
            if (trimmed.toUpper().startsWith(u"INTERRUPT")) {
                const QString reason = trimmed.mid(trimmed.toUpper().startsWith(u"INTERRUPT:") ? 10 : 9).trimmed();
                log().info(QStringLiteral("Monitor LLM decided to INTERRUPT session %1: %2").arg(session->sessionId, reason));
                session->kill();
                co_return;
            }
            log().debug(QStringLiteral("Monitor LLM: CONTINUE session %1 after %2s")
                            .arg(session->sessionId)
                            .arg(session->elapsedSeconds()));
        } catch (const std::exception &e) {
            log().warn(QStringLiteral("Monitor LLM call failed for session %1: %2")
                           .arg(session->sessionId, QString::fromUtf8(e.what())));
        }
    }
}

QString BgCommandTool::buildMonitorPrompt(const QString &task, const QString &command, qint64 elapsedSeconds,
                                          const QString &stdoutTail, const QString &stderrTail)
{
    const auto fenced = [](const QString &text, const char *empty) {
        return text.isEmpty() ? QString::fromLatin1(empty) : QStringLiteral("```\n") + text + QStringLiteral("\n```");
    };
    QStringList lines{QStringLiteral("You are a task monitor. You are monitoring a long-running command."),
                      QString(),
                      QStringLiteral("## Task"),
                      task,
                      QString(),
                      QStringLiteral("## Command"),
                      command,
                      QString(),
                      QStringLiteral("## Elapsed Time"),
                      QStringLiteral("%1s").arg(elapsedSeconds),
                      QString(),
                      QStringLiteral("## Recent stdout (last 1000 chars)"),
                      fenced(stdoutTail, "(no output yet)"),
                      QString(),
                      QStringLiteral("## stderr"),
                      fenced(stderrTail, "(no errors)"),
                      QString(),
                      QStringLiteral("---"),
                      QString(),
                      QStringLiteral("Based on the output above, decide whether to CONTINUE waiting or INTERRUPT the task."),
                      QString(),
                      QStringLiteral("Rules:"),
                      QStringLiteral("- If the output shows the task is progressing normally, respond: CONTINUE"),
                      QStringLiteral("- If the output shows unrecoverable errors (e.g., compilation failed, build aborted), "
                                     "respond: INTERRUPT: <brief reason>"),
                      QStringLiteral("- If the task appears stuck or hanging with no progress, respond: INTERRUPT: <brief reason>"),
                      QStringLiteral("- If the output looks normal (downloading, compiling, processing), respond: CONTINUE"),
                      QStringLiteral("- When in doubt, prefer CONTINUE"),
                      QString(),
                      QStringLiteral("Respond with EXACTLY one of:"),
                      QStringLiteral("- CONTINUE"),
                      QStringLiteral("- INTERRUPT: <reason>")};
    return lines.join(u'\n') + u'\n';
}

tool::ToolResult BgCommandTool::status(const base::Json &arguments) const
{
    const auto id = map_read::optText(arguments, "sessionId");
    if (!id || id->isEmpty())
        return tool::ToolResult::error(requiredFor("sessionId", "status"));
    const auto session = pool->getSession(*id);
    if (!session)
        return tool::ToolResult::error(QStringLiteral("Session not found: ") + *id);
    QStringList lines{QStringLiteral("Session: ") + *id,
                      QStringLiteral("Status: ") + commandSessionStatusName(session->status()),
                      QStringLiteral("Elapsed: %1s").arg(session->elapsedSeconds()),
                      QStringLiteral("Command: ") + session->command};
    if (session->exitCode())
        lines << QStringLiteral("Exit code: %1").arg(*session->exitCode());
    lines << QString()
          << QStringLiteral("stdout: %1 chars").arg(session->stdoutTotalChars())
                 + (session->stdoutTruncated() ? QStringLiteral(" (truncated)") : QString())
          << QStringLiteral("stderr: %1 chars").arg(session->stderrTotalChars())
                 + (session->stderrTruncated() ? QStringLiteral(" (truncated)") : QString());
    return tool::ToolResult::success(lines.join(u'\n').trimmed());
}

tool::ToolResult BgCommandTool::output(const base::Json &arguments) const
{
    const auto id = map_read::optText(arguments, "sessionId");
    if (!id || id->isEmpty())
        return tool::ToolResult::error(requiredFor("sessionId", "output"));
    // Both tails together stay within one answer's bound, whatever the model asks.
    const int tail = static_cast<int>(
        std::clamp<qint64>(map_read::optInt(arguments, "tailChars").value_or(kResultTail), 0, kToolReadMaxBytes));
    const auto session = pool->getSession(*id);
    if (!session)
        return tool::ToolResult::error(QStringLiteral("Session not found: ") + *id);
    QStringList lines{QStringLiteral("Session: ") + *id,
                      QStringLiteral("Status: ") + commandSessionStatusName(session->status()), QString()};
    const QString out = session->getStdout(tail);
    const QString err = session->getStderr(tail);
    addStream(lines, "stdout", out, session->stdoutTruncated(), tail, session->stdoutTotalChars());
    addStream(lines, "stderr", err, session->stderrTruncated(), tail, session->stderrTotalChars());
    if (out.isEmpty() && err.isEmpty())
        lines << QStringLiteral("(no output yet)");
    return tool::ToolResult::success(lines.join(u'\n').trimmed());
}

tool::ToolResult BgCommandTool::terminate(const base::Json &arguments) const
{
    const auto id = map_read::optText(arguments, "sessionId");
    if (!id || id->isEmpty())
        return tool::ToolResult::error(requiredFor("sessionId", "terminate"));
    const auto session = pool->getSession(*id);
    if (!session)
        return tool::ToolResult::error(QStringLiteral("Session not found: ") + *id);
    if (session->status() != CommandSessionStatus::running)
        return tool::ToolResult::success(QStringLiteral("Session %1 is not running (status: %2). No action needed.")
                                             .arg(*id, commandSessionStatusName(session->status())));
    if (!pool->terminateSession(*id))
        return tool::ToolResult::error(QStringLiteral("Failed to terminate session %1.").arg(*id));
    return tool::ToolResult::success(QStringLiteral("Session %1 terminated successfully.").arg(*id));
}

tool::ToolResult BgCommandTool::list() const
{
    const auto sessions = pool->sessions();
    if (sessions.isEmpty())
        return tool::ToolResult::success(QStringLiteral("No background command sessions."));
    QStringList lines{QStringLiteral("Background command sessions (%1):").arg(sessions.size()), QString()};
    for (const auto &session : sessions) {
        lines << QStringLiteral("  [%1] %2").arg(session->sessionId, session->command);
        QString line = QStringLiteral("    Status: %1 | Elapsed: %2s")
                           .arg(commandSessionStatusName(session->status()))
                           .arg(session->elapsedSeconds());
        if (session->exitCode())
            line += QStringLiteral(" | Exit: %1").arg(*session->exitCode());
        lines << line;
    }
    return tool::ToolResult::success(lines.join(u'\n').trimmed());
}

} // namespace agent
