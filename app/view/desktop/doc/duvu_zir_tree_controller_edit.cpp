#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/doc/doc_service_impl.h"

#include <algorithm>

namespace tavrio {

namespace {

qint64 nextOrderIndex(const QList<DuvuZirTreeNodePtr> &siblings)
{
    if (siblings.isEmpty())
        return 0;
    qint64 largest = 0;
    for (const auto &s : siblings)
        largest = std::max(largest, orderIndexOf(*s->docNode));
    return largest + 1;
}

// A node just created joins the tree as the last of its siblings, its parent open to show it.
void addCreatedNode(DuvuZirTree &tree, const cloud_client::DuvuZirNode &row)
{
    auto node = DuvuZirTreeNode::create(std::make_shared<cloud_client::DuvuZirNode>(row));
    if (row.puuid && !row.puuid->isEmpty()) {
        auto *parent = tree.findDocNode(*row.puuid);
        if (!parent)
            return;
        parent->children << node;
        node->parent = parent;
        parent->expanded = true;
        return;
    }
    if (!tree.roots)
        tree.roots.emplace();
    tree.roots->append(node);
}

QList<cloud_client::DuvuZirNode> plainRows(const QList<DuvuZirNodePtr> &rows)
{
    QList<cloud_client::DuvuZirNode> out;
    for (const auto &row : rows)
        out << *row;
    return out;
}

} // namespace

void DuvuZirTreeController::addUnique(RowSet &set, const DuvuZirNodePtr &row)
{
    for (const auto &r : set)
        if (r->uuid.toString() == row->uuid.toString())
            return;
    set << row;
}

QCoro::Task<void> DuvuZirTreeController::createDocNode(std::optional<cloud_client::DuvuZirNode> parent,
                                                       std::optional<QString> nodeType,
                                                       std::optional<QString> groupUuid,
                                                       std::optional<QString> repoUuid)
{
    const auto group = parent && parent->docGroupId ? parent->docGroupId : (groupUuid ? groupUuid : docGroupId());
    const auto repo = parent && parent->docRepoId ? parent->docRepoId : (repoUuid ? repoUuid : docRepoId());
    qint64 order = 0;
    if (const auto tree = getDocTreeForGroup(group)) {
        if (!parent)
            order = nextOrderIndex(tree->roots.value_or(QList<DuvuZirTreeNodePtr>()));
        else if (const auto *p = tree->findDocNode(parent->uuid.toString()))
            order = nextOrderIndex(p->children);
    }
    cloud_client::DuvuZirNode row;
    row.uuid = cloud_client::UuidValue::generate();
    if (parent)
        row.puuid = parent->uuid.toString();
    row.title = kNewNodeTitle;
    // Named, so a node that later holds others still counts as a document, not
    // as a folder of the Markdown import.
    row.docNodeType = nodeType.value_or(QStringLiteral("richtext"));
    row.docRepoId = repo;
    row.docGroupId = group;
    row.orderIndex = order;
    QPointer<DuvuZirTreeController> self(this);
    const QString id = row.uuid.toString();
    _creatingIds.insert(id);
    try {
        co_await docService().createDocNode(row);
    } catch (...) {
        if (self) {
            _creatingIds.remove(id);
            _createdRows.remove(id);
        }
        throw;
    }
    if (!self)
        co_return;
    _creatingIds.remove(id);
    std::optional<cloud_client::DuvuZirNode> stored;
    if (_createdRows.contains(id))
        stored = _createdRows.take(id);
    // A load that read the group's rows before this write reads them again.
    noteLocalEdit(group);
    if (group && !group->isEmpty()) {
        if (!_expandedGroups.contains(*group))
            _expandedGroups << *group;
        saveExpandedDocGroupIds();
    }
    const auto createdNode = [&]() -> const DuvuZirTreeNode * {
        const auto tree = getDocTreeForGroup(group);
        return tree ? tree->findDocNode(id) : nullptr;
    };
    // Shown at once in the tree at hand, as stored; a load under way reads the rows again.
    if (!createdNode() && getDocTreeForGroup(group)) {
        if (!stored) {
            stored = co_await docService().queryNode(id);
            if (!self)
                co_return;
        }
        if (const auto tree = getDocTreeForGroup(group); stored && tree && !createdNode())
            addCreatedNode(*tree, *stored);
    }
    // A group not loaded yet shows it once its load ends; another load's own reason may follow.
    for (int attempt = 0; attempt < 3 && !createdNode(); ++attempt) {
        if (group && isDocGroupTreeLoading(*group))
            co_await waitForGroupLoad(*group);
        else
            co_await fetchDocTree(group);
        if (!self)
            co_return;
    }
    const auto *created = createdNode();
    if (!created)
        co_return;
    if (group != docGroupId()) {
        expandDocGroup(group);
        if (_host && group)
            _host->selectDocGroup(*group);
    }
    co_await openDocNode(*created->docNode);
}

QCoro::Task<void> DuvuZirTreeController::renameDocNode(DuvuZirNodePtr row, QString title)
{
    row->title = title;
    // The title goes onto the node as stored now: what another writer changed meanwhile
    // stays, and a node deleted meanwhile stays deleted.
    QPointer<DuvuZirTreeController> self(this);
    auto written = co_await docService().queryNode(row->uuid.toString());
    if (!self || !written)
        co_return;
    written->title = title;
    if (auto *shown = findLoadedDocNode(row->uuid.toString()))
        shown->docNode->title = title;
    noteLocalEdit(written->docGroupId);
    co_await docService().updateDocNode(*written);
    if (self)
        emit updateView();
}

QCoro::Task<void> DuvuZirTreeController::deleteDocNodeList(QList<DuvuZirNodePtr> rows)
{
    if (rows.isEmpty())
        co_return;
    QPointer<DuvuZirTreeController> self(this);
    const auto answer = co_await docService().deleteDocNodeList(plainRows(rows));
    if (!self || answer.code != 200)
        co_return;
    QStringList groups;
    for (const auto &row : rows) {
        const auto g = row->docGroupId ? row->docGroupId : docGroupId();
        if (g && !groups.contains(*g))
            groups << *g;
    }
    std::vector<QCoro::Task<void>> loads;
    for (const auto &g : groups)
        loads.push_back(fetchDocTree(g));
    for (auto &load : loads)
        co_await std::move(load);
    if (!self || !_host)
        co_return;
    for (const auto &row : rows)
        _host->closeDeletedTab(row->uuid.toString());
}

QCoro::Task<void> DuvuZirTreeController::moveDocNode(DuvuZirNodePtr row, int direction)
{
    const auto tree = getDocTreeForGroup(row->docGroupId);
    if (!tree)
        co_return;
    tree->moveDocNode(*row, direction);
    noteLocalEdit(row->docGroupId);
    QPointer<DuvuZirTreeController> self(this);
    if (const auto siblings = getBrotherNodeList(*row, *tree))
        co_await docService().updateDocNodeList(plainRows(*siblings));
    if (self)
        emit updateView();
}

std::optional<QList<DuvuZirNodePtr>> DuvuZirTreeController::getBrotherNodeList(const cloud_client::DuvuZirNode &row,
                                                                               const DuvuZirTree &tree)
{
    const QList<DuvuZirTreeNodePtr> *siblings = nullptr;
    if (!row.puuid)
        siblings = tree.roots ? &*tree.roots : nullptr;
    else if (const auto *parent = tree.findDocNode(*row.puuid))
        siblings = &parent->children;
    if (!siblings)
        return std::nullopt;
    QList<DuvuZirNodePtr> rows;
    for (const auto &s : *siblings) {
        s->docNode->orderIndex = rows.size();
        rows << s->docNode;
    }
    return rows;
}

bool DuvuZirTreeController::canMoveDocNode(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged) const
{
    const auto &tg = target.docNode->docGroupId, &dg = dragged.docNode->docGroupId;
    if (!tg || !dg)
        return false;
    if (*tg == *dg) {
        const auto tree = getDocTreeForGroup(tg);
        return tree && DuvuZirTree::canDrag(target, dragged);
    }
    return dragged.findDocNode(target.uuid()) == nullptr;
}

QCoro::Task<void> DuvuZirTreeController::moveDocNodeByDrag(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged,
                                                           DragPosition position)
{
    const auto tg = target->docNode->docGroupId, dg = dragged->docNode->docGroupId;
    if (tg && dg && *tg != *dg) {
        co_await moveDocNodeAcrossGroups(target, dragged, position);
        co_return;
    }
    const auto tree = getDocTreeForGroup(tg);
    // The rows may show a tree that a reload replaced during the gesture: the drop is applied
    // to the current tree, by node.
    target = currentNodeOf(target);
    dragged = currentNodeOf(dragged);
    if (!tree || !target || !dragged) {
        emit updateView();
        co_return;
    }
    const auto before = tree->getParentStatus();
    switch (position) {
    case DragPosition::top: tree->dragToTop(*target, dragged); break;
    case DragPosition::bottom: tree->dragToBottom(*target, dragged); break;
    case DragPosition::center: tree->dragToChildren(*target, dragged); break;
    case DragPosition::none: break;
    }
    RowSet set;
    if (const auto siblings = getBrotherNodeList(*dragged->docNode, *tree))
        for (const auto &row : *siblings)
            addUnique(set, row);
    const auto after = tree->getParentStatus();
    for (const auto &node : tree->getList())
        if (after.value(node->uuid()) != before.value(node->uuid()))
            addUnique(set, node->docNode);
    noteLocalEdit(tg);
    // Shown before it is stored: the write may wait behind loads on the database's thread.
    emit updateView();
    QPointer<DuvuZirTreeController> self(this);
    try {
        co_await docService().updateDocNodeList(plainRows(set));
    } catch (...) {
        // The tree shows a move that was not stored: it loads the stored order again.
        if (self)
            startDetached(fetchDocTree(tg));
        throw;
    }
}

void DuvuZirTreeController::addSiblingOrderUpdates(QList<DuvuZirTreeNodePtr> &siblings, RowSet &set)
{
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        siblings[i]->docNode->orderIndex = i;
        addUnique(set, siblings[i]->docNode);
    }
}

