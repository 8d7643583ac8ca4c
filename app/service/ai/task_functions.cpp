/*
 * Lets a chat model create, search, read, change and delete tasks and their items through tool
 * calls. registerTools hands ChatFunctions a name, a JSON schema, a permission and a handler
 * coroutine per tool, so the tools exist for the chat only after it has run. A handler reads its
 * arguments from the JSON, works on the TaskServiceImpl of the space in context.spaceId, and
 * answers with a FunctionResult that carries the tool's own name. The two current_ handlers take
 * no arguments and find their target in the route history, currentTask also in the chat session's
 * context. The small helpers at the top turn tasks and nodes into JSON, and the handlers keep no
 * state of their own between calls.
 */
#include "app/service/ai/task_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/function_args.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavrio {

namespace {

using Task = cloud_client::ZoltTask;
using Node = cloud_client::ZoltTaskNode;

// Builds the schema of a text argument limited to fixed values. With values low and high it gives
// type "string", enum ["low","high"] and the description. The schema only tells the model what to
// send; the handlers still meet other texts and decide for themselves what those do.
base::Json enumProperty(const char *description, std::initializer_list<const char *> values)
{
    base::Json list = base::Json::array();
    for (const char *v : values)
        list.push_back(v);
    return base::Json{{"type", "string"}, {"enum", std::move(list)}, {"description", description}};
}

// The inner double braces make items an object, {"type":"string"}, and not a two-element list. The
// handlers read this argument with listArg and store it as one comma-joined text.
base::Json tagsProperty()
{
    return base::Json{{"type", "array"}, {"items", {{"type", "string"}}}, {"description", "任务标签列表"}};
}

// An unset value becomes an empty string, so the model can't tell unset from empty here. Use
// textOrNull where that difference has to stay visible, as for parent ids.
base::Json text(const std::optional<QString> &value) { return base::toStd(value.value_or(QString())); }
base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json();
}
base::Json intOrNull(const std::optional<qint64> &value) { return value ? base::Json(*value) : base::Json(); }
// A missing time is written as JSON null, a present one as ISO 8601 text, the same format the
// dueDate arguments ask for.
base::Json timeOrNull(const std::optional<base::DateTime> &value)
{
    return value ? base::Json(base::toStd(value->toIso8601())) : base::Json();
}
// The text form of the uuid is the id the model sees and sends back. currentTaskItem,
// updateTaskItem and buildTree compare it as plain text, so its spelling has to stay the same
// everywhere.
base::Json id(const cloud_client::UuidValue &uuid) { return base::toStd(uuid.toString()); }

// Creation and update stamps go through base::Clock, so they follow whatever clock is current
// there and not the system time directly.
base::DateTime now() { return base::DateTime::fromMs(base::Clock::current().nowMs()); }

// Maps the stored difficulty back to the words applyPriority accepts. Unset or 3 is medium, 2 and
// below is low, 4 and above is high; the values 1, 3 and 5 that applyPriority writes therefore
// come back as low, medium and high.
QString priorityOf(const Task &task)
{
    if (!task.difficulty || *task.difficulty == 3)
        return QStringLiteral("medium");
    return *task.difficulty <= 2 ? QStringLiteral("low") : QStringLiteral("high");
}

// There is no stored status text; it is worked out from three flags. Completion wins over the
// rest, then either urgency or importance gives in_progress. A task with importance set and
// isCompleted false reads in_progress, and the same task once completed reads completed.
QString fullStatus(const Task &task)
{
    if (task.isCompleted)
        return QStringLiteral("completed");
    if (task.urgency.value_or(false) || task.importance.value_or(false))
        return QStringLiteral("in_progress");
    return QStringLiteral("pending");
}

// The two-value form used by searchTasks and queryTaskTree. It ignores urgency and importance, so
// a task that fullStatus calls in_progress is pending here.
QString shortStatus(const Task &task)
{
    return task.isCompleted ? QStringLiteral("completed") : QStringLiteral("pending");
}

// Unknown texts change nothing on update; on create the defaults stand.
void applyPriority(Task &task, const QString &priority)
{
    if (priority == u"low")
        task.difficulty = 1;
    else if (priority == u"medium")
        task.difficulty = 3;
    else if (priority == u"high") {
        // Only high touches urgency and importance; low and medium write the difficulty alone and
        // leave both flags as they were. Since fullStatus reads these flags, an open task set to
        // high is reported as in_progress.
        task.difficulty = 5;
        task.urgency = true;
        task.importance = true;
    }
}

