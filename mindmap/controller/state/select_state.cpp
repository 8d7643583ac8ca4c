/*
 * Moves the single selection, clearing the old node before flagging the new one.
 */
#include "mindmap/controller/state/select_state.h"

namespace mindmap {

void MindSelectState::setSelectNode(const MindNodePtr &node)
{
    const bool same = (!node && !_selectNode) || (node && _selectNode && node->sameAs(*_selectNode));
    if (same)
        return;
    if (_selectNode) {
        _selectNode->closeEdit();
        _selectNode->updateTapSelected(false);
    }
    // Null is stored too and leaves nothing selected.
    _selectNode = node;
    if (node)
        node->updateTapSelected(true);
}

} // namespace mindmap
