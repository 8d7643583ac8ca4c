/*
 * Gives the model a to-do list through one tool whose action argument picks the operation. execute
 * reads the arguments, checks those the action needs, refuses ids that fail the ownership check,
 * awaits the bound callback, then emits an event and returns a text for the model. Storage is
 * reached only through the callbacks, and employeeId must be set before a call. Listing is split
 * off into _list, which renders topics and items as Markdown with their ids, the same ids that
 * later calls have to pass back.
 */
#include "agent/src/agent/tool/builtin/todo_manage_tool.h"

#include "agent/src/agent/tool/builtin/string_schema.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/clock.h"

#include <QUuid>

namespace agent {
namespace {

using tool::ToolResult;

// The prefix tells topic ids from item ids at sight, and the not-found texts quote it to the
// model, so a changed prefix has to be changed there too. The rest is a random UUID, which needs
// no look at the stored ids.
QString newId(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// This text is what tells the model which arguments go with which action. The action names and
// scopes in it have to stay in step with the schema below and with the branches of execute and
// _list.
QString TodoManageTool::description() const
{
    return QStringLiteral(
        "管理持久化的待办任务列表。数据跨 Agent 重启持久保存。\n"
        "\n"
        "待办任务由主题和任务子项组成：\n"
        "- 主题（Topic）：一个待办任务的主题/标题\n"
        "- 任务子项（TaskItem）：主题下的具体执行项，包含标题和内容（markdown）\n"
        "\n"
        "操作：\n"
        "- \"add\"：创建新待办主题（需要 title）\n"
        "- \"add_task\"：向主题添加任务子项（需要 topic_id 和 title）\n"
        "- \"list\"：按范围查看主题（current/pending/all）\n"
        "- \"update\"：修改主题标题或描述\n"
        "- \"update_task\"：修改任务子项（状态、标题、内容）\n"
        "- \"remove\"：删除主题（及其所有子项）\n"
        "- \"remove_task\"：删除任务子项\n"
        "- \"clear\"：清除所有已完成主题\n"
        "\n"
        "scope 说明：\n"
        "- \"current\"：当前正在进行的待办（有子项处于进行中状态）\n"
        "- \"pending\"：所有未完成的待办\n"
        "- \"all\"：全部待办（含已完成）\n"
        "\n"
        "待办列表持久化在数据库中。");
}

base::Json TodoManageTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    // The same eight names are compared in execute and listed in its unknown-action error; a new
    // action needs all three places.
    properties["action"] = stringProperty("要对待办列表执行的操作。",
                                {"add", "add_task", "list", "update", "update_task", "remove", "remove_task", "clear"});
    properties["title"] = stringProperty("主题标题。\"add\" 时必需。");
    properties["content"] = stringProperty("主题描述。\"add\" 时可选。");
    properties["id"] = stringProperty("主题 ID。\"update\"、\"remove\" 时必需。");
    properties["scope"] = stringProperty("列表显示范围。默认：\"current\"。", {"current", "pending", "all"});
    properties["topic_id"] = stringProperty("主题 ID。\"add_task\" 时必需。");
    properties["task_id"] = stringProperty("任务子项 ID。\"update_task\"、\"remove_task\" 时必需。");
    properties["task_title"] = stringProperty("任务子项标题。\"add_task\" 时必需。");
    properties["task_content"] = stringProperty("任务子项内容（markdown）。\"add_task\"、\"update_task\" 时可选。");
    properties["status"] = stringProperty("状态。\"update_task\" 时可选。", {"pending", "in_progress", "completed"});
    // Only action is required for every call. What else is needed depends on the action, so
    // execute checks it and answers with an error naming the argument.
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"action"})}};
}

// The text tells the model how to recover, by copying an id from the list action. Its closing
// promise holds because callers run the ownership check before their first write; keep that order
// in new branches.
QString TodoManageTool::topicNotFound(const QString &id)
{
    return QStringLiteral("Todo topic not found: ") + id
           + QStringLiteral(". Use a topic id exactly as the list action shows it (topic ids start with \"topic_\"); "
                            "nothing was changed.");
}

QString TodoManageTool::taskNotFound(const QString &id)
{
    return QStringLiteral("Task not found: ") + id
           + QStringLiteral(". Use a task id exactly as the list action shows it (task ids start with \"task_\"); "
                            "nothing was changed.");
}