// The reverse of the join(',') in createTask and updateTask: "work,home" becomes ["work","home"].
// Unset tags give an empty list, while an empty text gives a list with one empty tag, because
// QString::split keeps empty parts. A comma inside a tag splits it in two on the way back.
base::Json splitTags(const std::optional<QString> &tags)
{
    base::Json list = base::Json::array();
    if (tags)
        for (const QString &tag : tags->split(QLatin1Char(',')))
            list.push_back(base::toStd(tag));
    return list;
}

// Turns a caught exception into a failed result and prints the same text to the console. what() is
// decoded as UTF-8 because the exceptions thrown in this code carry Chinese literals.
FunctionResult guardedFailure(const char *name, const QString &prefix, const std::exception &e)
{
    base::printLine(prefix + QString::fromUtf8(e.what()));
    return FunctionResult::failure(QString::fromLatin1(name), prefix + QString::fromUtf8(e.what()));
}

// The full picture of a task, shared by both ways currentTask can find one. Missing name and
// description become empty texts, but a missing due date becomes null.
FunctionResult taskToResult(const Task &task)
{
    return FunctionResult::success(QStringLiteral("current_task"),
                                   {{"taskId", id(task.uuid)},
                                    {"title", text(task.name)},
                                    {"description", text(task.description)},
                                    {"status", base::toStd(fullStatus(task))},
                                    {"priority", base::toStd(priorityOf(task))},
                                    {"dueDate", timeOrNull(task.completeDate)},
                                    {"tags", splitTags(task.tags)}});
}

// The shape of an item in searchTaskItems and queryTaskTree. buildTree reads taskItemId back from
// this map as a string, so that key and its type must not change without changing buildTree too.
base::Json nodeToMap(const Node &node)
{
    return {{"taskItemId", id(node.uuid)},
            {"title", text(node.name)},
            {"description", text(node.description)},
            {"completed", node.isCompleted.value_or(false)},
            {"estimatedTime", intOrNull(node.estimatedTime)},
            {"sortOrder", intOrNull(node.orderIndex)},
            {"parentNodeId", textOrNull(node.puuid)},
            {"createTime", timeOrNull(node.createTime)}};
}

// A params value of the current page entry; a value that is not text is the caller's error.
std::optional<QString> currentParam(const char *key)
{
    // No current page, a page without params, and a missing or null value all give nullopt, which
    // the caller treats as nothing selected.
    const auto &entry = GlobalRouteHistoryService::instance().current();
    if (!entry || !entry->params)
        return std::nullopt;
    // The value is copied out of the entry, so the caller holds nothing that a later navigation
    // could change.
    const QVariant value = entry->params->value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw std::invalid_argument(std::string("页面参数 ") + key + " 不是文本");
    return value.toString();
}

// ---- Tasks

QCoro::Task<FunctionResult> createTask(base::Json args, ToolCallContext context)
{
    // The parameters are taken by value on purpose: a coroutine keeps them in its frame, so they
    // are still there after a co_await, where a reference to the caller's arguments might no
    // longer be valid.
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    try {
        const QString title = textArg(args, "title").value_or(QString());
        if (title.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("create_task"), QStringLiteral("title 参数不能为空"));
        const QString description = textArg(args, "description").value_or(QString());
        const QString priority = textArg(args, "priority").value_or(QStringLiteral("medium"));
        const auto dueDate = textArg(args, "dueDate");
        const auto tags = listArg(args, "tags");
        Task task;
        task.uuid = cloud_client::UuidValue::generate();
        // One reading of the clock serves both fields, so a new task has equal creation and update
        // times; two calls could differ.
        const auto stamp = now();
        task.createTime = stamp;
        task.updateTime = stamp;
        task.name = title;
        task.description = description;
        // The defaults must be in place before applyPriority, which leaves the task untouched on a
        // text it doesn't know. With priority "urgent" the task stays at difficulty 3 with both
        // flags false, which priorityOf reads as medium.
        task.difficulty = 3;
        task.urgency = false;
        task.importance = false;
        applyPriority(task, priority);
        // Tags are stored as one text joined by commas, the form splitTags expects. Without the
        // argument the field stays unset.
        if (tags)
            task.tags = tags->join(QLatin1Char(','));
        // Parsing comes before the service call, so an exception here ends in the catch below with
        // no task created.
        if (dueDate)
            task.completeDate = base::DateTime::parse(*dueDate);
        task.isCompleted = false;
        co_await service.createTask(task);
        // Runs only once the service call has finished without throwing, so the detail page is
        // never opened for a task whose creation failed.
        NavigationHelper::navigateToTaskDetail(nullptr, task.uuid.toString(), false);
        co_return FunctionResult::success(QStringLiteral("create_task"),
                                          {{"taskId", id(task.uuid)}, {"title", text(task.name)}, {"status", "pending"}});
    } catch (const std::exception &e) {
        co_return guardedFailure("create_task", QStringLiteral("创建任务失败: "), e);
    }
}

