#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

class TaskNodeListController;

// What the item sheet collects for a new task item.
struct TaskItemDraft
{
    QString title;
    QString description;
};

// Creates the item under `parent` (none: a root item) in the tree's task and
// reloads the tree. A description is stored with the item in the same write.
QCoro::Task<void> createTaskItem(TaskNodeListController *tree, TaskTreeNodePtr parent, TaskItemDraft draft);

} // namespace tavrio
