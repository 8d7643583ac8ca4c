#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QWidget>

namespace tavrio {

// The tile that follows the pointer while a tree row is dragged: the node's arrow or
// type icon and its title on the primary colour; it takes no input.
class DocTreeDragFeedback final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 36;

    DocTreeDragFeedback(DuvuZirTreeNodePtr node, bool selected, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DuvuZirTreeNodePtr _node;
    bool _selected;
};

} // namespace tavrio
