#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"

#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/service/sub_agent_executor.h"
#include "agent/src/utils/logger.h"

namespace agent {
namespace {


const Logger &log()
{
    static const Logger logger(QStringLiteral("SpawnSubAgentTool"));
    return logger;
}

std::optional<QStringList> textList(const base::Json &arguments, const char *key)
{
    const auto it = arguments.find(key);
    if (it == arguments.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        throw TypeError(QStringLiteral("%1: expected a list").arg(QLatin1String(key)));
    QStringList out;
    for (const auto &item : *it)
        out << (item.is_string() ? QString::fromStdString(item.get<std::string>()) : base::jsonToString(item));
    return out;
}

// What the parent gets of a sub-agent's own words: its summary is meant to be
// short, and a sub-agent that copies a huge output into it is cut here, its
// closing line about time and tools kept.
constexpr qsizetype kSummaryMaxChars = kToolReadMaxBytes;

QString boundedSummary(const QString &summary)
{
    if (summary.size() <= kSummaryMaxChars)
        return summary;
    const QString kept = leadingChars(summary, kSummaryMaxChars);
    return kept
           + QStringLiteral("\n\n[子 Agent 的结果过长，已截断: 共 %1 个字符，只保留了前 %2 个]")
                 .arg(summary.size())
                 .arg(kept.size());
}

QString bracketed(const QStringList &names)
{
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

} // namespace

const QStringList SpawnSubAgentTool::kExcludedTools{QStringLiteral("spawn_sub_agent"), QStringLiteral("todo_manage"),
                                                    QStringLiteral("spec_manage"), QStringLiteral("schedule_task")};

const QStringList SpawnSubAgentTool::kDefaultTools{
    QStringLiteral("end"),          QStringLiteral("file_read"),       QStringLiteral("file_write"),
    QStringLiteral("file_list"),    QStringLiteral("content_search"),  QStringLiteral("file_info"),
    QStringLiteral("file_copy"),    QStringLiteral("file_delete"),     QStringLiteral("file_patch"),
    QStringLiteral("directory_create"), QStringLiteral("command_execute"), QStringLiteral("bg_command"),
    QStringLiteral("git_operations"), QStringLiteral("code_symbols"),  QStringLiteral("env_info"),
    QStringLiteral("web_fetch"),    QStringLiteral("web_search_prime")};

QString SpawnSubAgentTool::description() const
{
    return QStringLiteral(
        "创建子 Agent 自主执行任务。子 Agent 在独立上下文中运行，拥有所有文件操作、命令执行、搜索等执行工具，返回结构化的工作摘要。\n"
        "\n"
        "适用于复杂的多步骤任务需要独立上下文执行，或需要隔离执行环境的场景。\n"
        "子 Agent 可以：\n"
        "- 读取、写入、补丁和删除文件\n"
        "- 执行命令和管理后台进程\n"
        "- 搜索文件、内容和代码符号\n"
        "- 执行 Git 操作\n"
        "- 获取网页内容和搜索互联网\n"
        "\n"
        "子 Agent 不能递归创建子 Agent，也不能管理待办/规格/定时任务（由主 Agent 负责）。");
}

base::Json SpawnSubAgentTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["task"] = {{"type", "string"}, {"description", "子任务的清晰详细描述，包含所有必要的上下文和预期输出格式。"}};
    properties["system_prompt"] = {{"type", "string"},
                                   {"description", "子 Agent 的自定义系统提示词。如未提供，使用聚焦于任务完成和结果摘要的默认提示词。"}};
    properties["tools"] = {{"type", "array"},
                           {"items", {{"type", "string"}}},
                           {"description", "子 Agent 可使用的工具名称列表。默认包含除 todo_manage、spec_manage、schedule_task、spawn_sub_agent "
                                           "外的所有工具。子 Agent 不能使用 \"spawn_sub_agent\"（防止递归），也不能使用 "
                                           "\"todo_manage\"/\"spec_manage\"/\"schedule_task\"（由主 Agent 管理）。"}};
    properties["max_turns"] = {{"type", "integer"}, {"description", "子 Agent 的最大工具调用轮次。默认：100。"}};
    properties["context_files"] = {{"type", "array"},
                                   {"items", {{"type", "string"}}},
                                   {"description", "任务执行前预加载到子 Agent 上下文的文件路径列表。用于向子 Agent 提供相关代码或文档。"}};
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"task"})}};
}

