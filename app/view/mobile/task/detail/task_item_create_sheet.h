#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/view/mobile/task/detail/task_item_draft.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// "新增任务项": the sheet in which a new task item's title and description are
// entered. It answers the draft, title trimmed, or none when closed otherwise.
class TaskItemCreateSheet final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskItemCreateSheet(TaskTreeNodePtr parent, QWidget *context = nullptr);

    static QCoro::Task<std::optional<TaskItemDraft>> show(QWidget *context, TaskTreeNodePtr parent);

private:
    TaskTreeNodePtr _parent;
};

} // namespace tavrio
