#include "app/view/mobile/task/detail/task_item_draft.h"

#include "app/service/task/task_service.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"

#include <QPointer>

namespace tavrio {

QCoro::Task<void> createTaskItem(TaskNodeListController *tree, TaskTreeNodePtr parent, TaskItemDraft draft)
{
    const QString title = draft.title.trimmed();
    if (!tree || title.isEmpty())
        co_return;
    const QString description = draft.description.trimmed();
    if (description.isEmpty()) {
        co_await tree->createTaskNode(std::move(parent), title);
        co_return;
    }
    // A child of an item deleted meanwhile would be a live item no tree shows.
    QPointer<TaskNodeListController> guard(tree);
    if (parent && !co_await tree->storedItem(parent->uuid()))
        co_return;
    if (!guard)
        co_return;
    // The tree's own create takes a name only; the item is built the same way
    // with its description, so the new row is written once.
    cloud_client::ZoltTaskNode item;
    item.uuid = cloud_client::UuidValue::generate();
    item.name = title;
    item.description = description;
    item.orderIndex = tree->nextOrderIndex(parent);
    if (parent)
        item.puuid = parent->uuid();
    if (tree->task)
        item.taskId = tree->task->uuid.toString();
    co_await tree->taskService().createTaskNode(std::move(item));
    if (guard)
        co_await guard->refresh();
}

} // namespace tavrio