void DuvuZirTreeController::removeNodeFromTree(DuvuZirTree &tree, const DuvuZirTreeNode &node, RowSet &set) const
{
    QList<DuvuZirTreeNodePtr> *list = node.parent ? &node.parent->children : (tree.roots ? &*tree.roots : nullptr);
    if (!list)
        return;
    list->removeIf([&](const DuvuZirTreeNodePtr &n) { return n->uuid() == node.uuid(); });
    addSiblingOrderUpdates(*list, set);
}

void DuvuZirTreeController::applyGroupToSubtree(const DuvuZirTreeNodePtr &node, const QString &groupUuid,
                                                const std::optional<QString> &repoUuid, RowSet &set) const
{
    QList<DuvuZirTreeNodePtr> subtree;
    node->getList(subtree, node);
    for (const auto &n : subtree) {
        n->docNode->docGroupId = groupUuid;
        n->docNode->docRepoId = repoUuid;
        addUnique(set, n->docNode);
    }
}

QCoro::Task<void> DuvuZirTreeController::ensureTreeForMove(QString groupUuid)
{
    if (!getDocTreeForGroup(groupUuid))
        co_await fetchDocTree(groupUuid);
}

QCoro::Task<void> DuvuZirTreeController::moveDocNodeAcrossGroups(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged,
                                                                 DragPosition position)
{
    const QString source = *dragged->docNode->docGroupId, destination = *target->docNode->docGroupId;
    QPointer<DuvuZirTreeController> self(this);
    co_await ensureTreeForMove(destination);
    if (!self)
        co_return;
    const auto sourceTree = getDocTreeForGroup(source), destinationTree = getDocTreeForGroup(destination);
    target = currentNodeOf(target);
    dragged = currentNodeOf(dragged);
    if (!sourceTree || !destinationTree || !target || !dragged)
        co_return;
    noteLocalEdit(source);
    noteLocalEdit(destination);
    RowSet set;
    removeNodeFromTree(*sourceTree, *dragged, set);
    applyGroupToSubtree(dragged, destination, target->docNode->docRepoId ? target->docNode->docRepoId : docRepoId(),
                        set);
    auto &row = *dragged->docNode;
    if (position == DragPosition::center) {
        row.puuid = target->uuid();
        row.orderIndex = nextOrderIndex(target->children);
        target->expanded = true;
    } else if (position != DragPosition::none) {
        const QList<DuvuZirTreeNodePtr> siblings = target->parent
                                                       ? target->parent->children
                                                       : destinationTree->roots.value_or(QList<DuvuZirTreeNodePtr>());
        qsizetype index = -1;
        for (qsizetype i = 0; i < siblings.size(); ++i)
            if (siblings[i]->uuid() == target->uuid())
                index = i;
        if (index >= 0 && position == DragPosition::bottom)
            ++index;
        QList<DuvuZirNodePtr> rows;
        for (const auto &s : siblings)
            rows << s->docNode;
        if (index < 0 || index > rows.size())
            rows << dragged->docNode;
        else
            rows.insert(index, dragged->docNode);
        row.puuid = target->parent ? std::optional(target->parent->uuid()) : std::nullopt;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            rows[i]->orderIndex = i;
            addUnique(set, rows[i]);
        }
    }
    co_await docService().updateDocNodeList(plainRows(set));
    if (!self)
        co_return;
    if (position == DragPosition::center) {
        co_await writeDocTreeExpandStatus(destination);
        if (!self)
            co_return;
    }
    expandDocGroup(destination);
    co_await refreshMovedGroups(source, destination);
}

