#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/sync/data_change_hub.h"

#include <QDebug>

#include <utility>

namespace tavrio {

void DuvuZirTreeController::onDocNodesWritten(const DataKindChange &change)
{
    // Deleted rows have nothing to show, and deletions made elsewhere arrive as their own events.
    if (change.flags == DataChangeFlags(DataChangeFlag::deleted))
        return;
    // The tree's own edits are in its trees already. A node they lack was written by someone
    // else (an import, another page, another device); a node they hold changed only when
    // another device wrote it.
    const bool fromSync = change.flags.testFlag(DataChangeFlag::receivedFromSync);
    const auto find = loadedNodeFinder(change.ids.size());
    QSet<QString> syncedGroups;
    for (const auto &uuid : change.ids) {
        const DuvuZirTreeNode *row = find(uuid);
        if (!row)
            _unplacedNodeIds.insert(uuid);
        else if (fromSync && row->docNode->docGroupId)
            syncedGroups.insert(*row->docNode->docGroupId);
    }
    for (const auto &group : syncedGroups)
        startDetached(fetchDocTree(group));
    placeWrittenNodesSoon();
}

void DuvuZirTreeController::placeWrittenNodesSoon()
{
    // A load under way may bring the nodes in: they are looked at again when it ends, so a
    // burst of notices while a group loads costs that group at most one more load.
    if (_placingNodes || _unplacedNodeIds.isEmpty() || !_loadingGroups.isEmpty())
        return;
    startDetached(placeWrittenNodes());
}

QCoro::Task<void> DuvuZirTreeController::placeWrittenNodes()
{
    // One lookup a node is cheap for a few; for a large import every shown group loads again.
    constexpr qsizetype kMaxLookups = 100;
    _placingNodes = true;
    const QSet<QString> written = std::exchange(_unplacedNodeIds, {});
    const auto find = loadedNodeFinder(written.size());
    QStringList ids;
    for (const auto &uuid : written)
        if (!find(uuid))
            ids << uuid;
    bool groupsUnknown = ids.size() > kMaxLookups;
    QSet<QString> groups;
    QPointer<DuvuZirTreeController> self(this);
    if (!groupsUnknown && !ids.isEmpty()) {
        std::vector<QCoro::Task<std::optional<cloud_client::DuvuZirNode>>> lookups;
        lookups.reserve(size_t(ids.size()));
        for (const auto &uuid : ids)
            lookups.push_back(docService().queryNode(uuid));
        for (auto &lookup : lookups) {
            try {
                const auto row = co_await std::move(lookup);
                if (row && row->docGroupId && !row->docGroupId->isEmpty())
                    groups.insert(*row->docGroupId);
            } catch (const std::exception &e) {
                qWarning().noquote() << "[DuvuZirTree] looking up a written node failed:" << e.what();
                groupsUnknown = true;
            }
        }
    }
    if (!self)
        co_return;
    _placingNodes = false;
    if (groupsUnknown) {
        for (const auto &group : _expandedGroups)
            groups.insert(group);
        for (auto it = _treesByGroup.begin(); it != _treesByGroup.end(); ++it)
            groups.insert(it.key());
    }
    // Trees of other repositories load again when their page opens.
    QSet<QString> shown;
    for (const auto &g : groupList())
        shown.insert(g.uuid.toString());
    if (const auto current = docGroupId())
        shown.insert(*current);
    groups.intersect(shown);
    co_await reloadGroups(std::move(groups), groupsUnknown);
    if (self)
        placeWrittenNodesSoon();
}

QCoro::Task<void> DuvuZirTreeController::reloadGroups(QSet<QString> groups, bool countEveryGroup)
{
    std::vector<QCoro::Task<void>> loads;
    for (const auto &group : groups) {
        // A folded group that was never loaded shows only its count.
        if (_treesByGroup.contains(group) || isDocGroupExpanded(group))
            loads.push_back(fetchDocTree(group));
        else if (!countEveryGroup)
            loads.push_back(fetchDocGroupCount(group));
    }
    if (countEveryGroup)
        loads.push_back(fetchDocGroupCounts());
    for (auto &load : loads)
        co_await std::move(load);
}

void DuvuZirTreeController::noteLocalEdit(const std::optional<QString> &groupUuid)
{
    if (groupUuid && !groupUuid->isEmpty())
        ++_localEdits[*groupUuid];
}

DuvuZirTreeNodePtr DuvuZirTreeController::currentNodeOf(const DuvuZirTreeNodePtr &node) const
{
    if (!node)
        return {};
    const auto tree = getDocTreeForGroup(node->docNode->docGroupId);
    const DuvuZirTreeNode *found = tree ? tree->findDocNode(node->uuid()) : nullptr;
    return found ? sharedNodeOf(*tree, *found) : DuvuZirTreeNodePtr();
}

std::function<const DuvuZirTreeNode *(const QString &)> DuvuZirTreeController::loadedNodeFinder(qsizetype lookups) const
{
    // Each lookup walks every loaded tree: for more than a few, one index of them all is cheaper.
    if (lookups <= 4)
        return [this](const QString &uuid) { return findLoadedDocNode(uuid); };
    auto index = std::make_shared<QHash<QString, const DuvuZirTreeNode *>>();
    for (const auto &group : _treeOrder)
        if (const auto tree = _treesByGroup.value(group))
            for (const auto &node : tree->getList())
                index->insert(node->uuid(), node.get());
    return [index](const QString &uuid) { return index->value(uuid, nullptr); };
}

} // namespace tavrio
