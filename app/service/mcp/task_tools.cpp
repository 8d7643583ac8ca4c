/*
 * Turns task tool calls from an MCP client into reads and writes on the task service of the
 * current space, and answers with one JSON envelope. Each handler is a coroutine that reads its
 * arguments first, awaits the service, then returns through success or refusal; a std::exception
 * thrown on the way is caught and goes through caught. Tasks and items are changed by loading the
 * whole record, overlaying the supplied fields and writing it back. registerTaskTools binds the
 * handlers to tool names and schemas, and the small formatting helpers are shared with the
 * companion registration functions.
 */
#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/task_tool_support.h"

#include "app/service/ai/context_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/utils/space_util.h"
#include "base/error.h"
#include "local_store/src/services/local_zolt_task_service.h"

#include <QUuid>

namespace tavrio {

namespace task_tools {

using namespace mcp_text;
using Task = TaskService::Task;
using Node = TaskService::Node;

// The space id is read afresh on each call, so the reference belongs to the space that was current
// at that moment. A handler that loads and then stores should take it once and keep it across its
// awaits, as updateTask does, so both steps reach the same service.
TaskServiceImpl &tasks()
{
    return TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

// Takes data by value so callers can move large arrays in. The extra keys land beside data at the
// top level, for example {"success":true,"data":[...],"count":2}.
McpToolResult success(base::Json data, base::Json extra)
{
    base::Json out{{"success", true}, {"data", std::move(data)}};
    // Extras are assigned by key after the fixed pair, so an extra called success or data would
    // replace that field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
    return McpToolResult::text(compact(out));
}

// Used both for expected outcomes, such as a missing task, and by caught for exceptions, so a
// client sees one failure shape. The trailing true is the flag that success leaves at its default.
McpToolResult refusal(const QString &error)
{
    return McpToolResult::text(compact(base::Json{{"success", false}, {"error", base::toStd(error)}}), true);
}

// A plain function rather than a coroutine, because co_await is not allowed inside a catch handler
// while co_return caught(...) is. A missing item in updateTaskItem comes out as "更新任务项失败:
// Exception: 任务项不存在".
McpToolResult caught(const QString &prefix, const std::exception &e)
{
    // The cast works because the handlers catch by const reference, which keeps the dynamic type.
    // NotFound stores its message as UTF-8, hence fromUtf8 on the way back.
    const QString description = dynamic_cast<const NotFound *>(&e)
                                    ? QStringLiteral("Exception: ") + QString::fromUtf8(e.what())
                                    : base::errorMessage(e);
    return refusal(prefix + description);
}

// Lets handlers accept a second spelling of a key that the schema does not advertise. With
// {"dueDate": null, "due_date": "2030-01-01"} the result is "due_date", because an explicit null
// counts as absent. When neither key exists the second is still returned, and the reader that
// follows then finds nothing under it.
const char *pick(const base::Json &args, const char *first, const char *second)
{
    const auto it = args.find(first);
    return it == args.end() || it->is_null() ? second : first;
}

// An absent value becomes an empty string, so text fields in replies are never null. Compare
// number, which does keep absence visible as null.
base::Json text(const std::optional<QString> &value)
{
    return base::toStd(value.value_or(QString()));
}

// Reverses the comma join done when a task is stored: "home,work" becomes ["home","work"]. Parts
// are neither trimmed nor dropped. Absent tags give an empty array, not null.
base::Json tagList(const std::optional<QString> &tags)
{
    base::Json list = base::Json::array();
    if (tags)
        for (const QString &tag : tags->split(u','))
            list.push_back(base::toStd(tag));
    return list;
}

// Folds the numeric difficulty into three words: 2 or less is low, 3 is medium, 4 or more is high,
// and a missing value counts as medium. The values 1, 3 and 5 written by the two apply functions
// map back to the words they came from, so keep these bounds and those numbers in step.
QString priorityText(const std::optional<qint64> &difficulty)
{
    if (!difficulty)
        return QStringLiteral("medium");
    if (*difficulty <= 2)
        return QStringLiteral("low");
    if (*difficulty == 3)
        return QStringLiteral("medium");
    return QStringLiteral("high");
}

// Only the completed flag is consulted, so this never yields "in_progress"; currentTask derives
// that third state itself.
QString twoStateStatus(const Task &task)
{
    return task.isCompleted ? QStringLiteral("completed") : QStringLiteral("pending");
}

// Takes the uuid by value so that the string lives in the coroutine frame across both awaits. It
// asks the local store of the current space directly instead of going through tasks().
QCoro::Task<std::optional<Node>> findItem(QString uuid)
{
    const QString path = co_await SpaceUtil::getDatabasePath(SpaceUtil::getCurrentSpaceId());
    const auto found = co_await local_store::LocalZoltTaskService::getInstance(path).queryTaskNodesByUuids({uuid});
    // A row counts only if its uuid, printed as text, equals the requested string exactly. An
    // empty result, or one without such a row, ends as nullopt, which requireItem turns into an
    // exception.
    for (const Node &node : found)
        if (node.uuid.toString() == uuid)
            co_return node;
    co_return std::nullopt;
}

namespace {

// An absent number becomes JSON null, so a client can tell "not set" from 0.
base::Json number(const std::optional<qint64> &value)
{
    return value ? base::Json(*value) : base::Json();
}

base::Json taskDetail(const Task &t)
{
    return base::Json{{"taskId", base::toStd(t.uuid.toString())},
                      {"title", text(t.name)},
                      {"description", text(t.description)},
                      {"status", base::toStd(twoStateStatus(t))},
                      {"priority", base::toStd(priorityText(t.difficulty))},
                      {"dueDate", isoTime(t.completeDate)},
                      {"tags", tagList(t.tags)},
                      {"createTime", isoTime(t.createTime)},
                      {"updateTime", isoTime(t.updateTime)}};
}

// withTask is true for searches, whose hits may come from different tasks, and false for the task
// tree, where the owning task is already reported once beside the items.
base::Json itemSummary(const Node &n, bool withTask)
{
    base::Json out{{"itemId", base::toStd(n.uuid.toString())}};
    if (withTask)
        out["taskId"] = text(n.taskId);
    out["title"] = text(n.name);
    out["description"] = text(n.description);
    // The completed flag is optional on an item; unset is reported as false, and the filters in
    // searchTaskItems and queryTaskTree read it the same way.
    out["isCompleted"] = n.isCompleted.value_or(false);
    out["orderIndex"] = number(n.orderIndex);
    out["estimatedTime"] = number(n.estimatedTime);
    return out;
}

// Has to settle on a value for a new task, so any word other than low or high, including a
// misspelt one, gives difficulty 3. Urgency and importance are both set for high and both cleared
// otherwise.
void applyCreationPriority(Task &task, const QString &priority)
{
    task.difficulty = priority == QLatin1String("low") ? 1 : priority == QLatin1String("high") ? 5 : 3;
    const bool high = priority == QLatin1String("high");
    task.urgency = high;
    task.importance = high;
}

// Unlike the creation variant, an unknown word returns early and leaves difficulty, urgency and
// importance as they were, so an unrecognised priority does not overwrite a stored one.
void applyUpdatePriority(Task &task, const QString &priority)
{
    if (priority == QLatin1String("low"))
        task.difficulty = 1;
    else if (priority == QLatin1String("medium"))
        task.difficulty = 3;
    else if (priority == QLatin1String("high"))
        task.difficulty = 5;
    else
        return;
    // Reached only for the three known words. Moving a task from high to medium therefore also
    // clears both flags, and currentTask reads those flags for its status.
    const bool high = priority == QLatin1String("high");
    task.urgency = high;
    task.importance = high;
}

// Absence passes straight through as "no due date"; only text that was supplied reaches the
// parser.
std::optional<base::DateTime> parseDue(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return base::DateTime::parse(*text);
}

// Zero is accepted and yields an empty list; a negative number throws, and the handler's catch
// turns that into a failure reply. Both callers run it before querying, so a bad limit costs no
// service call.
qint64 nonNegativeLimit(const base::Json &args, qint64 fallback)
{
    const qint64 limit = optWhole(args, "limit").value_or(fallback);
    if (limit < 0)
        throw std::invalid_argument("RangeError: limit 不能为负数");
    return limit;
}

// The arguments are all read before the record is built, so an exception while reading them leaves
// nothing stored. The uuid is generated here rather than by the service, which is why it can be
// returned without reading the task back.
QCoro::Task<McpToolResult> createTask(base::Json args)
{
    try {
        const QString title = *optString(args, "title");
        const QString description = optString(args, "description").value_or(QString());
        const QString priority = optString(args, "priority").value_or(QStringLiteral("medium"));
        const auto due = optString(args, pick(args, "dueDate", "due_date"));
        const auto tags = optStringList(args, "tags");
        Task task;
        task.uuid = cloud_client::UuidValue::generate();
        task.name = title;
        task.description = description;
        applyCreationPriority(task, priority);
        if (tags)
            task.tags = tags->join(u',');
        task.completeDate = parseDue(due);
        task.createTime = base::DateTime::now();
        // Copied from createTime instead of calling now() again, so a fresh task has two identical
        // timestamps.
        task.updateTime = task.createTime;
        task.isCompleted = false;
        co_await tasks().createTask(task);
        co_return success({{"taskId", base::toStd(task.uuid.toString())}}, {{"message", "任务创建成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("创建任务失败: "), e);
    }
}

// The keyword and tag filters are left to the service, while the limit is applied here to the list
// it returns.
QCoro::Task<McpToolResult> searchTasks(base::Json args)
{
    try {
        const QString keyword = optString(args, "keyword").value_or(QString());
        const QStringList tags = optStringList(args, "tags").value_or(QStringList());
        const qint64 limit = nonNegativeLimit(args, 10);
        const auto list = co_await tasks().queryTaskList(keyword, tags, QString());
        base::Json data = base::Json::array();
        // Both bounds matter: with 3 matches and the default limit of 10 the loop stops at 3, with
        // 25 matches it stops at 10.
        for (qsizetype i = 0; i < list.size() && i < limit; ++i) {
            const Task &t = list[i];
            data.push_back({{"taskId", base::toStd(t.uuid.toString())},
                            {"title", text(t.name)},
                            {"description", text(t.description)},
                            {"status", base::toStd(twoStateStatus(t))},
                            {"priority", base::toStd(priorityText(t.difficulty))},
                            {"tags", tagList(t.tags)}});
        }
        // The size has to be read before data is moved into the reply. It is the number of entries
        // returned, not the number of matches found before the limit.
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("搜索任务失败: "), e);
    }
}

QCoro::Task<McpToolResult> getTask(base::Json args)
{
    try {
        const auto task = co_await tasks().queryTask(*optString(args, "taskId"));
        if (!task)
            co_return refusal(QStringLiteral("任务不存在"));
        co_return success(taskDetail(*task));
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取任务失败: "), e);
    }
}

// There is no lookup first, unlike update and complete, so the missing-task refusal is not given
// here. The reply echoes the id it was sent.
QCoro::Task<McpToolResult> deleteTask(base::Json args)
{
    try {
        const QString id = *optString(args, "taskId");
        co_await tasks().deleteTask({id});
        co_return success({{"taskId", base::toStd(id)}}, {{"message", "任务删除成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("删除任务失败: "), e);
    }
}

// A read-modify-write: the stored task is loaded, only supplied fields are replaced, and the whole
// record is written back. A call with nothing but taskId still refreshes updateTime.
QCoro::Task<McpToolResult> updateTask(base::Json args)
{
    try {
        const QString id = *optString(args, "taskId");
        const auto title = optString(args, "title");
        const auto description = optString(args, "description");
        const auto status = optString(args, "status");
        const auto priority = optString(args, "priority");
        const char *dueKey = pick(args, "dueDate", "due_date");
        const auto due = optString(args, dueKey);
        const auto tags = optStringList(args, "tags");
        // Held in a reference so that the query and the later update use the same service even if
        // the current space changes while the coroutine is suspended.
        auto &service = tasks();
        auto task = co_await service.queryTask(id);
        if (!task)
            co_return refusal(QStringLiteral("任务不存在"));
        if (title)
            task->name = *title;
        if (description)
            task->description = *description;
        // The store keeps only a boolean here. Completed and cancelled both set it; pending,
        // in_progress and any other text clear it.
        if (status)
            task->isCompleted = *status == QLatin1String("completed") || *status == QLatin1String("cancelled");
        if (priority)
            applyUpdatePriority(*task, *priority);
        // The guard is needed because parseDue maps absence to nullopt, so an unguarded assignment
        // would erase the stored date on each update that does not mention it.
        if (due)
            task->completeDate = parseDue(due);
        if (tags)
            task->tags = tags->join(u',');
        task->updateTime = base::DateTime::now();
        co_await service.updateTask(*task);
        co_return success({{"taskId", base::toStd(id)}}, {{"message", "任务更新成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("更新任务失败: "), e);
    }
}

// Completing a task that is already completed succeeds as well and just moves updateTime forward.
QCoro::Task<McpToolResult> completeTask(base::Json args)
{
    try {
        const QString id = *optString(args, "taskId");
        auto &service = tasks();
        auto task = co_await service.queryTask(id);
        if (!task)
            co_return refusal(QStringLiteral("任务不存在"));
        task->isCompleted = true;
        task->updateTime = base::DateTime::now();
        co_await service.updateTask(*task);
        co_return success({{"taskId", base::toStd(id)}}, {{"message", "任务已完成"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("完成任务失败: "), e);
    }
}

QCoro::Task<McpToolResult> createTaskItem(base::Json args)
{
    try {
        const QString taskId = *optString(args, "taskId");
        const auto parent = optString(args, pick(args, "parentNodeId", "parent_node_id"));
        const QString title = *optString(args, "title");
        const auto description = optString(args, "description");
        const auto estimated = optWhole(args, pick(args, "estimatedTime", "estimated_time"));
        const auto sort = optWhole(args, pick(args, "sortOrder", "sort_order"));
        // Only an empty title is refused here, before a uuid is generated or anything is written.
        // The task id is passed on without checking that the task exists.
        if (title.isEmpty())
            co_return refusal(QStringLiteral("缺少必需参数"));
        Node node;
        node.uuid = cloud_client::UuidValue::generate();
        node.taskId = taskId;
        node.puuid = parent;
        node.name = title;
        node.description = description.value_or(QString());
        // The estimate stays unset when it was not given, and is later reported as null, whereas a
        // missing sort order is stored as 0.
        node.estimatedTime = estimated;
        node.orderIndex = sort.value_or(0);
        node.createTime = base::DateTime::now();
        node.updateTime = node.createTime;
        co_await tasks().createTaskNode(node);
        co_return success({{"itemId", base::toStd(node.uuid.toString())}}, {{"message", "任务项创建成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("创建任务项失败: "), e);
    }
}

// Only the keyword goes to the service. The task and completion filters run here over the returned
// list, followed by the cap of 50 unless another limit is given.
QCoro::Task<McpToolResult> searchTaskItems(base::Json args)
{
    try {
        const auto taskId = optString(args, pick(args, "taskId", "task_id"));
        const QString keyword = optString(args, "keyword").value_or(QString());
        const auto completed = optBool(args, "completed");
        const qint64 limit = nonNegativeLimit(args, 50);
        const auto list = co_await tasks().queryTaskNodeList(keyword, QString());
        base::Json data = base::Json::array();
        for (const Node &n : list) {
            // Compares against the items collected so far, not those visited, so filtered-out
            // items do not use up the limit. Testing before the push also makes a limit of 0
            // return nothing.
            if (qint64(data.size()) >= limit)
                break;
            // An empty task id means no filter, the same as leaving it out. With a filter, an item
            // that has no task id compares unequal and is skipped.
            if (taskId && !taskId->isEmpty() && n.taskId != *taskId)
                continue;
            if (completed && n.isCompleted.value_or(false) != *completed)
                continue;
            data.push_back(itemSummary(n, true));
        }
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("搜索任务项失败: "), e);
    }
}

// Turns a failed lookup into an exception so that its callers can go on with a plain Node. The
// text then reaches the client through their catch blocks, with their own prefix in front.
QCoro::Task<Node> requireItem(QString uuid)
{
    auto node = co_await findItem(uuid);
    if (!node)
        throw NotFound(QStringLiteral("任务项不存在"));
    co_return *node;
}

QCoro::Task<McpToolResult> updateTaskItem(base::Json args)
{
    try {
        const QString id = *optString(args, "itemId");
        const auto title = optString(args, "title");
        const auto description = optString(args, "description");
        const auto completed = optBool(args, "completed");
        const auto estimated = optWhole(args, pick(args, "estimatedTime", "estimated_time"));
        const auto sort = optWhole(args, pick(args, "sortOrder", "sort_order"));
        // Runs after the arguments have been read and before any field changes, so a missing item
        // leaves through the catch block with nothing written.
        Node node = co_await requireItem(id);
        if (title)
            node.name = *title;
        if (description)
            node.description = *description;
        if (completed)
            node.isCompleted = *completed;
        if (estimated)
            node.estimatedTime = *estimated;
        if (sort)
            node.orderIndex = *sort;
        node.updateTime = base::DateTime::now();
        co_await tasks().updateTaskNode(node);
        co_return success({{"itemId", base::toStd(id)}}, {{"message", "任务项更新成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("更新任务项失败: "), e);
    }
}

QCoro::Task<McpToolResult> deleteTaskItem(base::Json args)
{
    try {
        const QString id = *optString(args, "itemId");
        co_await tasks().deleteTaskNodeList({id});
        co_return success({{"itemId", base::toStd(id)}}, {{"message", "任务项删除成功"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("删除任务项失败: "), e);
    }
}

QCoro::Task<McpToolResult> completeTaskItem(base::Json args)
{
    try {
        const QString id = *optString(args, "itemId");
        Node node = co_await requireItem(id);
        node.isCompleted = true;
        node.updateTime = base::DateTime::now();
        co_await tasks().updateTaskNode(node);
        co_return success({{"itemId", base::toStd(id)}}, {{"message", "任务项已完成"}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("完成任务项失败: "), e);
    }
}

// Has two reply shapes. With a task id, data is an object holding the task and its items; without
// one, or with an empty one, data is an array of all tasks the service lists, plus a count.
// includeCompleted affects only the items of the first shape and defaults to true.
QCoro::Task<McpToolResult> queryTaskTree(base::Json args)
{
    try {
        const auto taskId = optString(args, pick(args, "taskId", "task_id"));
        const bool includeCompleted =
            optBool(args, pick(args, "includeCompleted", "include_completed")).value_or(true);
        auto &service = tasks();
        if (taskId && !taskId->isEmpty()) {
            const auto task = co_await service.queryTask(*taskId);
            if (!task)
                co_return refusal(QStringLiteral("任务不存在"));
            const auto nodes = co_await service.queryTaskNodeListByTaskId(*taskId);
            base::Json items = base::Json::array();
            for (const Node &n : nodes) {
                if (!includeCompleted && n.isCompleted.value_or(false))
                    continue;
                items.push_back(itemSummary(n, false));
            }
            co_return success({{"task",
                                {{"taskId", base::toStd(task->uuid.toString())},
                                 {"title", text(task->name)},
                                 {"description", text(task->description)},
                                 {"status", base::toStd(twoStateStatus(*task))}}},
                               {"items", std::move(items)}});
        }
        const auto list = co_await service.queryTaskList(QString(), {}, QString());
        base::Json data = base::Json::array();
        for (const Task &t : list)
            data.push_back({{"taskId", base::toStd(t.uuid.toString())},
                            {"title", text(t.name)},
                            {"status", base::toStd(twoStateStatus(t))}});
        const auto count = data.size();
        co_return success(std::move(data), {{"count", count}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("查询任务树失败: "), e);
    }
}

// Returns a copy of the parameters, so the caller can keep using them after an await even if the
// user has navigated elsewhere. Both "no current page" and "page without parameters" come back as
// nullopt.
std::optional<QVariantMap> currentParams()
{
    const auto &page = GlobalRouteHistoryService::instance().current();
    if (!page)
        return std::nullopt;
    return page->params;
}

// Checks the stored type rather than letting QVariant convert, so a number such as 42 raises an
// error instead of silently becoming the id "42".
QString requireText(const QVariant &value, const char *name)
{
    if (value.typeId() != QMetaType::QString)
        throw std::invalid_argument(std::string("TypeError: ") + name + " 不是文本");
    return value.toString();
}

// Looks in three places, in order: the task_id route parameter, the id inside the page key, then
// the chat context. The first two supply a candidate, and the context is consulted when there is
// no candidate or when the candidate matches no task.
QCoro::Task<McpToolResult> currentTask(base::Json)
{
    try {
        auto &service = tasks();
        std::optional<QString> candidate;
        // A reference into the shared history service, so the candidate id is copied out of it
        // before the first await and the page is not touched afterwards.
        const auto &page = GlobalRouteHistoryService::instance().current();
        if (page) {
            const QVariant param = page->params ? page->params->value(QStringLiteral("task_id")) : QVariant();
            // A present task_id wins over the page key. If it is not text, requireText throws and
            // the call fails instead of moving on to the next source.
            if (param.isValid() && !param.isNull())
                candidate = requireText(param, "task_id");
            else if (page->key.startsWith(QLatin1String("/task/detail/")))
                candidate = page->key.mid(13);
        }
        std::optional<Task> task;
        if (candidate)
            task = co_await service.queryTask(*candidate);
        if (!task) {
            // The three refusals that follow tell apart no task context, a task context without an
            // id, and an id that matches no task.
            const auto context = ContextService::instance().currentContext();
            if (!context || context->type != ChatContextType::task)
                co_return refusal(QStringLiteral("当前没有打开的任务"));
            if (!context->entityId)
                co_return refusal(QStringLiteral("任务ID不存在"));
            task = co_await service.queryTask(*context->entityId);
            if (!task)
                co_return refusal(QStringLiteral("任务不存在"));
        }
        // Completion wins; otherwise either flag makes the task in_progress. Since high priority
        // sets both flags, an open task created as high is reported as in_progress here but as
        // pending by get_task, which uses twoStateStatus.
        const QString status = task->isCompleted                                      ? QStringLiteral("completed")
                               : task->urgency.value_or(false) || task->importance.value_or(false)
                                   ? QStringLiteral("in_progress")
                                   : QStringLiteral("pending");
        co_return success({{"taskId", base::toStd(task->uuid.toString())},
                           {"title", text(task->name)},
                           {"description", text(task->description)},
                           {"status", base::toStd(status)},
                           {"priority", base::toStd(priorityText(task->difficulty))},
                           {"dueDate", isoTime(task->completeDate)},
                           {"tags", tagList(task->tags)}});
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取任务失败: "), e);
    }
}

// Works from the route parameters alone, without the context fallback that currentTask has. It
// needs both an item id and a task id.
QCoro::Task<McpToolResult> currentTaskItem(base::Json)
{
    try {
        const auto params = currentParams();
        const QVariant nodeParam = params ? params->value(QStringLiteral("task_node_id")) : QVariant();
        const QVariant taskParam = params ? params->value(QStringLiteral("task_id")) : QVariant();
        // An item id that is missing, empty or not text counts as nothing selected and is refused.
        // A task id of the wrong type instead throws in requireText and gets the failure prefix.
        const bool hasNode = nodeParam.typeId() == QMetaType::QString && !nodeParam.toString().isEmpty();
        if (!hasNode || !taskParam.isValid() || taskParam.isNull())
            co_return refusal(QStringLiteral("当前没有选中的任务项"));
        const QString nodeId = nodeParam.toString();
        // The item is searched for among the items of the task in the route, so an id that belongs
        // to another task ends in the not-found refusal below.
        const auto nodes = co_await tasks().queryTaskNodeListByTaskId(requireText(taskParam, "task_id"));
        for (const Node &n : nodes) {
            if (n.uuid.toString() != nodeId)
                continue;
            co_return success({{"taskItemId", base::toStd(nodeId)},
                               {"taskId", text(n.taskId)},
                               {"title", text(n.name)},
                               {"description", text(n.description)},
                               {"isCompleted", n.isCompleted.value_or(false)},
                               {"estimatedTime", number(n.estimatedTime)},
                               {"sortOrder", number(n.orderIndex)},
                               {"parentNodeId", n.puuid ? base::Json(base::toStd(*n.puuid)) : base::Json()}});
        }
        co_return refusal(QStringLiteral("任务项不存在"));
    } catch (const std::exception &e) {
        co_return caught(QStringLiteral("获取任务项失败: "), e);
    }
}

// Shared by the create and update schemas so that both tools describe these fields in the same
// words.
const QString kPriority = QStringLiteral("任务优先级（low/medium/high）");
const QString kDueDate = QStringLiteral("截止日期（ISO 8601格式）");

} // namespace

} // namespace task_tools

// The keys in each schema must match the strings its handler reads. Arguments marked true are the
// ones handlers dereference without testing, so dropping that mark means adding a check to the
// handler. The alternative spellings accepted through pick are not listed in the schemas.
void registerTaskTools(McpServer &server)
{
    using namespace task_tools;
    server.registerTool(QStringLiteral("create_task"),
                        QStringLiteral("创建新任务。当用户想要创建、新建、添加任务时使用此工具。支持设置任务标题、描述、优先级、截止日期和标签。"),
                        McpSchema()
                            .string("title", QStringLiteral("任务标题"), true)
                            .string("description", QStringLiteral("任务描述"))
                            .string("priority", kPriority)
                            .string("dueDate", kDueDate)
                            .stringArray("tags", QStringLiteral("任务标签列表"))
                            .toJson(),
                        createTask);
    server.registerTool(QStringLiteral("search_tasks"),
                        QStringLiteral("搜索任务。当用户想要查找、搜索、筛选任务时使用此工具。支持关键词搜索和标签过滤。"),
                        McpSchema()
                            .string("keyword", QStringLiteral("搜索关键词"))
                            .stringArray("tags", QStringLiteral("按标签筛选"))
                            .number("limit", QStringLiteral("返回结果数量限制"))
                            .toJson(),
                        searchTasks);
    server.registerTool(QStringLiteral("get_task"),
                        QStringLiteral("获取单个任务的详细信息。当用户想要查看某个任务的完整信息时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("任务ID"), true).toJson(), getTask);
    server.registerTool(QStringLiteral("delete_task"), QStringLiteral("删除任务。当用户想要删除、移除某个任务时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("要删除的任务ID"), true).toJson(), deleteTask);
    server.registerTool(QStringLiteral("update_task"),
                        QStringLiteral("更新任务。当用户想要修改、更新某个任务时使用此工具。可更新标题、描述、状态、优先级、截止日期和标签。"),
                        McpSchema()
                            .string("taskId", QStringLiteral("任务ID"), true)
                            .string("title", QStringLiteral("任务标题"))
                            .string("description", QStringLiteral("任务描述"))
                            .string("status", QStringLiteral("任务状态（pending/in_progress/completed/cancelled）"))
                            .string("priority", kPriority)
                            .string("dueDate", kDueDate)
                            .stringArray("tags", QStringLiteral("任务标签列表"))
                            .toJson(),
                        updateTask);
    server.registerTool(QStringLiteral("complete_task"),
                        QStringLiteral("快速完成任务。当用户想要完成、标记完成某个任务时使用此工具。"),
                        McpSchema().string("taskId", QStringLiteral("任务ID"), true).toJson(), completeTask);
    server.registerTool(QStringLiteral("create_task_item"),
                        QStringLiteral("创建任务项（子任务）。当用户想要为任务添加、创建子任务时使用此工具。"),
                        McpSchema()
                            .string("taskId", QStringLiteral("所属任务ID"), true)
                            .string("parentNodeId", QStringLiteral("父节点ID（可选，用于创建嵌套的子任务项）"))
                            .string("title", QStringLiteral("任务项标题"), true)
                            .string("description", QStringLiteral("任务项描述"))
                            .number("estimatedTime", QStringLiteral("预估时间（分钟）"))
                            .number("sortOrder", QStringLiteral("排序顺序"))
                            .toJson(),
                        createTaskItem);
    server.registerTool(QStringLiteral("search_task_items"),
                        QStringLiteral("搜索任务项（子任务）。当用户想要查看某个任务的子任务列表时使用此工具。"),
                        McpSchema()
                            .string("taskId", QStringLiteral("父任务ID"))
                            .string("keyword", QStringLiteral("搜索关键词"))
                            .boolean("completed", QStringLiteral("是否已完成"))
                            .number("limit", QStringLiteral("返回结果数量限制"))
                            .toJson(),
                        searchTaskItems);
    server.registerTool(QStringLiteral("update_task_item"),
                        QStringLiteral("更新任务项（子任务）。当用户想要修改、更新子任务时使用此工具。"),
                        McpSchema()
                            .string("itemId", QStringLiteral("任务项ID"), true)
                            .string("title", QStringLiteral("任务项标题"))
                            .string("description", QStringLiteral("任务项描述"))
                            .boolean("completed", QStringLiteral("是否已完成"))
                            .number("estimatedTime", QStringLiteral("预估时间（分钟）"))
                            .number("sortOrder", QStringLiteral("排序顺序"))
                            .toJson(),
                        updateTaskItem);
    server.registerTool(QStringLiteral("delete_task_item"),
                        QStringLiteral("删除任务项（子任务）。当用户想要删除、移除子任务时使用此工具。"),
                        McpSchema().string("itemId", QStringLiteral("要删除的任务项ID"), true).toJson(), deleteTaskItem);
    server.registerTool(QStringLiteral("complete_task_item"),
                        QStringLiteral("快速完成任务项（子任务）。当用户想要完成、标记完成某个子任务时使用此工具。"),
                        McpSchema().string("itemId", QStringLiteral("任务项ID"), true).toJson(), completeTaskItem);
    server.registerTool(QStringLiteral("query_task_tree"),
                        QStringLiteral("查询任务树结构。当用户想要查看任务的层级结构、任务及所有子任务时使用此工具。"),
                        McpSchema()
                            .string("taskId", QStringLiteral("任务ID，留空则返回所有任务列表"))
                            .boolean("includeCompleted", QStringLiteral("是否包含已完成的任务项"))
                            .toJson(),
                        queryTaskTree);
    // These calls sit between query_task_tree and current_task to keep the companion tools in
    // their place in the registration order; moving them changes that order.
    registerNoteAndFileTools(server);
    registerIssueLinkAndRecordTools(server);
    registerFigureTools(server);
    // Takes no arguments, so the schema is empty and the handler ignores the JSON it is given; the
    // same holds for current_task_item.
    server.registerTool(QStringLiteral("current_task"),
                        QStringLiteral("获取当前打开的任务信息。从当前页面路由参数或上下文服务中获取任务信息。"),
                        McpSchema().toJson(), currentTask);
    server.registerTool(QStringLiteral("current_task_item"),
                        QStringLiteral("获取当前选中的任务项（子任务）信息。从当前页面路由参数中获取任务项ID和任务ID。"),
                        McpSchema().toJson(), currentTaskItem);
}

} // namespace tavrio