// True when the topic exists, is not deleted and belongs to the current employee; the three
// failures look alike to the caller. Without a findTopic callback there is nothing to compare with
// and the id passes. employeeId is dereferenced unchecked, so call this only after execute has
// tested it. The id is taken by value so that it lives in the coroutine across the await.
QCoro::Task<bool> TodoManageTool::_ownsTopic(QString topicId) const
{
    if (!findTopic)
        co_return true;
    const std::optional<TodoTopicEntity> topic = co_await findTopic(topicId);
    co_return topic && topic->deleted == 0 && topic->employeeId == *employeeId;
}

// The same rule as _ownsTopic, for an item: its own employeeId is compared, and the topic it
// belongs to is not looked up.
QCoro::Task<bool> TodoManageTool::_ownsTaskItem(QString taskId) const
{
    if (!findTaskItem)
        co_return true;
    const std::optional<TodoTaskItemEntity> item = co_await findTaskItem(taskId);
    co_return item && item->deleted == 0 && item->employeeId == *employeeId;
}

// Events are optional: with no emitEvent bound, data is dropped and the action goes on.
void TodoManageTool::_emit(const char *kind, base::Json data) const
{
    if (emitEvent)
        emitEvent(QString::fromLatin1(kind), std::move(data));
}

QCoro::Task<ToolResult> TodoManageTool::execute(base::Json arguments)
{
    using map_read::optText;
    // Every argument is read up front as an optional, so each branch can tell one that was left
    // out from one that was given.
    const auto action = optText(arguments, "action");
    const auto title = optText(arguments, "title");
    const auto content = optText(arguments, "content");
    const auto id = optText(arguments, "id");
    const auto scope = optText(arguments, "scope");
    const auto topicId = optText(arguments, "topic_id");
    const auto taskId = optText(arguments, "task_id");
    const auto taskTitle = optText(arguments, "task_title");
    const auto taskContent = optText(arguments, "task_content");
    const auto status = optText(arguments, "status");

    if (!isFilled(action))
        co_return ToolResult::error(QStringLiteral("action is required"));
    // Everything below, the ownership checks and _list included, dereferences employeeId without
    // asking again.
    if (!employeeId)
        co_return ToolResult::error(QStringLiteral("Todo tool not initialized"));
    // Refers to the local optional, which lives in the coroutine frame and so stays valid across
    // each co_await.
    const QString &a = *action;
    // Read once, so a new record gets the same createTime and updateTime.
    const qint64 now = base::Clock::current().nowMs();

    if (a == QLatin1String("add")) {
        if (!isFilled(title))
            co_return ToolResult::error(QStringLiteral("title is required for add action"));
        TodoTopicEntity topic;
        topic.id = newId("topic_");
        topic.employeeId = *employeeId;
        topic.title = *title;
        // Without content the description is empty, and _list then prints no line for it.
        topic.description = content.value_or(QString());
        topic.createTime = topic.updateTime = now;
        if (saveTopic)
            co_await saveTopic(topic);
        // Emitted after the save has been awaited, so a listener hears of the topic only when the
        // callback is done with it.
        _emit("todoTopicChanged", {{"action", "added"}, {"topicId", topic.id.toStdString()}, {"title", title->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Todo topic added: [") + topic.id + QStringLiteral("] ") + *title);
    }
    if (a == QLatin1String("add_task")) {
        if (!isFilled(topicId))
            co_return ToolResult::error(QStringLiteral("topic_id is required for add_task action"));
        // An item takes its title from task_title; the title argument belongs to topics and plays
        // no part here.
        if (!isFilled(taskTitle))
            co_return ToolResult::error(QStringLiteral("task_title is required for add_task action"));
        // Checked before the item is built, so an id the model made up does not leave an item
        // hanging under no topic.
        if (!co_await _ownsTopic(*topicId))
            co_return ToolResult::error(topicNotFound(*topicId));
        TodoTaskItemEntity item;
        item.id = newId("task_");
        item.employeeId = *employeeId;
        item.topicId = *topicId;
        item.title = *taskTitle;
        item.content = taskContent.value_or(QString());
        item.createTime = item.updateTime = now;
        if (saveTaskItem)
            co_await saveTaskItem(item);
        // Has to follow the save, so that the new item is there when the topic's status is worked
        // out from its items.
        if (recalculateTopicStatus)
            co_await recalculateTopicStatus(*topicId);
        _emit("todoTaskItemChanged", {{"action", "added"},
                                      {"taskId", item.id.toStdString()},
                                      {"topicId", topicId->toStdString()},
                                      {"title", taskTitle->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Task added: [") + item.id + QStringLiteral("] ") + *taskTitle
                                      + QStringLiteral(" (topic: ") + *topicId + u')');
    }
    if (a == QLatin1String("list"))
        co_return co_await _list(scope);
    if (a == QLatin1String("update")) {
        if (!isFilled(id))
            co_return ToolResult::error(QStringLiteral("id is required for update action"));
        // The argument checks come before the ownership check, so an incomplete call costs no
        // lookup.
        if (!isFilled(title) && !isFilled(content))
            co_return ToolResult::error(QStringLiteral("At least one of title or content is required for update action"));
        if (!co_await _ownsTopic(*id))
            co_return ToolResult::error(topicNotFound(*id));
        // Both optionals are handed on as they came, so the callback can see which of the two was
        // given.
        if (updateTopicContent)
            co_await updateTopicContent(*id, title, content);
        _emit("todoTopicChanged", {{"action", "updated"}, {"topicId", id->toStdString()}});
        QString text = QStringLiteral("Todo topic updated: [") + *id + u']';
        if (title)
            text += QStringLiteral(" title=") + *title;
        if (content)
            text += QStringLiteral(" description updated");
        co_return ToolResult::success(text);
    }
    if (a == QLatin1String("update_task")) {
        if (!isFilled(taskId))
            co_return ToolResult::error(QStringLiteral("task_id is required for update_task action"));
        // status is tested only for being present here; its value is compared with the allowed
        // ones further down.
        if (!status && !isFilled(taskTitle) && !isFilled(taskContent)) {
            co_return ToolResult::error(
                QStringLiteral("At least one of status, task_title, or task_content is required for update_task action"));
        }
        if (!co_await _ownsTaskItem(*taskId))
            co_return ToolResult::error(taskNotFound(*taskId));
        // Skipped when only the status changes, so such a call does not touch the item's title or
        // content.
        if ((isFilled(taskTitle) || isFilled(taskContent)) && updateTaskItemContent)
            co_await updateTaskItemContent(*taskId, taskTitle, taskContent);
        // Built step by step, because the event carries a status only when the call set one.
        base::Json data{{"action", "updated"}, {"taskId", taskId->toStdString()}};
        if (status) {
            static const QStringList valid{QStringLiteral("pending"), QStringLiteral("in_progress"),
                                           QStringLiteral("completed")};
            // The comparison is exact and case-sensitive: "completed" passes, "Completed" and
            // "done" are refused. _list compares against the same spellings when it picks an
            // item's box.
            if (!valid.contains(*status)) {
                co_return ToolResult::error(QStringLiteral("Invalid status: ") + *status
                                            + QStringLiteral(". Use pending, in_progress, or completed."));
            }
            if (updateTaskItemStatus)
                co_await updateTaskItemStatus(*taskId, *status);
            data["status"] = status->toStdString();
        }
        _emit("todoTaskItemChanged", std::move(data));
        QString text = QStringLiteral("Task updated: [") + *taskId + u']';
        if (status)
            text += QStringLiteral(" status=") + *status;
        if (taskTitle)
            text += QStringLiteral(" title=") + *taskTitle;
        if (taskContent)
            text += QStringLiteral(" content updated");
        co_return ToolResult::success(text);
    }
    if (a == QLatin1String("remove")) {
        if (!isFilled(id))
            co_return ToolResult::error(QStringLiteral("id is required for remove action"));
        if (!co_await _ownsTopic(*id))
            co_return ToolResult::error(topicNotFound(*id));
        // One call for the whole topic: the items under it are not touched here, so removing them
        // is up to the callback.
        if (deleteTopic)
            co_await deleteTopic(*id);
        _emit("todoTopicChanged", {{"action", "removed"}, {"topicId", id->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Todo topic removed: [") + *id + u']');
    }
    if (a == QLatin1String("remove_task")) {
        if (!isFilled(taskId))
            co_return ToolResult::error(QStringLiteral("task_id is required for remove_task action"));
        if (!co_await _ownsTaskItem(*taskId))
            co_return ToolResult::error(taskNotFound(*taskId));
        if (deleteTaskItem)
            co_await deleteTaskItem(*taskId);
        // The event names only the item; a listener that needs the topic has to know it already.
        _emit("todoTaskItemChanged", {{"action", "removed"}, {"taskId", taskId->toStdString()}});
        co_return ToolResult::success(QStringLiteral("Task removed: [") + *taskId + u']');
    }
    // Takes no id and so needs no ownership check: the employee's id passed to the callback sets
    // the bounds. A missing callback is an error here, since otherwise the success text would
    // report a clearing that never ran.
    if (a == QLatin1String("clear")) {
        if (!deleteCompletedTopics)
            co_return ToolResult::error(QStringLiteral("Todo operations not available"));
        co_await deleteCompletedTopics(*employeeId);
        // No topicId goes along, because one call may remove several topics.
        _emit("todoTopicChanged", {{"action", "cleared"}});
        co_return ToolResult::success(QStringLiteral("All completed topics cleared."));
    }
    // Repeats the unknown name and lists the valid ones, so the model can correct its next call by
    // itself.
    co_return ToolResult::error(QStringLiteral("Unknown action: ") + a
                                + QStringLiteral(". Use add, add_task, list, update, update_task, remove, remove_task, or clear."));
}

// Loads the topics of the scope, then renders them: topics holds the ones shown in full, completed
// the ones shown as a short list at the end.
QCoro::Task<ToolResult> TodoManageTool::_list(std::optional<QString> scopeArg)
{
    // Stands for the whole set of list callbacks: without it no scope is served, while a missing
    // pending or completed callback just adds no topics.
    if (!getCurrentTopics)
        co_return ToolResult::error(QStringLiteral("Todo list is not available"));
    const QString scope = scopeArg.value_or(QStringLiteral("current"));
    Topics topics;
    Topics completed;
    if (scope == QLatin1String("current")) {
        topics = co_await getCurrentTopics(*employeeId);
    } else if (scope == QLatin1String("pending")) {
        if (getPendingTopics)
            topics = co_await getPendingTopics(*employeeId);
    } else if (scope == QLatin1String("all")) {
        if (getPendingTopics)
            topics = co_await getPendingTopics(*employeeId);
        // Completed topics are requested with a limit of 50; the pending query has none.
        if (getCompletedTopics)
            completed = co_await getCompletedTopics(*employeeId, 50);
    }
    if (topics.isEmpty() && completed.isEmpty())
        co_return ToolResult::success(QStringLiteral("Todo list is empty."));

    QString text;
    // Ends each line with a newline, so an empty string gives a blank line between topics.
    auto line = [&text](const QString &l) { text += l + u'\n'; };
    if (scope == QLatin1String("current"))
        line(QStringLiteral("## Current Todos (%1 topics)").arg(topics.size()));
    else if (scope == QLatin1String("pending"))
        line(QStringLiteral("## Pending Todos (%1 topics)").arg(topics.size()));
    else
        line(QStringLiteral("## All Todos (%1 topics)").arg(topics.size() + completed.size()));
    for (const auto &topic : topics) {
        line(QString());
        // A topic in progress is marked with >>>, any other gets three spaces so the titles line
        // up. One with the id topic_1 and the title Ship reads: >>> **[topic_1] Ship**
        const QString marker = topic.status == QLatin1String("in_progress") ? QStringLiteral(">>>") : QStringLiteral("   ");
        line(marker + QStringLiteral(" **[") + topic.id + QStringLiteral("] ") + topic.title + QStringLiteral("**"));
        if (!topic.description.isEmpty())
            line(QStringLiteral("   ") + topic.description);
        // No callback and no result both leave this empty, and the topic is printed without items.
        // Items are fetched topic by topic, one await for each.
        std::optional<Items> items;
        if (getTaskItemsByTopic)
            items = co_await getTaskItemsByTopic(topic.id);
        for (const auto &item : items.value_or(Items{})) {
            // Any status other than completed or in_progress, pending among them, is drawn as an
            // open box.
            const QString box = item.status == QLatin1String("completed")     ? QStringLiteral("[x]")
                                : item.status == QLatin1String("in_progress") ? QStringLiteral("[~]")
                                                                              : QStringLiteral("[ ]");
            line(QStringLiteral("   ") + box + QStringLiteral(" [") + item.id + QStringLiteral("] ") + item.title);
            if (!item.content.isEmpty())
                line(QStringLiteral("      ") + item.content);
        }
    }
    // Filled only for the scope "all". These topics get their id and title alone, and their items
    // are not fetched.
    if (!completed.isEmpty()) {
        line(QString());
        line(QStringLiteral("### Completed (%1)").arg(completed.size()));
        for (const auto &topic : completed)
            line(QStringLiteral("  - [") + topic.id + QStringLiteral("] ") + topic.title);
    }
    // Removes the newline that the last line left behind.
    co_return ToolResult::success(text.trimmed());
}

} // namespace agent
