#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QHash>

#include <functional>
#include <optional>

namespace tavrio {

// The in-memory tree of one group's document nodes; it never touches storage.
class DuvuZirTree final
{
public:
    // Rows in the service's order (oldest first); `isExpanded` gives each node's flag.
    // Rows whose parent is not among them become roots; rows caught in a parent cycle
    // are reachable from no root and are left out.
    static DuvuZirTree build(const QList<DuvuZirNodePtr> &rows,
                             const std::function<bool(const cloud_client::DuvuZirNode &)> &isExpanded = {});

    std::optional<QList<DuvuZirTreeNodePtr>> roots;

    void sortByOrderIndex();
    void initParent();
    void calcDepth();
    QList<DuvuZirTreeNodePtr> getExpandedList();
    QList<DuvuZirTreeNodePtr> getList() const;
    DuvuZirTreeNode *findDocNode(const QString &uuid) const;
    // Node uuid to its parent's uuid, none for a root.
    QHash<QString, std::optional<QString>> getParentStatus() const;
    QHash<QString, bool> getExpandStatus() const;

    static bool canDrag(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged);
    void dragToTop(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged);
    void dragToBottom(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged);
    void dragToChildren(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged);

    void deleteDocNode(const DuvuZirTreeNode &node);
    void insert(qsizetype index, const DuvuZirTreeNodePtr &node);
    int getChildDocPageIndex(const cloud_client::DuvuZirNode &row) const;
    DuvuZirTreeNodePtr removeAt(qsizetype index);
    // Direction 1 moves a root down, anything else up; non-roots stay.
    void moveDocNode(const cloud_client::DuvuZirNode &row, int direction);

private:
    enum class Side { Before, After };
    void dragBeside(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged, Side side);
};

// The shared pointer of a tree node, found in its parent's children or among the roots.
DuvuZirTreeNodePtr sharedNodeOf(const DuvuZirTree &tree, const DuvuZirTreeNode &node);

} // namespace tavrio
