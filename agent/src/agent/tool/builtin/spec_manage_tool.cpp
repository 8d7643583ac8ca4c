#include "agent/src/agent/tool/builtin/spec_manage_tool.h"

#include "agent/src/agent/tool/builtin/string_schema.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/record_id.h"

#include "base/clock.h"
#include "base/text_bound.h"

namespace agent {
namespace {

using tool::ToolResult;

} // namespace

QString SpecManageTool::description() const
{
    return QStringLiteral("管理持久化的规格说明文档，类似笔记的规格书。数据跨 Agent 重启持久保存。\n"
                          "\n"
                          "操作：\n"
                          "- \"add\"：创建新规格项（需要 title；可选：content、priority、tags）\n"
                          "- \"list\"：按范围查看项目（active/completed/all）\n"
                          "- \"update\"：修改项目状态、标题或内容\n"
                          "- \"remove\"：删除指定项目\n"
                          "- \"clear\"：清除所有已完成项\n"
                          "\n"
                          "规格说明持久化在数据库中。");
}

base::Json SpecManageTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["action"] = stringProperty("要对规格列表执行的操作。", {"add", "list", "update", "remove", "clear"});
    properties["title"] = stringProperty("规格项标题。\"add\" 时必需，\"update\" 时可选用于修改标题。");
    properties["content"] = stringProperty("规格项内容/描述。\"add\" 和 \"update\" 时可选。");
    properties["id"] = stringProperty("规格项 ID。\"update\" 和 \"remove\" 时必需。");
    properties["status"] = stringProperty("项目的新状态。用于 \"update\" 操作。",
                                          {"draft", "pending", "in_progress", "completed"});
    properties["priority"] = stringProperty("\"add\" 操作的优先级。默认：\"medium\"。", {"low", "medium", "high"});
    properties["tags"] = stringProperty("\"add\" 操作的标签，逗号分隔。");
    properties["scope"] = stringProperty("列表显示范围。默认：\"active\"。", {"active", "completed", "all"});
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"action"})}};
}

void SpecManageTool::_emit(base::Json data) const
{
    if (emitEvent)
        emitEvent(QStringLiteral("specChanged"), std::move(data));
}

