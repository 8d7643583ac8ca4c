/*
 * Answers three actions over project records with Markdown text for the model. The data comes from
 * callbacks that the owner sets on the tool; execute checks the arguments, awaits the matching
 * callback and formats what it returns. The list and search actions share one formatter, while
 * detail writes its own longer form. Records are loose JSON maps, so fields are read through
 * helpers that tolerate missing or mistyped values.
 */
#include "agent/src/agent/tool/builtin/project_list_tool.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/clock.h"

#include <QDateTime>

namespace agent {
namespace {

using tool::ToolResult;

// A missing key and a value that is not a string both give an empty text, which callers use to
// leave the field's line out.
QString textOf(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

// Unlike textOf, this keeps absence apart from a real value, so a timestamp of 0 is still shown.
std::optional<qint64> intOf(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// The placeholder stands in only for a missing or null title; an empty string is kept as it is,
// and a title of another type comes out empty.
QString titleOf(const base::Json &project)
{
    const QString title = textOf(project, "title");
    const auto it = project.find("title");
    return it == project.end() || it->is_null() ? QStringLiteral("未命名") : title;
}

} // namespace

QString ProjectListTool::description() const
{
    return QStringLiteral(
        "查询本设备上的项目列表。支持三种操作：\n"
        "\n"
        "- \"list\"：列出所有可用项目，返回项目名称、路径、描述等简要信息。\n"
        "- \"search\"：按关键词搜索项目（匹配名称或描述）。\n"
        "- \"detail\"：获取指定项目的详细信息（包含 Git URL、创建时间等）。\n"
        "\n"
        "用于多项目协作场景，了解可用的项目及其工作路径。");
}

base::Json ProjectListTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["action"] = {{"type", "string"},
                            {"description", "操作类型：\"list\" 列出所有项目；\"search\" 按关键词搜索；\"detail\" 获取单个项目详情。"},
                            {"enum", base::Json::array({"list", "search", "detail"})}};
    properties["keyword"] = {{"type", "string"},
                             {"description", "搜索关键词（action 为 \"search\" 时使用），匹配项目名称或描述。"}};
    properties["project_uuid"] = {{"type", "string"},
                                  {"description", "项目UUID（action 为 \"detail\" 时使用），获取指定项目的详细信息。"}};
    // Only action is required here, because keyword and project_uuid each matter to a single
    // action; execute checks them there.
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"action"})}};
}

