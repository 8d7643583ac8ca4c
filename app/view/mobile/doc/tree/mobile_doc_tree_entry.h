#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <optional>

namespace tavrio {

// One row of the tree panel: a folder header or a node, indented by the node's
// depth plus `depthOffset`.
struct MobileDocTreeEntry
{
    std::optional<cloud_client::DuvuZirGroup> group;
    DuvuZirTreeNodePtr node;
    int depthOffset = 0;

    static MobileDocTreeEntry folder(cloud_client::DuvuZirGroup group) { return {std::move(group), {}, 0}; }
    static MobileDocTreeEntry docNode(DuvuZirTreeNodePtr node, int depthOffset = 0)
    {
        return {std::nullopt, std::move(node), depthOffset};
    }

    // The folders in their order without repeated uuids, the active one appended when missing.
    static QList<cloud_client::DuvuZirGroup> visibleGroups(const QList<cloud_client::DuvuZirGroup> &groups,
                                                           const std::optional<cloud_client::DuvuZirGroup> &active);
    // Without folders the nodes alone; else each folder, the active one followed by its nodes one level in.
    static QList<MobileDocTreeEntry> build(const QList<cloud_client::DuvuZirGroup> &groups,
                                           const QString &activeGroupId, const QList<DuvuZirTreeNodePtr> &nodes);
};

} // namespace tavrio
