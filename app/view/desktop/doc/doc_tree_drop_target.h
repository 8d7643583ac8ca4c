#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QPointF>

namespace tavrio {

// A row of the tree pane that takes dragged tree nodes. The drag layer calls these
// in order: will-accept on entering, move while over it, then leave or accept.
class DocTreeDropTarget
{
public:
    virtual ~DocTreeDropTarget() = default;

    virtual bool dragWillAccept(const DuvuZirTreeNodePtr &dragged) = 0;
    virtual void dragMoveAt(const QPointF &globalPointer) = 0;
    virtual void dragLeave() = 0;
    virtual void dragAccept(const DuvuZirTreeNodePtr &dragged) = 0;
};

} // namespace tavrio