QCoro::Task<FunctionResult> searchTasks(base::Json args, ToolCallContext context)
{
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    // The arguments are read outside the try, so an exception from textArg or intArg leaves the
    // coroutine; only errors from the query and from building the rows become a failed result.
    const QString keyword = textArg(args, "keyword").value_or(QString());
    const qint64 limit = intArg(args, "limit").value_or(10);
    try {
        const QList<Task> tasks = co_await service.queryTaskList(keyword, {}, QString());
        base::Json rows = base::Json::array();
        for (const Task &task : tasks) {
            // Checked before a row is added, so a limit of 10 gives at most ten rows and a limit
            // of 0 or below gives none. The service's own order decides which tasks make the cut.
            if (qint64(rows.size()) >= limit)
                break;
            rows.push_back({{"taskId", id(task.uuid)},
                            {"name", text(task.name)},
                            {"description", text(task.description)},
                            {"status", base::toStd(shortStatus(task))},
                            {"priority", base::toStd(priorityOf(task))}});
        }
        // Read before rows is moved into the result, since a moved-from list no longer has a
        // dependable size. It counts the rows returned, not the tasks that matched.
        const auto count = rows.size();
        co_return FunctionResult::success(QStringLiteral("search_tasks"),
                                          {{"count", count}, {"tasks", std::move(rows)}});
    } catch (const std::exception &e) {
        co_return guardedFailure("search_tasks", QStringLiteral("搜索任务失败: "), e);
    }
}

// Has no try block: a missing taskId and an error from the service both reach the awaiting caller
// as exceptions, not as a failed FunctionResult. On success the result simply repeats the id that
// was sent.
QCoro::Task<FunctionResult> deleteTask(base::Json args, ToolCallContext context)
{
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    const auto taskId = textArg(args, "taskId");
    if (!taskId)
        throw std::invalid_argument("缺少参数 taskId");
    co_await service.deleteTask({*taskId});
    co_return FunctionResult::success(QStringLiteral("delete_task"), {{"taskId", base::toStd(*taskId)}});
}

QCoro::Task<FunctionResult> updateTask(base::Json args, ToolCallContext context)
{
    // Fetches the service anew at each use, so no reference to it is kept across a co_await.
    // Capturing context by reference is fine because it lives in the coroutine frame as long as
    // the lambda does.
    const auto service = [&]() -> TaskServiceImpl & { return TaskServiceImpl::getInstance(context.spaceId); };
    const auto taskId = textArg(args, "taskId");
    if (!taskId)
        co_return FunctionResult::failure(QStringLiteral("update_task"), QStringLiteral("taskId 参数不能为空"));
    try {
        std::optional<Task> found = co_await service().queryTask(*taskId);
        if (!found)
            co_return FunctionResult::failure(QStringLiteral("update_task"), QStringLiteral("任务不存在"));
        // The update starts from the stored task and changes only fields whose argument is
        // present, then writes the whole task back. Building a fresh Task here instead would lose
        // each field the model didn't mention.
        Task task = *found;
        if (const auto v = textArg(args, "title"))
            task.name = *v;
        if (const auto v = textArg(args, "description"))
            task.description = *v;
        // Only the exact text "completed" sets the flag; anything else, including pending,
        // in_progress and cancelled, clears it. The status in the result is worked out afresh by
        // fullStatus, so it may differ from the text that was sent.
        if (const auto v = textArg(args, "status"))
            task.isCompleted = *v == u"completed";
        if (const auto v = textArg(args, "priority"))
            applyPriority(task, *v);
        if (const auto v = textArg(args, "dueDate"))
            task.completeDate = base::DateTime::parse(*v);
        if (const auto v = listArg(args, "tags"))
            task.tags = v->join(QLatin1Char(','));
        // Set last and whatever the arguments were, so even a call with nothing but a taskId moves
        // the update time.
        task.updateTime = now();
        co_await service().updateTask(task);
        co_return FunctionResult::success(QStringLiteral("update_task"),
                                          {{"taskId", id(task.uuid)},
                                           {"title", textOrNull(task.name)},
                                           {"status", base::toStd(fullStatus(task))}});
    } catch (const std::exception &e) {
        co_return guardedFailure("update_task", QStringLiteral("更新任务失败: "), e);
    }
}

