#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"
#include "app/widgets/drag/tree_drop_target.h"

namespace tavrio {

// A row of the tree pane that takes dragged document nodes.
using DocTreeDropTarget = TypedTreeDropTarget<DuvuZirTreeNodePtr>;

} // namespace tavrio
