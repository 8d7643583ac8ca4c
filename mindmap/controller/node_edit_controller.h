#pragma once

#include "mindmap/data/mind_node.h"

#include <functional>

namespace mindmap {

class MindMapController;

// What each node view is given: the map, its node and the editor callbacks.
struct NodeEditController
{
    MindMapController *controller = nullptr;
    MindNodePtr node;
    std::function<void(const QString &)> onLabelChanged;
    std::function<void(bool)> onEditChanged;

    void closeEdit() const
    {
        if (onEditChanged)
            onEditChanged(false);
    }
    QStringList childNoteList() const { return node->childNoteList(); }
    QStringList getExistChildNoteList() const { return node->childNoteList(); }
    // The view shows its link and note row only then.
    static bool hasChildInfo(const MindNode &n) { return n.info->link.has_value() || !n.childNoteList().isEmpty(); }
};

} // namespace mindmap
