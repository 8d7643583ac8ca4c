/*
 * Turns folders and document nodes into the flat list of rows that the tree panel shows. The
 * folder list is cleaned of repeats first, then expanded into rows, with the nodes placed under
 * the folder whose uuid is the active one.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_entry.h"

#include <QSet>

namespace tavrio {

QList<cloud_client::DuvuZirGroup> MobileDocTreeEntry::visibleGroups(
    const QList<cloud_client::DuvuZirGroup> &groups, const std::optional<cloud_client::DuvuZirGroup> &active)
{
    QList<cloud_client::DuvuZirGroup> out;
    QSet<QString> seen;
    for (const auto &g : groups) {
        const QString uuid = g.uuid.toString();
        if (seen.contains(uuid))
            continue;
        // The first copy of a uuid wins: folders A, B, A with active C give A, B, C.
        seen.insert(uuid);
        out << g;
    }
    if (active && !seen.contains(active->uuid.toString()))
        out << *active;
    return out;
}

QList<MobileDocTreeEntry> MobileDocTreeEntry::build(const QList<cloud_client::DuvuZirGroup> &groups,
                                                    const QString &activeGroupId,
                                                    const QList<DuvuZirTreeNodePtr> &nodes)
{
    QList<MobileDocTreeEntry> out;
    if (groups.isEmpty()) {
        out.reserve(nodes.size());
        for (const auto &n : nodes)
            out << docNode(n, 0);
        return out;
    }
    out.reserve(groups.size() + nodes.size());
    // Nodes follow each folder matching the active id, so a repeated folder would repeat them;
    // with no match, just headers come out.
    for (const auto &g : groups) {
        out << folder(g);
        if (g.uuid.toString() == activeGroupId)
            for (const auto &n : nodes)
                out << docNode(n, 1);
    }
    return out;
}

} // namespace tavrio
