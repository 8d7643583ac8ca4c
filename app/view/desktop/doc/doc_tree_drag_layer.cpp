/*
 * Adapts the general drag layer to document nodes by supplying two callbacks: one stores the
 * global pointer position in the tree controller, the other builds the tile.
 */
#include "app/view/desktop/doc/doc_tree_drag_layer.h"

#include "app/view/desktop/doc/doc_tree_drag_feedback.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include <QPointer>

namespace tavrio {

DocTreeDragLayer::DocTreeDragLayer(DuvuZirTreeController *controller, QWidget *area, QObject *parent)
    : TreeDragLayer(
        area,
        [c = QPointer<DuvuZirTreeController>(controller)](const QPoint &globalPos) {
    // The layer doesn't own the controller; once that is gone, positions are dropped.
    if (c)
        c->dragPointer = globalPos;
        },
        parent)
{
}

DocTreeDragLayer::~DocTreeDragLayer() = default;

void DocTreeDragLayer::press(const DuvuZirTreeNodePtr &node, bool selected, const QPoint &globalPos)
{
    // The node is passed on as the drag's payload, and the tile is created with the window it is
    // handed as parent.
    TreeDragLayer::press(
        node,
        [node, selected](QWidget *window) -> QWidget * { return new DocTreeDragFeedback(node, selected, window); },
        globalPos);
}

} // namespace tavrio
