#include "app/view/desktop/doc/duvu_zir_tree.h"

#include <QSet>

#include <algorithm>

namespace tavrio {

namespace {

void sortRecursively(QList<DuvuZirTreeNodePtr> &list)
{
    std::stable_sort(list.begin(), list.end(), orderIndexLess);
    for (const auto &node : list)
        sortRecursively(node->children);
}

qsizetype indexByUuid(const QList<DuvuZirTreeNodePtr> &list, const QString &uuid)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i]->uuid() == uuid)
            return i;
    return -1;
}

} // namespace

DuvuZirTree DuvuZirTree::build(const QList<DuvuZirNodePtr> &rows,
                               const std::function<bool(const cloud_client::DuvuZirNode &)> &isExpanded)
{
    QList<DuvuZirTreeNodePtr> ordered;
    QHash<QString, DuvuZirTreeNodePtr> byUuid;
    for (const auto &row : rows) {
        auto node = DuvuZirTreeNode::create(row, isExpanded && isExpanded(*row));
        ordered << node;
        byUuid.insert(node->uuid(), node);
    }
    DuvuZirTree tree;
    tree.roots.emplace();
    for (const auto &node : ordered) {
        const auto &puuid = node->docNode->puuid;
        const auto parent = puuid && !puuid->isEmpty() ? byUuid.value(*puuid) : DuvuZirTreeNodePtr();
        if (parent) {
            parent->children << node;
            node->parent = parent.get();
        } else {
            *tree.roots << node;
        }
    }
    // A parent cycle would keep its nodes alive through each other's children.
    QSet<DuvuZirTreeNode *> reachable;
    for (const auto &node : tree.getList())
        reachable.insert(node.get());
    for (const auto &node : ordered)
        if (!reachable.contains(node.get()))
            node->children.clear();
    tree.sortByOrderIndex();
    tree.initParent();
    tree.calcDepth();
    return tree;
}

void DuvuZirTree::sortByOrderIndex()
{
    if (roots)
        sortRecursively(*roots);
}

void DuvuZirTree::initParent()
{
    if (roots)
        for (const auto &root : *roots)
            root->setParent(nullptr);
}

void DuvuZirTree::calcDepth()
{
    if (roots)
        for (const auto &root : *roots)
            root->calcDepth(0);
}

QList<DuvuZirTreeNodePtr> DuvuZirTree::getExpandedList()
{
    calcDepth();
    QList<DuvuZirTreeNodePtr> out;
    if (roots)
        for (const auto &root : *roots)
            root->getExpandedList(out, root);
    return out;
}

QList<DuvuZirTreeNodePtr> DuvuZirTree::getList() const
{
    QList<DuvuZirTreeNodePtr> out;
    if (roots)
        for (const auto &root : *roots)
            root->getList(out, root);
    return out;
}

DuvuZirTreeNode *DuvuZirTree::findDocNode(const QString &uuid) const
{
    if (roots)
        for (const auto &root : *roots)
            if (auto *found = root->findDocNode(uuid))
                return found;
    return nullptr;
}

QHash<QString, std::optional<QString>> DuvuZirTree::getParentStatus() const
{
    QHash<QString, std::optional<QString>> status;
    for (const auto &node : getList())
        status.insert(node->uuid(), node->parent ? std::optional(node->parent->uuid()) : std::nullopt);
    return status;
}

QHash<QString, bool> DuvuZirTree::getExpandStatus() const
{
    QHash<QString, bool> status;
    for (const auto &node : getList())
        if (node->expanded)
            status.insert(node->uuid(), true);
    return status;
}

bool DuvuZirTree::canDrag(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged)
{
    if (target.uuid() == dragged.uuid())
        return false;
    // Compared path element by element, so one uuid's text can't pass for another's prefix.
    const QStringList targetPath = target.getPath(), draggedPath = dragged.getPath();
    return !(targetPath.size() >= draggedPath.size() && targetPath.mid(0, draggedPath.size()) == draggedPath);
}

void DuvuZirTree::dragToTop(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged)
{
    dragBeside(target, dragged, Side::Before);
}

void DuvuZirTree::dragToBottom(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged)
{
    dragBeside(target, dragged, Side::After);
}

void DuvuZirTree::dragToChildren(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged)
{
    if (!dragged || !canDrag(target, *dragged))
        return;
    deleteDocNode(*dragged);
    target.insert(target.children.size(), dragged);
}

void DuvuZirTree::dragBeside(DuvuZirTreeNode &target, const DuvuZirTreeNodePtr &dragged, Side side)
{
    if (!dragged || !canDrag(target, *dragged))
        return;
    DuvuZirTreeNode *parent = target.parent;
    deleteDocNode(*dragged);
    const int offset = side == Side::After ? 1 : 0;
    if (!parent) {
        const qsizetype index = roots ? indexByUuid(*roots, target.uuid()) : -1;
        if (index >= 0)
            insert(index + offset, dragged);
        return;
    }
    const qsizetype index = indexByUuid(parent->children, target.uuid());
    if (index >= 0)
        parent->insert(index + offset, dragged);
}

void DuvuZirTree::deleteDocNode(const DuvuZirTreeNode &node)
{
    QList<DuvuZirTreeNodePtr> *list = node.parent ? &node.parent->children : (roots ? &*roots : nullptr);
    if (!list)
        return;
    const qsizetype index = indexByUuid(*list, node.uuid());
    if (index >= 0)
        list->removeAt(index);
}

void DuvuZirTree::insert(qsizetype index, const DuvuZirTreeNodePtr &node)
{
    if (!node || !roots)
        return;
    roots->insert(std::clamp<qsizetype>(index, 0, roots->size()), node);
    node->docNode->puuid = std::nullopt;
    node->parent = nullptr;
}

int DuvuZirTree::getChildDocPageIndex(const cloud_client::DuvuZirNode &row) const
{
    return roots ? int(indexByUuid(*roots, row.uuid.toString())) : -1;
}

DuvuZirTreeNodePtr DuvuZirTree::removeAt(qsizetype index)
{
    if (!roots || index < 0 || index >= roots->size())
        return {};
    return roots->takeAt(index);
}

void DuvuZirTree::moveDocNode(const cloud_client::DuvuZirNode &row, int direction)
{
    const int index = getChildDocPageIndex(row);
    if (index < 0)
        return;
    if (direction == 1 ? index >= roots->size() - 1 : index < 1)
        return;
    const auto node = removeAt(index);
    insert(direction == 1 ? index + 1 : index - 1, node);
}

DuvuZirTreeNodePtr sharedNodeOf(const DuvuZirTree &tree, const DuvuZirTreeNode &node)
{
    const QList<DuvuZirTreeNodePtr> *list = node.parent ? &node.parent->children
                                                        : (tree.roots ? &*tree.roots : nullptr);
    if (!list)
        return {};
    const qsizetype index = indexByUuid(*list, node.uuid());
    return index >= 0 ? list->at(index) : DuvuZirTreeNodePtr();
}

} // namespace tavrio
