#include "agent/src/agent/tool/builtin/schedule_task_tool.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/tool/builtin/string_schema.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/utils/logger.h"
#include "base/platform/stack_trace.h"

namespace agent {
namespace {

using tool::ToolResult;

const Logger &log()
{
    static const Logger logger(QStringLiteral("ScheduleTaskTool"));
    return logger;
}

const QString kUseActions = QStringLiteral(". Use \"create\", \"list\", \"cancel\", or \"delete\".");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A returned map's value as the model reads it: texts bare, anything else as JSON.
QString shown(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return QStringLiteral("null");
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return base::jsonToString(*it);
}

} // namespace

QString ScheduleTaskTool::description() const
{
    return QStringLiteral(
        "创建、查询或取消定时重复任务。重要：此工具仅注册/"
        "管理定时计划，不会立即执行任务内容。任务将在计划时间到达时自动执行。\n"
        "\n"
        "当用户要求按计划执行操作时使用，例如\"每天早上 9 点提醒我\"、\"每周五汇报工作\"、\"每 4 小时检查日志\"。\n"
        "\n"
        "任务类型（taskType 参数）：\n"
        "- "
        "\"reminder\"（默认）：简单通知。你写的消息将在触发时直接作为助手消息发送给用户，不会执行任何工具。适合：提醒、"
        "通知、闹钟。\n"
        "- \"task\"：自主执行任务。触发时，包含你指令的系统消息将通过队列注入主 Agent，Agent "
        "将使用其工具执行任务。请编写详细、自包含的指令，包括使用哪些工具和产出什么。适合：日志检查、数据收集、文件操作"
        "、API 调用。\n"
        "\n"
        "\"message\" 参数是定时触发时使用的内容。不要尝试现在执行消息内容，直接将其传递给此工具即可。");
}

base::Json ScheduleTaskTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["action"] = stringProperty(
        QStringLiteral("要执行的操作：创建新任务、列出现有任务、取消/删除任务（两者都会永久移除任务）。用户想移除/"
                       "停止定时任务时使用 \"delete\"。"),
        {"create", "list", "cancel", "delete"});
    properties["message"] = stringProperty(
        QStringLiteral("定时触发时要执行的任务指令。此内容不会立即执行，而是在未来的计划时间作为消息发送给你。请编写清"
                       "晰、自包含的指令，让未来的你能理解并执行，包括使用哪些工具和期望什么产出。"));
    properties["schedule"] = stringProperty(
        QStringLiteral("定时表达式。\n"
                       "- Cron：\"0 9 * * 1-5\"（工作日 9 点），\"*/30 * * * *\"（每 30 分钟）\n"
                       "- ISO 8601 时长：\"PT1H\"（每小时），\"P1D\"（每天），\"PT30M\"（每 30 分钟）"));
    properties["name"] = stringProperty(QStringLiteral("任务简短名称，例如\"每日工作汇报\"。"));
    properties["taskId"] = stringProperty(QStringLiteral("任务 ID（action=cancel 或 action=delete 时必需）。"));
    properties["repeatType"] = stringProperty(
        QStringLiteral("执行策略（仅 action=create）。重要：必须根据用户意图显式设置此字段。\"once\" = "
                       "仅执行一次然后自动禁用。\"recurring\" = 按计划无限重复。如果用户说\"每隔 "
                       "X\"、\"定期\"、\"每天\"、\"每周\"或任何重复模式，使用 "
                       "\"recurring\"。如果用户想要一次性提醒或操作，使用 \"once\"。"),
        {"once", "recurring"});
    properties["taskType"] = stringProperty(
        QStringLiteral("任务类型（仅 action=create）。\"reminder\" = "
                       "提醒通知。你写的消息就是最终的提醒内容，触发时直接作为助手消息发送给用户。不调用 LLM "
                       "API，不执行工具。\"task\" = 自主执行任务。触发时，你的指令（消息）将作为系统消息通过队列注入主 "
                       "Agent，Agent "
                       "将使用可用工具执行任务。请为未来的自己编写详细指令。默认：\"reminder\"。仅当定时操作需要使用工"
                       "具时（如文件操作、API 调用、代码执行）才使用 \"task\"。"),
        {"reminder", "task"});
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"action"})}};
}

QCoro::Task<ToolResult> ScheduleTaskTool::execute(base::Json arguments)
{
    const auto action = map_read::optText(arguments, "action");
    log().debug(QStringLiteral("execute called, action: ")
                + map_read::optText(arguments, "action").value_or(QStringLiteral("null")));
    log().debug(QStringLiteral("action=%1, onCreateTask=%2, onCancelTask=%3, onListTasks=%4")
                    .arg(action.value_or(QStringLiteral("null")), boolText(bool(onCreateTask)),
                         boolText(bool(onCancelTask)), boolText(bool(onListTasks))));
    if (!action || action->isEmpty())
        co_return ToolResult::error(QStringLiteral("action is required") + kUseActions);
    if (*action == QLatin1String("create"))
        co_return co_await _create(std::move(arguments));
    if (*action == QLatin1String("list"))
        co_return co_await _list();
    if (*action == QLatin1String("cancel") || *action == QLatin1String("delete"))
        co_return co_await _delete(map_read::optText(arguments, "taskId"));
    co_return ToolResult::error(QStringLiteral("Unknown action: ") + *action + kUseActions);
}