QCoro::Task<ToolResult> SpecManageTool::execute(base::Json arguments)
{
    using map_read::optText;
    // A spec is stored as a note of the employee's: it takes no more than the
    // app's note and document writers do.
    if (const qint64 size = qint64(arguments.dump().size()); size > base::kDefaultTextBoundBytes)
        co_return ToolResult::error(QStringLiteral("Arguments too large: %1 bytes, the limit is %2 bytes")
                                        .arg(size)
                                        .arg(base::kDefaultTextBoundBytes));
    const auto action = optText(arguments, "action");
    const auto title = optText(arguments, "title");
    const auto content = optText(arguments, "content");
    const auto id = optText(arguments, "id");
    const auto status = optText(arguments, "status");
    const auto priority = optText(arguments, "priority");
    const auto tags = optText(arguments, "tags");
    const auto scope = optText(arguments, "scope");

    if (!isFilled(action))
        co_return ToolResult::error(QStringLiteral("action is required"));
    if (!employeeId)
        co_return ToolResult::error(QStringLiteral("Spec tool not initialized"));
    const QString &a = *action;

    if (a == QLatin1String("add")) {
        if (!isFilled(title))
            co_return ToolResult::error(QStringLiteral("title is required for add action"));
        SpecItemEntity item;
        // The id carries a random part: two adds in one millisecond would otherwise replace each other.
        item.id = makeRecordId(QStringLiteral("spec"));
        item.employeeId = *employeeId;
        item.title = *title;
        item.content = content.value_or(QString());
        item.priority = priority.value_or(QStringLiteral("medium"));
        item.tags = tags.value_or(QString());
        item.createTime = item.updateTime = base::Clock::current().nowMs();
        if (saveSpec)
            co_await saveSpec(item);
        _emit({{"action", "added"}, {"specId", item.id.toStdString()}, {"title", title->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Spec added: [") + item.id + QStringLiteral("] ") + *title);
    }
    if (a == QLatin1String("list"))
        co_return co_await _list(scope);
    if (a == QLatin1String("update")) {
        if (!isFilled(id))
            co_return ToolResult::error(QStringLiteral("id is required for update action"));
        if (!status && !isFilled(title) && !isFilled(content))
            co_return ToolResult::error(
                QStringLiteral("At least one of status, title, or content is required for update action"));
        base::Json data{{"action", "updated"}, {"specId", id->toStdString()}};
        if (status) {
            static const QStringList valid{QStringLiteral("draft"), QStringLiteral("pending"),
                                           QStringLiteral("in_progress"), QStringLiteral("completed")};
            if (!valid.contains(*status)) {
                co_return ToolResult::error(QStringLiteral("Invalid status: ") + *status
                                            + QStringLiteral(". Use draft, pending, in_progress, or completed."));
            }
            if (updateSpecStatus)
                co_await updateSpecStatus(*id, *status);
            data["status"] = status->toStdString();
        }
        if ((isFilled(title) || isFilled(content)) && updateSpecContent)
            co_await updateSpecContent(*id, title, content);
        _emit(std::move(data));
        QString text = QStringLiteral("Spec updated: [") + *id + u']';
        if (status)
            text += QStringLiteral(" status=") + *status;
        if (title)
            text += QStringLiteral(" title=") + *title;
        if (content)
            text += QStringLiteral(" content updated");
        co_return ToolResult::success(text);
    }
    if (a == QLatin1String("remove")) {
        if (!isFilled(id))
            co_return ToolResult::error(QStringLiteral("id is required for remove action"));
        if (deleteSpec)
            co_await deleteSpec(*id);
        _emit({{"action", "removed"}, {"specId", id->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Spec removed: [") + *id + u']');
    }
    if (a == QLatin1String("clear")) {
        if (!clearCompletedSpecs)
            co_return ToolResult::error(QStringLiteral("Spec operations not available"));
        co_await clearCompletedSpecs(*employeeId);
        _emit({{"action", "cleared"}});
        co_return ToolResult::success(QStringLiteral("All completed spec items cleared."));
    }
    co_return ToolResult::error(QStringLiteral("Unknown action: ") + a
                                + QStringLiteral(". Use add, list, update, remove, or clear."));
}

QCoro::Task<ToolResult> SpecManageTool::_list(std::optional<QString> scopeArg)
{
    if (!getActiveSpecs)
        co_return ToolResult::error(QStringLiteral("Spec list is not available"));
    const QString scope = scopeArg.value_or(QStringLiteral("active"));
    Specs active;
    Specs completed;
    if (scope == QLatin1String("active") || scope == QLatin1String("all"))
        active = co_await getActiveSpecs(*employeeId);
    if ((scope == QLatin1String("completed") || scope == QLatin1String("all")) && getCompletedSpecs)
        completed = co_await getCompletedSpecs(*employeeId, 50);
    if (active.isEmpty() && completed.isEmpty())
        co_return ToolResult::success(QStringLiteral("Spec list is empty."));

    QString text;
    auto line = [&text](const QString &l) { text += l + u'\n'; };
    line(QStringLiteral("## Spec List (%1 items)").arg(active.size() + completed.size()));
    const std::pair<const char *, const char *> groups[] = {
        {"in_progress", "### In Progress"}, {"pending", "### Pending"}, {"draft", "### Draft"}};
    for (const auto &[status, heading] : groups) {
        Specs members;
        for (const auto &item : active) {
            if (item.status == QLatin1String(status))
                members << item;
        }
        if (members.isEmpty())
            continue;
        line(QString());
        line(QString::fromLatin1(heading));
        for (const auto &item : members) {
            QString l = QStringLiteral("  - [") + item.id + QStringLiteral("] ") + item.title;
            if (item.priority != QLatin1String("medium"))
                l += QStringLiteral(" [") + item.priority + u']';
            line(l);
        }
    }
    if (!completed.isEmpty()) {
        line(QString());
        line(QStringLiteral("### Completed (%1)").arg(completed.size()));
        for (const auto &item : completed)
            line(QStringLiteral("  - [") + item.id + QStringLiteral("] ") + item.title);
    }
    co_return ToolResult::success(text.trimmed());
}

} // namespace agent
