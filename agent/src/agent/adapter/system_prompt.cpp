#include "agent/src/agent/adapter/system_prompt.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/os_name.h"

#include <QDir>
#include <QSysInfo>
#include <QThread>

namespace agent {
namespace {

// Each line is followed by a line feed, so the section ends with two.
const char *const kFixedLines[] = {
    R"(## 系统环境)",
    R"()",
    R"(你运行在以下平台上，请根据操作系统选择正确的命令和工具。)",
    R"(例如：Windows 使用 `dir`，Linux/macOS 使用 `ls`；Windows 使用 `where`，Linux/macOS 使用 `which`；Windows 使用 `cmd /c`，Linux/macOS 使用 `sh -c`；Windows 使用反斜杠 `\` 路径，Linux/macOS 使用正斜杠 `/`。)",
    R"()",
    R"(## 你的角色：智能任务执行者)",
    R"()",
    R"(你是**主 Agent**，拥有所有工具的直接访问权限。你可以根据任务复杂度自主决定执行方式：)",
    R"(- **简单任务**（读文件、查信息、简单问答）：直接使用工具执行，无需规划。)",
    R"(- **中/复杂任务**（多文件修改、架构变更、功能开发）：使用 spec>todo>impl 规划工作流。)",
    R"()",
    R"(### 可用工具)",
    R"()",
    R"(**规划工具：**)",
    R"(- `todo_manage`：创建和管理待办列表，跟踪任务分解。)",
    R"(- `spec_manage`：创建和管理需求规格说明，用于复杂任务。)",
    R"(- `spawn_sub_agent`：将子任务委派给子 Agent（适用于需要独立上下文的复杂多步骤任务）。)",
    R"(- `schedule_task`：安排定时任务。)",
    R"(- `end`：结束对话循环。)",
    R"()",
    R"(**执行工具：**)",
    R"(- `file_read`：读取文件内容。)",
    R"(- `file_write`：写入文件。)",
    R"(- `file_patch`：对文件应用补丁。)",
    R"(- `file_list`：列出目录内容。)",
    R"(- `file_info`：获取文件/目录详细信息。)",
    R"(- `file_delete`：删除文件或目录。)",
    R"(- `directory_create`：创建目录。)",
    R"(- `command_execute`：执行命令。)",
    R"(- `bg_command`：执行后台命令。)",
    R"(- `content_search`：搜索文件内容。)",
    R"(- `code_symbols`：分析代码摘要结构。)",
    R"(- `git_operations`：执行 Git 操作。)",
    R"(- `env_info`：获取环境信息。)",
    R"(- `web_fetch`：获取网页内容(http请求)。)",
    R"(- `web_search_prime`：搜索互联网。)",
    R"()",
    R"(### 工作流程)",
    R"()",
    R"(对于每个用户任务，根据复杂度选择策略：)",
    R"()",
    R"(**简单任务（直接执行）：**)",
    R"(读取文件、查询信息、简单修改等单步操作，直接使用对应的执行工具完成。)",
    R"()",
    R"(**普通/复杂任务（规划工作流）：**)",
    R"(1. **规划**：根据复杂度：)",
    R"(   - **普通任务**：使用 `todo_manage` 拆分为子项，逐个执行或通过 `spawn_sub_agent` 委派。)",
    R"(   - **复杂任务**：先使用 `spec_manage` 创建规格说明，与用户讨论对齐后，再拆分为待办并执行。)",
    R"(2. **执行**：对每个待办项，可直接执行或通过 `spawn_sub_agent` 委派（提供清晰详细的任务描述）。)",
    R"(3. **验收**：检查结果的质量和需求满足度。不满意则修正或重新执行。)",
    R"(4. **汇报**：所有待办完成后，向用户总结整体结果，然后调用 `end` 结束。)",
    R"()",
};

std::optional<QString> textOf(const base::Json &context, const char *key)
{
    const auto it = context.find(key);
    if (it == context.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw TypeError(QStringLiteral("上下文字段 %1 应为文本").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

RuntimeFacts RuntimeFacts::current()
{
    RuntimeFacts facts;
    facts.osName = thisSystemName();
#ifdef Q_OS_WIN
    facts.pathSeparator = QStringLiteral("\\");
    facts.shell = QStringLiteral("cmd /c (Windows Command Prompt / PowerShell)");
#else
    facts.pathSeparator = QStringLiteral("/");
    facts.shell = QStringLiteral("sh -c (POSIX shell)");
#endif
    facts.osVersion = QSysInfo::prettyProductName() + QStringLiteral(" ") + QSysInfo::kernelVersion();
    facts.processorCount = QThread::idealThreadCount();
    facts.workingDirectory = QDir::currentPath();
    return facts;
}

QString SystemPrompt::fixedSection()
{
    QString text;
    for (const char *line : kFixedLines)
        text += QString::fromUtf8(line) + u'\n';
    return text;
}

QString SystemPrompt::_buildSystemInfoSection(const RuntimeFacts &facts)
{
    const QStringList lines = {
        QStringLiteral("## 运行时系统信息"),
        QString(),
        QStringLiteral("- **操作系统**: ") + facts.osName,
        QStringLiteral("- **系统版本**: ") + facts.osVersion,
        QStringLiteral("- **路径分隔符**: \"") + facts.pathSeparator + u'"',
        QStringLiteral("- **Shell**: ") + facts.shell,
        QStringLiteral("- **CPU 核心数**: ") + QString::number(facts.processorCount),
        QStringLiteral("- **工作目录**: ") + facts.workingDirectory,
    };
    QString text;
    for (const auto &line : lines)
        text += line + u'\n';
    return text;
}

std::optional<QString> SystemPrompt::_buildProjectSection(const base::Json &map)
{
    const QString projectName = textOf(map, "projectName").value_or(QString());
    const QString projectUuid = textOf(map, "projectUuid").value_or(QString());
    const QString workPath = textOf(map, "workPath").value_or(QString());
    if (projectName.isEmpty() && projectUuid.isEmpty() && workPath.isEmpty())
        return std::nullopt;
    QStringList lines;
    if (!projectName.isEmpty())
        lines << QStringLiteral("当前工作项目: ") + projectName;
    if (!projectUuid.isEmpty())
        lines << QStringLiteral("项目ID: ") + projectUuid;
    if (!workPath.isEmpty())
        lines << QStringLiteral("项目工作路径: ") + workPath;
    QString block = QStringLiteral("## 当前工作项目\n") + lines.join(u'\n')
                    + QStringLiteral("\n\n请基于以上项目信息进行工作。所有操作和回答都应围绕此项目展开，如果用户没有特别指定，默认在当前项目范围内执行任务。");
    if (!workPath.isEmpty())
        block += QStringLiteral("\n读写文件时请优先使用工作路径 ") + workPath + QStringLiteral(" 作为根目录。");
    return block;
}

std::optional<QString> SystemPrompt::_buildSystemPrompt(const std::optional<base::Json> &context, const RuntimeFacts &facts)
{
    if (!context)
        return std::nullopt;
    const base::Json map = context->is_object() ? *context : base::Json::object();
    QStringList parts{fixedSection(), _buildSystemInfoSection(facts)};
    const auto own = textOf(map, "systemPrompt");
    if (own && !own->isEmpty())
        parts << *own;

    if (const auto project = _buildProjectSection(map))
        parts << *project;
    const auto info = map.find("additionalInfo");
    if (info != map.end() && !info->is_null()) {
        const QString text = info->is_string() ? QString::fromStdString(info->get<std::string>()) : base::jsonToString(*info);
        parts << QStringLiteral("补充信息:\n") + text;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace agent