QString ProjectListTool::_formatTimestamp(qint64 ms)
{
    // The zone comes from the process clock, so the same instant reads differently per zone: 0
    // gives 1970-01-01 00:00 in UTC and 1970-01-01 08:00 at UTC+8. Seconds are dropped.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, base::Clock::current().zone());
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// Without the callback there is no current project, and the listings simply carry no mark.
std::optional<QString> ProjectListTool::_currentUuid() const
{
    return getCurrentProjectUuid ? getCurrentProjectUuid() : std::nullopt;
}

// Numbers entries from 1 in the order given. The UUID line is written even when empty, since the
// detail action is addressed by UUID; path and description lines appear only when they have text.
QString ProjectListTool::_projectLines(const QList<base::Json> &projects) const
{
    const auto current = _currentUuid();
    QString text;
    for (int i = 0; i < projects.size(); ++i) {
        const base::Json &p = projects[i];
        const QString uuid = textOf(p, "uuid");
        text += QStringLiteral("%1. **").arg(i + 1) + titleOf(p) + QStringLiteral("**");
        if (current && uuid == *current)
            text += QStringLiteral(" ← 当前项目");
        text += u'\n';
        text += QStringLiteral("   - UUID: ") + uuid + u'\n';
        if (const QString path = textOf(p, "workPath"); !path.isEmpty())
            text += QStringLiteral("   - 路径: ") + path + u'\n';
        if (const QString description = textOf(p, "description"); !description.isEmpty())
            text += QStringLiteral("   - 描述: ") + description + u'\n';
    }
    return text;
}

QCoro::Task<ToolResult> ProjectListTool::execute(base::Json arguments)
{
    const auto action = map_read::optText(arguments, "action");
    const auto keyword = map_read::optText(arguments, "keyword");
    const auto uuid = map_read::optText(arguments, "project_uuid");
    // Checked before any callback is looked at, so a bad call gets the argument error even on a
    // tool that is not set up.
    if (!action || action->isEmpty())
        co_return ToolResult::error(QStringLiteral("action is required"));

    if (*action == QLatin1String("list")) {
        if (!listProjects)
            co_return ToolResult::error(QStringLiteral("项目列表功能未初始化"));
        const QList<base::Json> projects = co_await listProjects();
        // No projects is a valid answer, not a failure, so it is returned as a success.
        if (projects.isEmpty())
            co_return ToolResult::success(QStringLiteral("当前设备没有可用项目。"));
        // The count is filled into the heading before the project lines are appended, so a "%1"
        // inside a title or path is left alone.
        const QString text = QStringLiteral("## 项目列表（共 %1 个）\n\n").arg(projects.size()) + _projectLines(projects);
        co_return ToolResult::success(text.trimmed());
    }
    if (*action == QLatin1String("search")) {
        if (!keyword || keyword->isEmpty())
            co_return ToolResult::error(QStringLiteral("search 操作需要提供 keyword 参数。"));
        if (!searchProjects)
            co_return ToolResult::error(QStringLiteral("项目搜索功能未初始化"));
        const QList<base::Json> projects = co_await searchProjects(*keyword);
        if (projects.isEmpty())
            co_return ToolResult::success(QStringLiteral("未找到匹配 \"") + *keyword + QStringLiteral("\" 的项目。"));
        // Here arg applies only to the last literal, because the member call binds tighter than +.
        // A keyword that contains "%1" is therefore shown unchanged, and the count lands in the
        // heading's own place.
        const QString text = QStringLiteral("## 搜索结果：\"") + *keyword
                             + QStringLiteral("\"（共 %1 个）\n\n").arg(projects.size()) + _projectLines(projects);
        co_return ToolResult::success(text.trimmed());
    }
    if (*action == QLatin1String("detail")) {
        if (!uuid || uuid->isEmpty())
            co_return ToolResult::error(QStringLiteral("detail 操作需要提供 project_uuid 参数。"));
        if (!getProject)
            co_return ToolResult::error(QStringLiteral("项目详情功能未初始化"));
        const std::optional<base::Json> project = co_await getProject(*uuid);
        // Unlike an empty list or search, an unknown UUID is an error, since the caller named one
        // particular project.
        if (!project)
            co_return ToolResult::error(QStringLiteral("未找到项目: ") + *uuid);
        const auto current = _currentUuid();
        QString text = QStringLiteral("## 项目详情\n\n- 名称: ") + titleOf(*project);
        // Compares the UUID that was asked for, not the one in the record, so the mark does not
        // depend on the record carrying its uuid field.
        if (current && *uuid == *current)
            text += QStringLiteral("（当前项目）");
        text += u'\n';
        text += QStringLiteral("- UUID: ") + textOf(*project, "uuid") + u'\n';
        if (const QString v = textOf(*project, "description"); !v.isEmpty())
            text += QStringLiteral("- 描述: ") + v + u'\n';
        if (const QString v = textOf(*project, "workPath"); !v.isEmpty())
            text += QStringLiteral("- 工作路径: ") + v + u'\n';
        if (const QString v = textOf(*project, "gitUrl"); !v.isEmpty())
            text += QStringLiteral("- Git URL: ") + v + u'\n';
        if (const auto t = intOf(*project, "createTime"))
            text += QStringLiteral("- 创建时间: ") + _formatTimestamp(*t) + u'\n';
        if (const auto t = intOf(*project, "updateTime"))
            text += QStringLiteral("- 更新时间: ") + _formatTimestamp(*t) + u'\n';
        // Each line ends with a newline; trimming removes the last one.
        co_return ToolResult::success(text.trimmed());
    }
    co_return ToolResult::error(QStringLiteral("Unknown action: ") + *action
                                + QStringLiteral(". Use \"list\", \"search\", or \"detail\"."));
}

} // namespace agent
