#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"

#include <QWidget>

namespace tavrio {

// The tile under the pointer while an item row is dragged: the node's arrow
// (with children) or a done icon (a leaf), then its name on one line.
class TaskNodeDragFeedback final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 36;

    explicit TaskNodeDragFeedback(TaskTreeNodePtr node, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskTreeNodePtr _node;
};

} // namespace tavrio
