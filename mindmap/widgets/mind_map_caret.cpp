/*
 * Saves the selection of a canvas in an opaque value and puts it back later, provided the same
 * controller is in use and nothing has been selected since.
 */
#include "mindmap/widgets/mind_map_widget.h"

namespace mindmap {

namespace {

// The selection of one controller; the nodes are held weakly, so nodes
// deleted in the meantime are not selected again.
struct KeptSelection
{
    // Serves as an identity to compare with; it is not dereferenced.
    const MindMapController *controller = nullptr;
    std::weak_ptr<MindNode> selected;
    std::vector<std::weak_ptr<MindNode>> group;
};

} // namespace

std::any MindMap::keptCaret() const
{
    // selectState() has no const form, hence the cast; the state is just read here.
    auto &select = const_cast<MindMapController &>(_controller).selectState();
    KeptSelection kept{&_controller, select.selectNode(), {}};
    for (const MindNodePtr &node : select.selectNodes)
        kept.group.push_back(node);
    return kept;
}

void MindMap::restoreKeptCaret(const std::any &caret)
{
    const auto *kept = std::any_cast<KeptSelection>(&caret);
    auto &select = _controller.selectState();
    // A selection made in the meantime wins over the kept one, be it a single node or a group.
    if (!kept || kept->controller != &_controller || select.selectNode() || !select.selectNodes.empty())
        return;
    const MindNodePtr selected = kept->selected.lock();
    // A node can be alive yet out of the shown tree, as after a collapse; such a node is left
    // unselected.
    if (selected && isNodeAttached(*selected))
        select.setSelectNode(selected);
    for (const auto &weak : kept->group)
        if (const MindNodePtr node = weak.lock(); node && isNodeAttached(*node))
            select.selectNodes.push_back(node);
    update();
}

} // namespace mindmap
