#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"

#include <QColor>
#include <QWidget>

namespace tavrio {

// The card under the finger while an item row is dragged: the node's arrow
// (with children) or a done icon (a leaf), then its name on one line.
class MobileTaskItemDragFeedback final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 40;

    MobileTaskItemDragFeedback(TaskTreeNodePtr node, QColor tint, QColor text, QColor icon, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskTreeNodePtr _node;
    QColor _tint;
    QColor _text;
    QColor _icon;
};

} // namespace tavrio