// Looks for the open task in two places, the current page first and the chat session's context
// second. A page id that matches no task is not an error by itself; the search goes on to the
// session.
QCoro::Task<FunctionResult> currentTask(base::Json, ToolCallContext context)
{
    const auto service = [&]() -> TaskServiceImpl & { return TaskServiceImpl::getInstance(context.spaceId); };
    std::optional<QString> candidate;
    // The entry is used only inside this block, before the first co_await, and the id is copied
    // into candidate. Nothing here depends on the route history staying unchanged while the query
    // runs.
    if (const auto &entry = GlobalRouteHistoryService::instance().current()) {
        const QVariant param = entry->params ? entry->params->value(QStringLiteral("task_id")) : QVariant();
        static const QString detail = QStringLiteral("/task/detail/");
        // The task_id param wins over the path. Without it, a key such as "/task/detail/abc" gives
        // "abc", everything after the prefix.
        if (param.isValid() && !param.isNull())
            candidate = param.toString();
        else if (entry->key.startsWith(detail))
            candidate = entry->key.mid(detail.size());
    }
    // This lookup sits outside any try, so a service error here leaves the coroutine and the
    // session's context isn't tried. Only an empty answer leads on to the fallback.
    if (candidate) {
        if (const auto task = co_await service().queryTask(*candidate))
            co_return taskToResult(*task);
    }
    if (context.sessionId) {
        const auto chat = ContextService::instance().getContextForSession(context.sessionId);
        // A session whose context is of another type falls through to the final "no open task"
        // answer. Once the type is task, the branch always ends the call: a missing id, an unknown
        // task and a service error each have their own failure.
        if (chat && chat->type == ChatContextType::task) {
            if (!chat->entityId)
                co_return FunctionResult::failure(QStringLiteral("current_task"), QStringLiteral("任务ID不存在"));
            try {
                const auto task = co_await service().queryTask(*chat->entityId);
                if (!task)
                    co_return FunctionResult::failure(QStringLiteral("current_task"), QStringLiteral("任务不存在"));
                co_return taskToResult(*task);
            } catch (const std::exception &e) {
                co_return guardedFailure("current_task", QStringLiteral("获取任务失败: "), e);
            }
        }
    }
    co_return FunctionResult::failure(QStringLiteral("current_task"), QStringLiteral("当前没有打开的任务"));
}

// ---- Task items

QCoro::Task<FunctionResult> currentTaskItem(base::Json, ToolCallContext context)
{
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    // Both ids come from the page's params, and both are read before the try, so the exception
    // currentParam throws for a value that isn't text goes to the caller.
    const auto nodeId = currentParam("task_node_id");
    const auto taskId = currentParam("task_id");
    if (!nodeId || nodeId->isEmpty() || !taskId)
        co_return FunctionResult::failure(QStringLiteral("current_task_item"),
                                          QStringLiteral("当前没有选中的任务项"));
    try {
        // The item is found by going through its task's list, which is why the task id is needed
        // as well as the node id. An item that isn't in that list gives the not-found failure
        // after the loop.
        const QList<Node> nodes = co_await service.queryTaskNodeListByTaskId(*taskId);
        for (const Node &node : nodes) {
            if (node.uuid.toString() != *nodeId)
                continue;
            co_return FunctionResult::success(QStringLiteral("current_task_item"),
                                              {{"taskItemId", id(node.uuid)},
                                               {"taskId", textOrNull(node.taskId)},
                                               {"title", text(node.name)},
                                               {"description", text(node.description)},
                                               {"isCompleted", node.isCompleted.value_or(false)},
                                               {"estimatedTime", intOrNull(node.estimatedTime)},
                                               {"sortOrder", intOrNull(node.orderIndex)},
                                               {"parentNodeId", textOrNull(node.puuid)}});
        }
        co_return FunctionResult::failure(QStringLiteral("current_task_item"), QStringLiteral("任务项不存在"));
    } catch (const std::exception &e) {
        co_return guardedFailure("current_task_item", QStringLiteral("获取任务项失败: "), e);
    }
}

