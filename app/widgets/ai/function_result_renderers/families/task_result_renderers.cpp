/*
 * Builds the card bodies for the task and task item tools. Most single-task builders add a title
 * through addTitleLine() and finish with openTaskWhenKnown(), which sets the card's button;
 * titled() packages that pair for tools needing nothing more. The two searches instead list blocks
 * from taskItem() and taskItemItem(), which carry their own actions. taskResultRenderers()
 * registers everything, and the readers accept an empty record, so the builders mostly need no
 * check of their own.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace task_rows {

using namespace result_lines;
using namespace result_fields;

// Shared by the task search and the task item search; it limits the blocks, not the number
// reported above them.
constexpr int kListedTasks = 10;

const QString kOpenTask = QStringLiteral("打开任务");
const QString kViewTask = QStringLiteral("查看任务");

// Says whether a plain id may stand for the task. With TaskIdOnly, {"id": "x"} names no task and
// the card gets no button; with TaskIdOrId it opens "x".
enum class TaskIdKeys { TaskIdOrId, TaskIdOnly };

std::optional<QString> taskId(const std::optional<base::Json> &record, TaskIdKeys keys)
{
    // Either way only a text is accepted, so a numeric id reads as absent.
    return keys == TaskIdKeys::TaskIdOrId ? firstText(record, {"taskId", "id"}) : text(record, "taskId");
}

void addTitleLine(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Title, *title);
}

// The card's own button: only on success and with a known task.
void openTaskWhenKnown(const FunctionResultContext &context, FunctionResultRenderModel &model, const QString &label,
                       TaskIdKeys keys, const char *itemKey = nullptr)
{
    const auto id = taskId(context.record, keys);
    if (!id || context.failed)
        return;
    // An item key that is not given, or whose value is missing or not a text, leaves the sub-id
    // empty. The action then names the task alone.
    const QString item = itemKey ? text(context.record, itemKey).value_or(QString()) : QString();
    model.openAction = openButton(Target::Task, label, *id, item);
}

// A title line and a button, as most task cards have.
Build titled(const QString &label, TaskIdKeys keys, const char *itemKey = nullptr)
{
    // label is copied, but itemKey is captured as a bare pointer. The builder outlives this call,
    // so pass a string literal or another string that lasts as long as the registry.
    return [label, keys, itemKey](const FunctionResultContext &context, FunctionResultRenderModel &model) {
        addTitleLine(context, model);
        openTaskWhenKnown(context, model, label, keys, itemKey);
    };
}

void buildCreateTask(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    addTitleLine(context, model);
    if (const auto id = taskId(context.record, TaskIdKeys::TaskIdOrId))
        model.body << copyable(QStringLiteral("task_alt"), QStringLiteral("ID"), *id);
    openTaskWhenKnown(context, model, kOpenTask, TaskIdKeys::TaskIdOrId);
}

// Serves both delete tools and sets no action. Without a title the body stays empty.
void buildDeleted(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    if (const auto title = shown(context.record, "title"))
        model.body << line(Kind::Text, *title, 8);
}

void buildCurrentTask(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    addTitleLine(context, model);
    if (const auto description = shown(context.record, "description")) {
        ResultBodyItem faded = line(Kind::Faded, *description);
        faded.maxLines = 2;
        model.body << faded;
    }
    openTaskWhenKnown(context, model, kOpenTask, TaskIdKeys::TaskIdOrId);
}

void buildQueryTree(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    addTitleLine(context, model);
    // Read with shown() so that a number and a text both work: 12 and "12" each give "包含 12 个任务项".
    if (const auto itemCount = shown(context.record, "itemCount"))
        model.body << line(Kind::Faded, QStringLiteral("包含 ") + *itemCount + QStringLiteral(" 个任务项"), 4);
    openTaskWhenKnown(context, model, kViewTask, TaskIdKeys::TaskIdOnly);
}

void buildUpdateItem(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const auto id = taskId(context.record, TaskIdKeys::TaskIdOrId);
    const auto itemId = firstText(context.record, {"taskItemId", "id", "itemId"});
    // name is used only when title is absent or null. An empty title is still found, which leaves
    // label empty and sends the heading to the item id below.
    const QString label = shown(context.record, "title").value_or(shown(context.record, "name").value_or(QString()));
    if (context.record) {
        if (!label.isEmpty())
            model.body << line(Kind::Title, label, 8);
        else if (itemId)
            model.body << line(Kind::Title, QStringLiteral("任务项 ") + *itemId, 8);
    }
    // Added only under a real label. Without one the heading already carries the item id, and this
    // line would show it twice.
    if (itemId && !label.isEmpty())
        model.body << line(Kind::Faded, QStringLiteral("ID: ") + *itemId, 4);
    if (id && !context.failed)
        model.openAction = openButton(Target::Task, kViewTask, *id, itemId.value_or(QString()));
}

ResultBodyItem titleInItem(const QString &title, bool struck)
{
    ResultBodyItem item = line(Kind::Title, title);
    item.maxLines = 1;
    item.strikeOut = struck;
    return item;
}

// One found task as a block. Completion comes from the status text and its title from name, unlike
// taskItemItem(), which reads a boolean and title.
ResultBodyItem taskItem(const base::Json &task)
{
    // An absent or non-text status compares unequal, so such a task is drawn as open.
    const bool completed = text(task, "status") == QStringLiteral("completed");
    QList<ResultBodyItem> children{titleInItem(shown(task, "name").value_or(QStringLiteral("无标题")), completed)};
    if (const auto description = shown(task, "description")) {
        ResultBodyItem faded = line(Kind::Faded, *description);
        faded.maxLines = 1;
        children << faded;
    }
    std::optional<ResultOpenAction> action;
    if (const auto id = text(task, "taskId"))
        action = openButton(Target::Task, kOpenTask, *id);
    // block() sets neither icon nor iconTone, so the completion mark is added afterwards. The same
    // flag also strikes out the title, which keeps the two signs in agreement.
    ResultBodyItem item = block(children, action);
    item.icon = completed ? QStringLiteral("check_circle") : QStringLiteral("circle_outlined");
    item.iconTone = completed ? Tone::Primary : Tone::Muted;
    return item;
}

// One found task item as a block. The action needs taskId; taskItemId only refines it, so an item
// known by taskItemId alone gets no action.
ResultBodyItem taskItemItem(const base::Json &element)
{
    // Only the boolean true counts: the text "true" or the number 1 leaves the box unchecked.
    const bool done = isTrue(element, "completed");
    std::optional<ResultOpenAction> action;
    if (const auto id = text(element, "taskId"))
        action = openButton(Target::Task, kOpenTask, *id, text(element, "taskItemId").value_or(QString()));
    ResultBodyItem item = block({titleInItem(shown(element, "title").value_or(QStringLiteral("无标题")), done)},
                                action);
    item.icon = done ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank");
    item.iconTone = done ? Tone::Primary : Tone::Muted;
    return item;
}

void buildSearchTasks(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const base::Json *tasks = array(context.record, "tasks");
    const int count = arrayLength(context.record, "tasks");
    if (const auto keyword = shown(context.record, "keyword"))
        model.body << keywordChip(*keyword);
    model.body << line(Kind::Small, countText(count, QStringLiteral(" 个任务"), QStringLiteral("未找到相关任务")));
    // tasks is nullptr only when count is 0, so the dereference is never reached without an array.
    // With 14 matches the line above says 14 and ten blocks follow.
    for (int i = 0; i < count && i < kListedTasks; ++i)
        model.body << taskItem((*tasks)[i]);
}

void buildSearchItems(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const base::Json *items = array(context.record, "items");
    const int count = arrayLength(context.record, "items");
    model.body << line(Kind::Small, countText(count, QStringLiteral(" 个任务项"), QStringLiteral("未找到相关任务项")));
    // Elements that are not objects still produce a block, with the placeholder title, an empty
    // box and no action.
    for (int i = 0; i < count && i < kListedTasks; ++i)
        model.body << taskItemItem((*items)[i]);
}

} // namespace task_rows

// The key mode and item key passed to titled() are what set its cards apart: current_task_item
// accepts a plain id as the task, while create_task_item insists on taskId. Both hand taskItemId
// on as the sub-id.
QList<FunctionResultRendererEntry> taskResultRenderers()
{
    using namespace task_rows;
    return {
        entry("create_task", "创建任务", "创建任务成功", "创建任务失败", "task_alt", buildCreateTask),
        entry("search_tasks", "搜索任务", "搜索任务完成", "搜索任务失败", "search", buildSearchTasks),
        entry("delete_task", "删除任务", "删除任务成功", "删除任务失败", "delete_outline", buildDeleted),
        entry("current_task", "获取当前任务", "当前任务", "获取失败", "task", buildCurrentTask),
        entry("current_task_item", "获取当前任务项", "当前任务项", "获取失败", "check_box",
              titled(kOpenTask, TaskIdKeys::TaskIdOrId, "taskItemId")),
        entry("update_task", "更新任务", "更新任务成功", "更新任务失败", "edit",
              titled(kViewTask, TaskIdKeys::TaskIdOrId)),
        entry("open_task", "打开任务", "已打开任务", "打开任务失败", "open_in_new",
              titled(kViewTask, TaskIdKeys::TaskIdOrId)),
        entry("create_task_item", "创建任务项", "创建任务项成功", "创建任务项失败", "add_task",
              titled(kOpenTask, TaskIdKeys::TaskIdOnly, "taskItemId")),
        entry("search_task_items", "搜索任务项", "搜索任务项完成", "搜索任务项失败", "search", buildSearchItems),
        entry("update_task_item", "更新任务项", "更新任务项成功", "更新任务项失败", "check_box", buildUpdateItem),
        entry("delete_task_item", "删除任务项", "删除任务项成功", "删除任务项失败", "delete_outline", buildDeleted),
        entry("query_task_tree", "查询任务树", "查询任务树成功", "查询任务树失败", "account_tree", buildQueryTree),
    };
}

} // namespace tavrio
