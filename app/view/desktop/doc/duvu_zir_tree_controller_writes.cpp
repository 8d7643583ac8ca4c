#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/view/desktop/doc/doc_group_write_follower.h"
#include "app/view/desktop/doc/doc_node_shown_fields.h"

#include <QDebug>

#include <utility>

namespace tavrio {

namespace {

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.value_or(QString()) == b.value_or(QString());
}

} // namespace

void DuvuZirTreeController::onDocNodeRowsPublished(const DataChangeEvent &event)
{
    if (event.dataType != ZoltbakDataType::docNode || event.changeType == DataChangeType::delete_
        || (_treeOrder.isEmpty() && _creatingIds.isEmpty()))
        return;
    const auto find = loadedNodeFinder(qsizetype(event.data.size()));
    for (const auto &json : event.data) {
        const auto uuid = json.is_object() ? json.find("uuid") : json.end();
        if (uuid == json.end() || !uuid->is_string())
            continue;
        const QString id = base::fromStd(uuid->get<std::string>());
        if (_creatingIds.contains(id)) {
            try {
                _createdRows.insert(id, cloud_client::DuvuZirNode::fromJson(json));
            } catch (const std::exception &) {
                // It is read back instead.
            }
            continue;
        }
        if (!find(id))
            continue;
        if (_publishedRows.contains(id))
            _republished.insert(id);
        try {
            _publishedRows.insert(id, docNodeShownFields(json));
        } catch (const std::exception &) {
            // Without its row the node's group loads again.
            _publishedRows.remove(id);
        }
    }
}

DuvuZirTreeController::HeldWrite DuvuZirTreeController::takeLocalWrite(const DuvuZirTreeNode &held,
                                                                       const cloud_client::DuvuZirNode &written) const
{
    const auto &row = *held.docNode;
    if (!sameText(written.docGroupId, row.docGroupId) || !sameText(written.puuid, row.puuid)
        || orderIndexOf(written) != orderIndexOf(row))
        return HeldWrite::moved;
    if (sameText(written.title, row.title) && sameText(written.docNodeType, row.docNodeType))
        return HeldWrite::same;
    return HeldWrite::retitled;
}

QCoro::Task<void> DuvuZirTreeController::followStoredTitles(QStringList nodeIds)
{
    QPointer<DuvuZirTreeController> self(this);
    bool changed = false;
    for (const QString &id : nodeIds) {
        const auto stored = co_await docService().queryNode(id);
        if (!self)
            co_return;
        DuvuZirTreeNode *held = stored ? findLoadedDocNode(id) : nullptr;
        if (!held)
            continue;
        auto &row = *held->docNode;
        if (sameText(stored->title, row.title) && sameText(stored->docNodeType, row.docNodeType))
            continue;
        // Only the row: an open editor may be the writer, with newer text typed since.
        row.title = stored->title;
        row.docNodeType = stored->docNodeType;
        row.updateTime = stored->updateTime;
        changed = true;
    }
    if (changed)
        emit updateView();
}