QCoro::Task<FunctionResult> createTaskItem(base::Json args, ToolCallContext context)
{
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    try {
        const QString taskId = textArg(args, "taskId").value_or(QString());
        if (taskId.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("create_task_item"),
                                              QStringLiteral("taskId 参数不能为空"));
        const QString title = textArg(args, "title").value_or(QString());
        if (title.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("create_task_item"),
                                              QStringLiteral("title 参数不能为空"));
        Node node;
        node.uuid = cloud_client::UuidValue::generate();
        node.taskId = taskId;
        // Stored as sent, with no lookup of the parent. Left out, it stays unset, and
        // queryTaskTree then places the item at the top level.
        node.puuid = textArg(args, "parentNodeId");
        node.name = title;
        node.description = textArg(args, "description").value_or(QString());
        // A missing estimate stays unset and is later shown as null, while a missing sort order is
        // stored as 0.
        node.estimatedTime = intArg(args, "estimatedTime");
        node.orderIndex = intArg(args, "sortOrder").value_or(0);
        const auto stamp = now();
        node.createTime = stamp;
        node.updateTime = stamp;
        co_await service.createTaskNode(node);
        co_return FunctionResult::success(QStringLiteral("create_task_item"),
                                          {{"taskItemId", id(node.uuid)},
                                           {"title", base::toStd(title)},
                                           {"taskId", base::toStd(taskId)}});
    } catch (const std::exception &e) {
        co_return guardedFailure("create_task_item", QStringLiteral("创建任务项失败: "), e);
    }
}

// Searches one task's items or the whole space, depending on whether taskId is given. The
// space-wide query lets the service apply the keyword; the one-task path filters and sorts here,
// then both share the loop that applies completed and limit.
QCoro::Task<FunctionResult> searchTaskItems(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> TaskServiceImpl & { return TaskServiceImpl::getInstance(context.spaceId); };
    try {
        const QString taskId = textArg(args, "taskId").value_or(QString());
        const QString keyword = textArg(args, "keyword").value_or(QString());
        const auto completed = boolArg(args, "completed");
        const qint64 limit = intArg(args, "limit").value_or(50);
        QList<Node> nodes;
        if (taskId.isEmpty()) {
            nodes = co_await service().queryTaskNodeList(keyword, QString());
        } else {
            // One task's items in the list's order, without the list's cap of 500 for the space.
            nodes = co_await service().queryTaskNodeListByTaskId(taskId);
            // With a keyword, an item is dropped only if neither its name nor its description
            // contains it, ignoring case; unset texts count as empty. An empty keyword drops
            // nothing.
            nodes.removeIf([&](const Node &n) {
                return !keyword.isEmpty() && !n.name.value_or(QString()).contains(keyword, Qt::CaseInsensitive)
                    && !n.description.value_or(QString()).contains(keyword, Qt::CaseInsensitive);
            });
            // Open items come before completed ones, and within each group the newest comes first.
            // Open items from Monday and Tuesday and a completed one from Wednesday end up as
            // Tuesday, Monday, Wednesday. The sort is stable, so items with equal times keep the
            // order the service gave.
            std::stable_sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) {
                const bool ac = a.isCompleted.value_or(false), bc = b.isCompleted.value_or(false);
                if (ac != bc)
                    return !ac;
                return a.createTime.value_or(base::DateTime()) > b.createTime.value_or(base::DateTime());
            });
        }
        base::Json rows = base::Json::array();
        for (const Node &node : nodes) {
            if (qint64(rows.size()) >= limit)
                break;
            if (!taskId.isEmpty() && node.taskId != taskId)
                continue;
            // Three cases: without the argument both kinds stay, true keeps completed items, false
            // keeps open ones, and an unset flag counts as open. Skipped items don't use up the
            // limit: with limit 2 and completed true, a list of open, done, done, done returns the
            // first two done items.
            if (completed && node.isCompleted.value_or(false) != *completed)
                continue;
            rows.push_back(nodeToMap(node));
        }
        const auto count = rows.size();
        co_return FunctionResult::success(QStringLiteral("search_task_items"),
                                          {{"count", count}, {"taskItems", std::move(rows)}});
    } catch (const std::exception &e) {
        co_return guardedFailure("search_task_items", QStringLiteral("搜索任务项失败: "), e);
    }
}

