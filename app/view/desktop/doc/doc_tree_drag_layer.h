#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"
#include "app/widgets/drag/tree_drag_layer.h"

namespace tavrio {

class DuvuZirTreeController;

// The document tree's drag layer: it lifts document nodes, shows their tile and
// writes the pointer into the tree controller for the rows' zones.
class DocTreeDragLayer final : public TreeDragLayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocTreeDragLayer)

public:
    DocTreeDragLayer(DuvuZirTreeController *controller, QWidget *area, QObject *parent = nullptr);
    ~DocTreeDragLayer() override;

    using TreeDragLayer::press;
    void press(const DuvuZirTreeNodePtr &node, bool selected, const QPoint &globalPos);
};

} // namespace tavrio