QCoro::Task<ToolResult> ScheduleTaskTool::_create(base::Json arguments)
{
    auto message = map_read::optText(arguments, "message");
    const auto schedule = map_read::optText(arguments, "schedule");
    const auto name = map_read::optText(arguments, "name");
    const QString taskType = map_read::optText(arguments, "taskType").value_or(QStringLiteral("reminder"));
    const auto repeatType = map_read::optText(arguments, "repeatType");

    log().debug(QStringLiteral("_create: message length=%1, schedule=%2, taskType=%3")
                    .arg(message.value_or(QString()).size())
                    .arg(schedule.value_or(QStringLiteral("null")), taskType));
    const QString taskName = name.value_or(QStringLiteral("Scheduled task"));
    if (!message || message->isEmpty()) {
        log().error(QStringLiteral("_create failed: message is empty"));
        message = taskName;
    }
    if (!schedule || schedule->isEmpty()) {
        log().error(QStringLiteral("_create failed: schedule is empty"));
        co_return ToolResult::error(QStringLiteral("schedule is required"));
    }
    if (!onCreateTask) {
        log().error(QStringLiteral(
            "_create failed: onCreateTask callback is NOT injected! ScheduledTaskManager may not be wired up."));
        co_return ToolResult::error(QStringLiteral("Scheduled task service is not available (onCreateTask is null)"));
    }
    base::Json task{{"name", taskName.toStdString()},
                    {"message", message->toStdString()},
                    {"schedule", schedule->toStdString()},
                    {"taskType", taskType.toStdString()}};
    if (repeatType)
        task["repeatType"] = repeatType->toStdString();
    try {
        const base::Json result = co_await onCreateTask(task);
        // Its name comes from the person's words: only the id goes to the log.
        log().info(QStringLiteral("_create success: taskId=") + shown(result, "taskId"));
        const QStringList lines{
            QStringLiteral("✅ Scheduled task created successfully."),
            QStringLiteral("Task ID: ") + shown(result, "taskId"),
            QStringLiteral("Name: ") + shown(result, "name"),
            QStringLiteral("Type: ") + taskType,
            QStringLiteral("Schedule: ") + shown(result, "schedule"),
            QStringLiteral("Next execution: ") + shown(result, "nextExecutionAt"),
            QString(),
            QStringLiteral("The task is now registered. It will be executed automatically at the scheduled time — no "
                           "further action needed now."),
        };
        co_return ToolResult::success(lines.join(u'\n'), result);
    } catch (...) {
        const QString text = RetryUtil::errorText(std::current_exception());
        log().error(QStringLiteral("_create exception: ") + text, text, base::currentStackTrace());
        co_return ToolResult::error(QStringLiteral("Failed to create task: ") + text);
    }
}

QCoro::Task<ToolResult> ScheduleTaskTool::_list()
{
    if (!onListTasks)
        co_return ToolResult::error(QStringLiteral("Scheduled task service is not available"));
    try {
        const QList<base::Json> tasks = co_await onListTasks();
        if (tasks.isEmpty())
            co_return ToolResult::success(QStringLiteral("No scheduled tasks found."));
        QString text = QStringLiteral("📋 Scheduled tasks:\n");
        for (const auto &task : tasks) {
            const auto next = task.find("nextExecutionAt");
            const bool hasNext = next != task.end() && !next->is_null();
            const auto enabled = task.find("enabled");
            const bool on = enabled != task.end() && enabled->is_boolean() && enabled->get<bool>();
            text += QStringLiteral("  • [") + shown(task, "taskId") + QStringLiteral("] ") + shown(task, "name")
                    + QStringLiteral(" | ") + shown(task, "schedule") + QStringLiteral(" | next: ")
                    + (hasNext ? shown(task, "nextExecutionAt") : QStringLiteral("N/A"))
                    + QStringLiteral(" | enabled: ") + boolText(on);
            // A run that failed says why, so the person asking learns it.
            if (task.contains("lastExecutionResult") && task["lastExecutionResult"].is_string()) {
                text += QStringLiteral(" | last run: ") + shown(task, "lastExecutionResult");
                if (task.contains("lastExecutionError") && task["lastExecutionError"].is_string())
                    text += QStringLiteral(" (") + shown(task, "lastExecutionError") + u')';
            }
            text += u'\n';
        }
        co_return ToolResult::success(text);
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("Failed to list tasks: ")
                                    + RetryUtil::errorText(std::current_exception()));
    }
}

QCoro::Task<ToolResult> ScheduleTaskTool::_delete(std::optional<QString> taskId)
{
    if (!taskId || taskId->isEmpty())
        co_return ToolResult::error(QStringLiteral("taskId is required for cancel action"));
    if (!onCancelTask)
        co_return ToolResult::error(QStringLiteral("Scheduled task service is not available"));
    try {
        const bool deleted = co_await onCancelTask(*taskId);
        if (deleted)
            co_return ToolResult::success(QStringLiteral("Task ") + *taskId + QStringLiteral(" has been deleted."));
        co_return ToolResult::error(QStringLiteral("Task ") + *taskId + QStringLiteral(" not found."));
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("Failed to delete task: ")
                                    + RetryUtil::errorText(std::current_exception()));
    }
}

} // namespace agent