QCoro::Task<FunctionResult> updateTaskItem(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> TaskServiceImpl & { return TaskServiceImpl::getInstance(context.spaceId); };
    try {
        const QString itemId = textArg(args, "taskItemId").value_or(QString());
        if (itemId.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("update_task_item"),
                                              QStringLiteral("taskItemId 参数不能为空"));
        // Looked up by its id: the item lists stop at the space's first 500.
        const QString path = co_await SpaceUtil::getDatabasePath(context.spaceId);
        const QList<Node> nodes =
            co_await local_store::LocalZoltTaskService::getInstance(path).queryTaskNodesByUuids({itemId});
        // The store can hand back nodes marked as deleted, so they are filtered out here;
        // otherwise an update could write to an item the user has already removed.
        std::optional<Node> found;
        for (const Node &node : nodes) {
            if (node.uuid.toString() == itemId && !node.deleted) {
                found = node;
                break;
            }
        }
        // Thrown rather than returned so that it passes through the catch below: the model gets
        // the update-failed prefix followed by this text, and the console gets it too.
        if (!found)
            throw std::runtime_error("任务项不存在");
        // As in updateTask, the stored node is the base and only the arguments present replace
        // fields. The task and parent links aren't among them, so this tool can't move an item.
        Node node = *found;
        if (const auto v = textArg(args, "title"))
            node.name = *v;
        if (const auto v = textArg(args, "description"))
            node.description = *v;
        if (const auto v = boolArg(args, "completed"))
            node.isCompleted = *v;
        if (const auto v = intArg(args, "estimatedTime"))
            node.estimatedTime = *v;
        if (const auto v = intArg(args, "sortOrder"))
            node.orderIndex = *v;
        node.updateTime = now();
        co_await service().updateTaskNode(node);
        co_return FunctionResult::success(QStringLiteral("update_task_item"),
                                          {{"taskItemId", id(node.uuid)},
                                           {"taskId", textOrNull(node.taskId)},
                                           {"title", text(node.name)},
                                           {"completed", node.isCompleted.value_or(false)}});
    } catch (const std::exception &e) {
        co_return guardedFailure("update_task_item", QStringLiteral("更新任务项失败: "), e);
    }
}

QCoro::Task<FunctionResult> deleteTaskItem(base::Json args, ToolCallContext context)
{
    TaskServiceImpl &service = TaskServiceImpl::getInstance(context.spaceId);
    try {
        const QString itemId = textArg(args, "taskItemId").value_or(QString());
        if (itemId.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("delete_task_item"),
                                              QStringLiteral("taskItemId 参数不能为空"));
        // The service takes a list, so the single id is wrapped in one. No lookup comes first, and
        // the result repeats the id that was sent.
        co_await service.deleteTaskNodeList({itemId});
        co_return FunctionResult::success(QStringLiteral("delete_task_item"), {{"taskItemId", base::toStd(itemId)}});
    } catch (const std::exception &e) {
        co_return guardedFailure("delete_task_item", QStringLiteral("删除任务项失败: "), e);
    }
}

// Children in list order, depth first; a map already placed is never placed
// again, so parent links that loop end the walk instead of recursing forever.
base::Json buildTree(const QList<base::Json> &level, const QHash<QString, QList<base::Json>> &groups,
                     QSet<QString> &placed)
{
    base::Json out = base::Json::array();
    // Each map is copied because a children member may be added to it, while level and groups stay
    // as they are.
    for (base::Json map : level) {
        const QString key = base::fromStd(map["taskItemId"].get<std::string>());
        if (placed.contains(key))
            continue;
        // Marked before going down, so the recursive call already sees this id as placed. The set
        // is shared by the whole walk, so an id that turns up twice appears only at its first
        // place.
        placed.insert(key);
        const auto group = groups.constFind(key);
        if (group != groups.constEnd()) {
            base::Json children = buildTree(*group, groups, placed);
            // A leaf gets no children member at all, not an empty list. For A with child B and B
            // with child C the result is [A{children:[B{children:[C]}]}], and C has no such key.
            if (!children.empty())
                map["children"] = std::move(children);
        }
        out.push_back(std::move(map));
    }
    return out;
}