void SpawnSubAgentTool::cancel()
{
    if (executor)
        executor->cancel();
}

QCoro::Task<tool::ToolResult> SpawnSubAgentTool::execute(base::Json arguments)
{
    const auto task = map_read::optText(arguments, "task");
    if (!task || task->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("task is required"));
    if (!executor) {
        const QStringList lines{
            QStringLiteral("Sub-agent executor is not available. Injection diagnostics:"),
            QStringLiteral("- executor: null (expected: SubAgentExecutor from AgentFactoryImpl)"),
            QStringLiteral("- employeeId: ") + employeeId.value_or(QStringLiteral("null")),
            QStringLiteral("- getAvailableTools: ") + (getAvailableTools ? QStringLiteral("injected") : QStringLiteral("null")),
            QStringLiteral("- readFileContent: ") + (readFileContent ? QStringLiteral("injected") : QStringLiteral("null")),
            QString(),
            QStringLiteral("Possible causes:"),
            QStringLiteral("1. Agent created without going through AgentFactoryImpl"),
            QStringLiteral("2. _injectSpawnSubAgentCallbacks failed silently (check logs)"),
            QStringLiteral("3. The agent was not fully initialized before tool use"),
        };
        const QString text = lines.join(u'\n').trimmed();
        log().error(text);
        co_return tool::ToolResult::error(text);
    }
    if (!employeeId)
        co_return tool::ToolResult::error(QStringLiteral("employeeId is not configured"));

    const auto systemPrompt = map_read::optText(arguments, "system_prompt");
    const auto toolNames = textList(arguments, "tools");
    const qint64 maxTurns = map_read::optInt(arguments, "max_turns").value_or(100);
    const auto contextFiles = textList(arguments, "context_files");

    QStringList requested;
    for (const QString &n : toolNames.value_or(kDefaultTools)) {
        if (!kExcludedTools.contains(n))
            requested << n;
    }
    const QList<std::shared_ptr<AgentTool>> available = getAvailableTools ? getAvailableTools() : QList<std::shared_ptr<AgentTool>>{};
    QHash<QString, std::shared_ptr<AgentTool>> byName;
    QStringList availableNames;
    for (const auto &t : available) {
        byName.insert(t->name(), t);
        availableNames << t->name();
    }
    QList<std::shared_ptr<AgentTool>> selected;
    QStringList selectedNames;
    for (const QString &n : requested) {
        const auto it = byName.find(n);
        if (it == byName.end()) {
            log().debug(QStringLiteral("Requested tool \"") + n + QStringLiteral("\" not found, skipping"));
            continue;
        }
        selected << *it;
        selectedNames << n;
    }
    if (selected.isEmpty()) {
        co_return tool::ToolResult::error(QStringLiteral("No valid tools available for the sub-agent. Requested: ") + bracketed(requested)
                                    + QStringLiteral(", Available: ") + bracketed(availableNames));
    }
    log().info(QStringLiteral("Spawning sub-agent: tools=%1, maxTurns=%2, contextFiles=%3")
                   .arg(bracketed(selectedNames))
                   .arg(maxTurns)
                   .arg(contextFiles ? contextFiles->size() : 0));

    const SubAgentResult result = co_await executor->execute(*employeeId, *task, systemPrompt, selected, contextFiles);
    if (result.success) {
        QString tools;
        if (result.toolCalls.isEmpty()) {
            tools = QStringLiteral("No tools were called.");
        } else {
            QStringList parts;
            for (const auto &[name, count] : result.toolCalls)
                parts << name + QStringLiteral(": %1 calls").arg(count);
            tools = parts.join(QStringLiteral(", "));
        }
        co_return tool::ToolResult::success(
            QStringLiteral("## Sub-agent Result\n\n") + boundedSummary(result.summary)
            + QStringLiteral("\n\n---\nExecution time: %1s | Tools used: ").arg(result.durationMs / 1000) + tools);
    }
    // A run that wrote nothing fails without an error of its own.
    const QString why = result.error.value_or(QStringLiteral("the sub-agent finished without writing any text"));
    co_return tool::ToolResult::error(
        QStringLiteral("Sub-agent execution failed: ") + why + QStringLiteral("\n\nPartial output: ")
        + (result.summary.isEmpty() ? QStringLiteral("(none)") : boundedSummary(result.summary)));
}

} // namespace agent
