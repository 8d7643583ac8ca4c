/*
 * Holds the selection, focus and view size that the map's controller shares out.
 */
#pragma once

#include "mindmap/data/mind_node.h"

namespace mindmap {

class MindSelectState
{
public:
    const MindNodePtr &selectNode() const { return _selectNode; }
    // Moves the tap-selected flag; the old node's editor closes.
    void setSelectNode(const MindNodePtr &node);

    std::vector<MindNodePtr> selectNodes;

private:
    MindNodePtr _selectNode;
};

class MindFocusState
{
public:
    bool hasFocus = false;
    std::function<void()> onChanged;
    void updateState(bool value)
    {
        if (value == hasFocus)
            return;
        // Stored before the call, so onChanged already reads the new value.
        hasFocus = value;
        if (onChanged)
            onChanged();
    }
};

struct MindLayoutState
{
    // Empty until a size is set; until then scrolling to a node does nothing.
    std::optional<QSizeF> viewSize;
};

} // namespace mindmap