QCoro::Task<FunctionResult> queryTaskTree(base::Json args, ToolCallContext context)
{
    const auto service = [&]() -> TaskServiceImpl & { return TaskServiceImpl::getInstance(context.spaceId); };
    try {
        const QString taskId = textArg(args, "taskId").value_or(QString());
        if (taskId.isEmpty())
            co_return FunctionResult::failure(QStringLiteral("query_task_tree"),
                                              QStringLiteral("taskId 参数不能为空"));
        const bool includeCompleted = boolArg(args, "includeCompleted").value_or(true);
        const auto task = co_await service().queryTask(taskId);
        if (!task)
            co_return FunctionResult::failure(QStringLiteral("query_task_tree"), QStringLiteral("任务不存在"));
        QList<Node> nodes = co_await service().queryTaskNodeListByTaskId(taskId);
        // Filtering comes before grouping, and the walk starts at the top level. A completed item
        // that is left out therefore takes its whole branch out of the tree, open items below it
        // included.
        if (!includeCompleted)
            nodes.removeIf([](const Node &n) { return n.isCompleted.value_or(false); });
        QList<base::Json> roots;
        QHash<QString, QList<base::Json>> groups;
        // One pass sorts the nodes into top-level items and groups keyed by parent id. Both keep
        // the order of the service's list, which becomes the order of siblings in the tree.
        for (const Node &node : nodes) {
            const QString parent = node.puuid.value_or(QString());
            if (parent.isEmpty())
                roots.append(nodeToMap(node));
            else
                groups[parent].append(nodeToMap(node));
        }
        QSet<QString> placed;
        base::Json tree = buildTree(roots, groups, placed);
        // totalItems is the length of the node list after the filter, not a count made while
        // walking the tree.
        co_return FunctionResult::success(QStringLiteral("query_task_tree"),
                                          {{"task",
                                            {{"taskId", id(task->uuid)},
                                             {"title", text(task->name)},
                                             {"description", text(task->description)},
                                             {"status", base::toStd(shortStatus(*task))}}},
                                           {"taskTree", std::move(tree)},
                                           {"totalItems", nodes.size()}});
    } catch (const std::exception &e) {
        co_return guardedFailure("query_task_tree", QStringLiteral("查询任务树失败: "), e);
    }
}

} // namespace