void DuvuZirTreeController::onDocNodesWritten(const DataKindChange &change)
{
    const QHash<QString, cloud_client::DuvuZirNode> published = std::exchange(_publishedRows, {});
    const QSet<QString> republished = std::exchange(_republished, {});
    // Deleted rows have nothing to show, and deletions made elsewhere arrive as their own events.
    if (change.flags == DataChangeFlags(DataChangeFlag::deleted))
        return;
    // The tree's own edits are in its trees already, so their rows match the held ones. A node
    // the trees lack was written by someone else (an import, another page, another device).
    // Rows from another device may be refused by the merge: their groups read what was stored.
    const bool fromSync = change.flags.testFlag(DataChangeFlag::receivedFromSync);
    const auto find = loadedNodeFinder(change.ids.size());
    QSet<QString> heldGroups, destinations;
    QStringList retitled;
    for (const auto &uuid : change.ids) {
        DuvuZirTreeNode *row = find(uuid);
        if (!row) {
            _unplacedNodeIds.insert(uuid);
            continue;
        }
        const auto it = published.constFind(uuid);
        const std::optional<QString> group = row->docNode->docGroupId;
        if (it != published.cend() && !fromSync) {
            const HeldWrite write = takeLocalWrite(*row, *it);
            if (write == HeldWrite::retitled || (write == HeldWrite::same && republished.contains(uuid)))
                retitled << uuid;
            if (write != HeldWrite::moved)
                continue;
        } else {
            // Looked up again once its group has loaded, in case it left for a group not named here.
            _unplacedNodeIds.insert(uuid);
        }
        if (group && !group->isEmpty())
            heldGroups.insert(*group);
        // A node moved from one shown group to another leaves the first and joins the second.
        if (it != published.cend() && it->docGroupId && !it->docGroupId->isEmpty() && !sameText(it->docGroupId, group))
            destinations.insert(*it->docGroupId);
    }
    for (const auto &group : heldGroups)
        startDetached(fetchDocTree(group));
    destinations.subtract(heldGroups);
    if (!destinations.isEmpty()) {
        QSet<QString> shown;
        for (const auto &g : groupList())
            shown.insert(g.uuid.toString());
        if (const auto current = docGroupId())
            shown.insert(*current);
        destinations.intersect(shown);
        startDetached(reloadGroups(std::move(destinations), false));
    }
    if (!retitled.isEmpty())
        startDetached(followStoredTitles(std::move(retitled)));
    placeWrittenNodesSoon();
}

QCoro::Task<void> DuvuZirTreeController::reloadGroupsAfterOwnWrite()
{
    co_await _groupFollower->reloadAfterOwnWrite();
}

bool DuvuZirTreeController::followsEveryGroupWrite() const
{
    return !_groupFollower->isFollowing();
}

QCoro::Task<void> DuvuZirTreeController::readWrittenGroups()
{
    if (!_host)
        co_return;
    QPointer<DuvuZirTreeController> self(this);
    QSet<QString> before;
    for (const auto &g : groupList())
        before.insert(g.uuid.toString());
    co_await _host->refreshDocGroups();
    if (!self || !_host)
        co_return;
    QSet<QString> after;
    QStringList came;
    for (const auto &g : groupList()) {
        const QString id = g.uuid.toString();
        after.insert(id);
        if (!before.contains(id))
            came << id;
    }
    // The tree of a group that left the list goes with it: one back again loads anew.
    bool folded = false;
    for (const QString &gone : before - after) {
        dropTree(gone);
        dropCount(gone);
        folded = _expandedGroups.removeAll(gone) > 0 || folded;
    }
    if (folded)
        saveExpandedDocGroupIds();
    const auto active = docGroupId();
    if (active && before.contains(*active) && !after.contains(*active)) {
        co_await _host->refresh();
        if (!self)
            co_return;
    }
    // Only a new group's count can have changed: nodes written elsewhere count their own groups.
    std::vector<QCoro::Task<void>> counts;
    for (const QString &id : std::as_const(came))
        counts.push_back(fetchDocGroupCount(id));
    for (auto &count : counts)
        co_await std::move(count);
    if (!self)
        co_return;
    emit updateView();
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

std::function<DuvuZirTreeNode *(const QString &)> DuvuZirTreeController::loadedNodeFinder(qsizetype lookups) const
{
    // Each lookup walks every loaded tree: for more than a few, one index of them all is cheaper.
    if (lookups <= 4)
        return [this](const QString &uuid) { return findLoadedDocNode(uuid); };
    auto index = std::make_shared<QHash<QString, DuvuZirTreeNode *>>();
    for (const auto &group : _treeOrder)
        if (const auto tree = _treesByGroup.value(group))
            for (const auto &node : tree->getList())
                index->insert(node->uuid(), node.get());
    return [index](const QString &uuid) { return index->value(uuid, nullptr); };
}

} // namespace tavrio