QCoro::Task<void> DuvuZirTreeController::moveDocNodeToGroup(DuvuZirTreeNodePtr node, QString groupUuid,
                                                            std::optional<QString> repoUuid)
{
    if (!node->docNode->docGroupId)
        co_return;
    const QString source = *node->docNode->docGroupId;
    QPointer<DuvuZirTreeController> self(this);
    co_await ensureTreeForMove(groupUuid);
    if (!self)
        co_return;
    const auto sourceTree = getDocTreeForGroup(source);
    node = currentNodeOf(node);
    if (!sourceTree || !node)
        co_return;
    noteLocalEdit(source);
    noteLocalEdit(groupUuid);
    const auto targetTree = getDocTreeForGroup(groupUuid);
    // The target's roots are read before the node leaves its source: the two may be one tree.
    const qint64 order = targetTree ? nextOrderIndex(targetTree->roots.value_or(QList<DuvuZirTreeNodePtr>())) : 0;
    RowSet set;
    removeNodeFromTree(*sourceTree, *node, set);
    const auto repo = repoUuid ? repoUuid : (docRepoId() ? docRepoId() : node->docNode->docRepoId);
    applyGroupToSubtree(node, groupUuid, repo, set);
    node->docNode->puuid = std::nullopt;
    node->docNode->orderIndex = order;
    co_await docService().updateDocNodeList(plainRows(set));
    if (!self)
        co_return;
    expandDocGroup(groupUuid);
    co_await refreshMovedGroups(source, groupUuid);
}

QCoro::Task<void> DuvuZirTreeController::refreshMovedGroups(QString source, QString destination)
{
    auto first = fetchDocTree(source);
    if (destination != source) {
        auto second = fetchDocTree(destination);
        co_await std::move(first);
        co_await std::move(second);
    } else {
        co_await std::move(first);
    }
}

} // namespace tavrio