// Pairs each tool's schema with its handler. The argument names here must match the keys the
// handlers read, and the tool name must match the one in their results; nothing in this code
// checks either at compile time.
void TaskFunctions::registerTools()
{
    // Names are plain ASCII and so read as Latin-1, while the descriptions are Chinese and must be
    // decoded as UTF-8 or the model would get garbled text.
    const auto add = [](const char *name, const char *description, base::Json parameters, ToolPermission permission,
                        ToolHandler handler) {
        ChatFunctions::registerTool({ToolSet::task,
                                     {QString::fromLatin1(name), QString::fromUtf8(description), std::move(parameters)},
                                     std::move(permission), std::move(handler)});
    };
    // An empty object, for the two tools that take no arguments.
    const base::Json none = base::Json::object();
    add("create_task", "创建新任务",
        functionSchema({{"title", property("string", "任务标题")},
                {"description", property("string", "任务描述")},
                {"priority", enumProperty("任务优先级", {"low", "medium", "high"})},
                {"dueDate", property("string", "截止日期 (ISO 8601格式)")},
                {"tags", tagsProperty()}},
               {"title"}),
        ToolPermission(PermissionType::taskRead)
            .keyedByTitle()
            .describedWith(QStringLiteral("创建任务: "), "title", QStringLiteral("新任务"))
            .remembersAnyCall(),
        createTask);
    // search_tasks, search_task_items and query_task_tree carry the same permission key,
    // task_search. Changing the text in one of them would separate it from the other two.
    add("search_tasks", "搜索任务",
        functionSchema({{"keyword", property("string", "搜索关键词")}, {"limit", property("number", "返回结果数量限制")}}),
        ToolPermission(PermissionType::taskRead)
            .keyedAs(QStringLiteral("task_search"))
            .describedAs(QStringLiteral("搜索任务"))
            .remembersAnyCall(),
        searchTasks);
    add("delete_task", "删除任务", functionSchema({{"taskId", property("string", "要删除的任务ID")}}, {"taskId"}),
        ToolPermission(PermissionType::taskDelete)
            .keyedById("taskId", QStringLiteral("task:"))
            .describedAs(QStringLiteral("删除任务"))
            .remembersAnyCall(),
        deleteTask);
    add("current_task", "获取当前打开的任务信息", functionSchema(none),
        ToolPermission(PermissionType::taskRead)
            .keyedById("taskId", QStringLiteral("task:"))
            .describedAs(QStringLiteral("读取当前任务")),
        currentTask);
    add("current_task_item", "获取当前选中的任务项（子任务）信息", functionSchema(none),
        ToolPermission(PermissionType::taskRead)
            .keyedById("taskItemId", QStringLiteral("task_item:"))
            .describedAs(QStringLiteral("读取当前任务项")),
        currentTaskItem);
    // The status values offered here are wider than what is stored: updateTask keeps only whether
    // the text is "completed".
    add("update_task", "更新任务",
        functionSchema({{"taskId", property("string", "任务ID")},
                {"title", property("string", "新的任务标题")},
                {"description", property("string", "新的任务描述")},
                {"status", enumProperty("任务状态", {"pending", "in_progress", "completed", "cancelled"})},
                {"priority", enumProperty("任务优先级", {"low", "medium", "high"})},
                {"dueDate", property("string", "截止日期 (ISO 8601格式)")},
                {"tags", tagsProperty()}},
               {"taskId"}),
        ToolPermission(PermissionType::taskWrite)
            .keyedById("taskId", QStringLiteral("task:"))
            .describedAs(QStringLiteral("修改任务"))
            .remembersAnyCall(),
        updateTask);
    // The permission type is passed bare and converts to a ToolPermission without a key or
    // description, unlike the other tools here, which set at least a key.
    add("create_task_item", "创建任务项（任务节点/子任务），属于某个任务的子项",
        functionSchema({{"taskId", property("string", "所属任务ID")},
                {"parentNodeId", property("string", "父节点ID（可选，用于创建嵌套的子任务项）")},
                {"title", property("string", "任务项标题")},
                {"description", property("string", "任务项描述")},
                {"estimatedTime", property("number", "预估时间（分钟）")},
                {"sortOrder", property("number", "排序顺序")}},
               {"taskId", "title"}),
        PermissionType::taskWrite, createTaskItem);
    add("search_task_items", "查询/搜索任务项（任务节点）列表",
        functionSchema({{"taskId", property("string", "任务ID（可选，不指定则搜索所有任务项）")},
                {"keyword", property("string", "搜索关键词")},
                {"completed", property("boolean", "是否已完成（可选，用于筛选）")},
                {"limit", property("number", "返回结果数量限制")}}),
        ToolPermission(PermissionType::taskRead).keyedAs(QStringLiteral("task_search")), searchTaskItems);
    add("update_task_item", "更新任务项（任务节点）",
        functionSchema({{"taskItemId", property("string", "任务项ID（任务节点UUID）")},
                {"title", property("string", "新的任务项标题")},
                {"description", property("string", "新的任务项描述")},
                {"completed", property("boolean", "是否完成")},
                {"estimatedTime", property("number", "预估时间（分钟）")},
                {"sortOrder", property("number", "排序顺序")}},
               {"taskItemId"}),
        ToolPermission(PermissionType::taskWrite).keyedById("taskItemId", QStringLiteral("task_item:")), updateTaskItem);
    add("delete_task_item", "删除任务项（任务节点）",
        functionSchema({{"taskItemId", property("string", "要删除的任务项ID")}}, {"taskItemId"}),
        ToolPermission(PermissionType::taskDelete).keyedById("taskItemId", QStringLiteral("task_item:")), deleteTaskItem);
    add("query_task_tree", "查询任务树（包含任务及其所有子任务项的层级结构）",
        functionSchema({{"taskId", property("string", "任务ID")},
                {"includeCompleted", property("boolean", "是否包含已完成的任务项（默认true）")}},
               {"taskId"}),
        ToolPermission(PermissionType::taskRead).keyedAs(QStringLiteral("task_search")), queryTaskTree);
}

} // namespace tavrio
