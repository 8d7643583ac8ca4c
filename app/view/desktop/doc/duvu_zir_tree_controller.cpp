#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/view/desktop/doc/doc_group_write_follower.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "base/json_util.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tavrio {

namespace {

// Kept when pages close, so a re-entered page shows its trees at once; keyed by space.
struct TreeCaches
{
    QHash<QString, DuvuZirTreePtr> trees;
    QHash<QString, QStringList> expandedGroups;
    QHash<QString, qint64> counts;
};

QHash<QString, TreeCaches> &cachesBySpace()
{
    static QHash<QString, TreeCaches> caches;
    // Emptied with the pages' state at shutdown, before the services go.
    [[maybe_unused]] static const bool registered = base::registerViewReset([] { cachesBySpace().clear(); });
    return caches;
}

// true, "true" and 1 all mean expanded.
template <typename Json>
bool isTrueValue(const Json &value)
{
    return (value.is_boolean() && value.template get<bool>())
           || (value.is_string() && value.template get<std::string>() == "true")
           || (value.is_number() && value.template get<double>() == 1.0);
}

QStringList decodeGroupIds(const QString &text)
{
    QStringList ids;
    if (text.isEmpty())
        return ids;
    const auto json = base::tryParseJson(text);
    if (!json)
        return ids;
    if (json->is_array()) {
        for (const auto &item : *json)
            ids << (item.is_string() ? base::fromStd(item.get<std::string>()) : base::jsonToString(item));
    } else if (json->is_object()) {
        for (auto it = json->begin(); it != json->end(); ++it)
            if (isTrueValue(it.value()))
                ids << base::fromStd(it.key());
    }
    return ids;
}

QCoro::Task<void> noWait()
{
    co_return;
}

// Suspends the coroutine into `waiters` until they are resumed.
struct Waiting
{
    QList<std::coroutine_handle<>> &waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { waiters << handle; }
    void await_resume() const noexcept {}
};

void appendUnique(QStringList &list, const QStringList &more)
{
    for (const auto &id : more)
        if (!list.contains(id))
            list << id;
}

} // namespace

DuvuZirTreeController::DuvuZirTreeController(QString spaceId, QObject *parent)
    : QObject(parent), _spaceId(std::move(spaceId))
{
    QPointer<DuvuZirTreeController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (!self)
            co_return;
        switch (event.type) {
        case EditEventType::docDeleted: self->onDocNodeDeletedElsewhere(event.id); break;
        case EditEventType::docGroupDeleted: self->onDocGroupDeletedElsewhere(event.id); break;
        case EditEventType::docRepoDeleted: self->onDocRepoDeletedElsewhere(event.id); break;
        default: break;
        }
        co_return;
    });
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::docNode)
            onDocNodesWritten(change);
    });
    _groupFollower = new DocGroupWriteFollower(
        {[this] { return docRepoId(); }, [this] { return groupList(); }, [this] { return readWrittenGroups(); }}, this);
    // Only records, in the turn of the write; the hub's notice of that turn acts on it.
    DataChangeNotifier::instance().addListener(this, [this](const DataChangeEvent &event) {
        onDocNodeRowsPublished(event);
        return noWait();
    });
}

DuvuZirTreeController::~DuvuZirTreeController()
{
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
    // Waiters resume on a later turn and find their guard empty.
    for (auto it = _loadWaiters.begin(); it != _loadWaiters.end(); ++it)
        for (const auto handle : it.value())
            QMetaObject::invokeMethod(
                qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

void DuvuZirTreeController::onDocNodeDeletedElsewhere(const QString &nodeUuid)
{
    const DuvuZirTreeNode *row = findLoadedDocNode(nodeUuid);
    if (!row)
        return;
    startDetached(fetchDocTree(row->docNode->docGroupId));
}

void DuvuZirTreeController::onDocGroupDeletedElsewhere(const QString &groupUuid)
{
    const auto groups = groupList();
    const bool listed = std::any_of(groups.begin(), groups.end(), [&](const cloud_client::DuvuZirGroup &g) {
        return g.uuid.toString() == groupUuid;
    });
    if (!listed && !_treesByGroup.contains(groupUuid))
        return;
    dropTree(groupUuid);
    dropCount(groupUuid);
    if (_expandedGroups.removeAll(groupUuid) > 0)
        saveExpandedDocGroupIds();
    emit updateView();
    // The page picks another group when it showed this one.
    if (_host)
        startDetached(_host->refresh());
}

void DuvuZirTreeController::onDocRepoDeletedElsewhere(const QString &repoUuid)
{
    if (docRepoId() != repoUuid) {
        emit docRepositoriesChanged();
        return;
    }
    // After this event's other listeners: the open editors must first learn
    // that their nodes are gone, or leaving the page would save them back.
    QTimer::singleShot(0, this, [this] {
        if (_host)
            _host->leaveToDocEntry();
    });
}

DocServiceImpl &DuvuZirTreeController::docService() const
{
    return DocServiceImpl::getInstance(_spaceId);
}

void DuvuZirTreeController::startDetached(QCoro::Task<void> task)
{
    // Tasks run eagerly; the coroutine keeps itself alive, and each one checks a guard after its waits.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning().noquote() << "[DuvuZirTree]" << e.what();
        }
    }(std::move(task));
}

void DuvuZirTreeController::onInit(DuvuZirTreeHost *host)
{
    _host = host;
    const TreeCaches &caches = cachesBySpace()[_spaceId];
    for (auto it = caches.trees.begin(); it != caches.trees.end(); ++it)
        if (!_treesByGroup.contains(it.key())) {
            _treesByGroup.insert(it.key(), it.value());
            _treeOrder << it.key();
        }
    for (auto it = caches.counts.begin(); it != caches.counts.end(); ++it)
        _countsByGroup.insert(it.key(), it.value());
    restoreExpandedDocGroupIds();
    startDetached(refresh());
}

void DuvuZirTreeController::onReplace(DuvuZirTreeHost *host, DuvuZirTreeController &previous)
{
    _host = host;
    _expandedGroups = previous._expandedGroups;
    _treesByGroup = previous._treesByGroup;
    _treeOrder = previous._treeOrder;
    _countsByGroup = previous._countsByGroup;
    _searchText = previous._searchText;
    _searchResults = previous._searchResults;
    dragPointer = previous.dragPointer;
    cacheExpandedDocGroupIds();
}

void DuvuZirTreeController::bindDocGroupController(DuvuZirTreeHost *host)
{
    _host = host;
    restoreExpandedDocGroupIds();
    startDetached(refresh());
    emit updateView();
}

void DuvuZirTreeController::clearCache()
{
    cachesBySpace().clear();
}

std::optional<QString> DuvuZirTreeController::docRepoId() const
{
    return _host ? _host->docRepoId() : std::nullopt;
}

std::optional<QString> DuvuZirTreeController::docGroupId() const
{
    return _host ? _host->activeDocGroupId() : std::nullopt;
}

std::optional<QString> DuvuZirTreeController::currentDocNodeUuid() const
{
    return _host ? _host->currentDocNodeUuid() : std::nullopt;
}

QList<cloud_client::DuvuZirGroup> DuvuZirTreeController::groupList() const
{
    return _host ? _host->docGroups() : QList<cloud_client::DuvuZirGroup>();
}

qint64 DuvuZirTreeController::repositoryDocCount() const
{
    qint64 sum = 0;
    for (const auto &group : groupList())
        sum += _countsByGroup.value(group.uuid.toString(), 0);
    return sum;
}

// Expanded groups

std::optional<QString> DuvuZirTreeController::repoKey() const
{
    const auto repo = docRepoId();
    if (!repo || repo->isEmpty())
        return std::nullopt;
    return kRepoExpandedKeyPrefix + *repo;
}

QString DuvuZirTreeController::cacheKey() const
{
    if (const auto key = repoKey())
        return *key;
    const auto group = docGroupId();
    return kGroupExpandedKeyPrefix + (group && !group->isEmpty() ? *group : QStringLiteral("default"));
}

void DuvuZirTreeController::restoreExpandedDocGroupIds()
{
    QStringList ids;
    if (const auto key = repoKey())
        ids = decodeGroupIds(ConfigServiceImpl::instance().readConfig<QString>(*key).value_or(QString()));
    if (ids.isEmpty())
        ids = cachesBySpace()[_spaceId].expandedGroups.value(cacheKey());
    _expandedGroups.clear();
    appendUnique(_expandedGroups, ids);
    normalizeExpandedDocGroupIds();
    if (_expandedGroups.isEmpty()) {
        const auto active = docGroupId();
        if (active && !active->isEmpty()) {
            _expandedGroups << *active;
            cacheExpandedDocGroupIds();
        }
    } else {
        cacheExpandedDocGroupIds();
    }
}

void DuvuZirTreeController::normalizeExpandedDocGroupIds()
{
    const auto groups = groupList();
    if (groups.isEmpty())
        return;
    QSet<QString> known;
    for (const auto &g : groups)
        known.insert(g.uuid.toString());
    _expandedGroups.removeIf([&](const QString &id) { return !known.contains(id); });
}

void DuvuZirTreeController::cacheExpandedDocGroupIds()
{
    cachesBySpace()[_spaceId].expandedGroups.insert(cacheKey(), _expandedGroups);
}

void DuvuZirTreeController::saveExpandedDocGroupIds()
{
    normalizeExpandedDocGroupIds();
    cacheExpandedDocGroupIds();
    const auto key = repoKey();
    if (!key)
        return;
    QStringList sorted = _expandedGroups;
    std::sort(sorted.begin(), sorted.end());
    base::Json array = base::Json::array();
    for (const auto &id : sorted)
        array.push_back(base::toStd(id));
    ConfigServiceImpl::instance().writeConfig(*key, QVariant(base::jsonToString(array)));
}

void DuvuZirTreeController::toggleDocGroupExpanded(const QString &groupUuid)
{
    if (groupUuid.isEmpty())
        return;
    if (_expandedGroups.contains(groupUuid)) {
        _expandedGroups.removeAll(groupUuid);
        saveExpandedDocGroupIds();
    } else {
        _expandedGroups << groupUuid;
        saveExpandedDocGroupIds();
        ensureDocGroupTreeLoaded(groupUuid, true);
    }
    emit updateView();
}

void DuvuZirTreeController::expandDocGroup(const std::optional<QString> &groupUuid)
{
    if (!groupUuid || groupUuid->isEmpty())
        return;
    const bool added = !_expandedGroups.contains(*groupUuid);
    if (added)
        _expandedGroups << *groupUuid;
    saveExpandedDocGroupIds();
    ensureDocGroupTreeLoaded(*groupUuid);
    if (added)
        emit updateView();
}

void DuvuZirTreeController::ensureDocGroupTreeLoaded(const QString &groupUuid, bool forceRefresh)
{
    if (_loadingGroups.contains(groupUuid) || (!forceRefresh && _treesByGroup.contains(groupUuid)))
        return;
    startDetached(fetchDocTree(groupUuid));
}

// Loading

void DuvuZirTreeController::storeTree(const QString &groupUuid, DuvuZirTreePtr tree)
{
    if (!_treesByGroup.contains(groupUuid))
        _treeOrder << groupUuid;
    _treesByGroup.insert(groupUuid, tree);
    cachesBySpace()[_spaceId].trees.insert(groupUuid, std::move(tree));
}

void DuvuZirTreeController::dropTree(const QString &groupUuid)
{
    _treesByGroup.remove(groupUuid);
    _treeOrder.removeAll(groupUuid);
    cachesBySpace()[_spaceId].trees.remove(groupUuid);
}

void DuvuZirTreeController::dropCount(const QString &groupUuid)
{
    _countsByGroup.remove(groupUuid);
    cachesBySpace()[_spaceId].counts.remove(groupUuid);
}

DuvuZirTreePtr DuvuZirTreeController::getDocTreeForGroup(const std::optional<QString> &groupUuid) const
{
    if (!groupUuid)
        return {};
    if (const auto tree = _treesByGroup.value(*groupUuid))
        return tree;
    return cachesBySpace().value(_spaceId).trees.value(*groupUuid);
}

QList<DuvuZirTreeNodePtr> DuvuZirTreeController::getExpandedDocNodeList(const QString &groupUuid) const
{
    const auto tree = getDocTreeForGroup(groupUuid);
    return tree ? tree->getExpandedList() : QList<DuvuZirTreeNodePtr>();
}

QCoro::Task<void> DuvuZirTreeController::refresh()
{
    QPointer<DuvuZirTreeController> self(this);
    co_await fetchExpandedDocGroupTrees();
    if (self)
        co_await fetchDocGroupCounts();
}

QCoro::Task<void> DuvuZirTreeController::fetchDocTree(std::optional<QString> groupArg)
{
    const auto group = groupArg ? groupArg : docGroupId();
    if (!group || group->isEmpty())
        co_return;
    const QString groupUuid = *group;
    if (_loadingGroups.contains(groupUuid)) {
        // The load under way may have read the rows before this call's
        // reason was written: one more follows it.
        _groupsToLoadAgain.insert(groupUuid);
        co_return;
    }
    _loadingGroups.insert(groupUuid);
    QPointer<DuvuZirTreeController> self(this);
    try {
        const auto expansion = co_await readDocTreeExpandStatus(groupUuid);
        if (!self)
            co_return;
        QList<cloud_client::DuvuZirNode> rows;
        qint64 documents = 0;
        for (;;) {
            const quint64 edits = _localEdits.value(groupUuid);
            auto counted = co_await docService().queryDocNodeListCounted(groupUuid);
            if (!self)
                co_return;
            rows = std::move(counted.nodes);
            documents = counted.documents;
            // A move made here while the rows were read is in the current tree but maybe not in
            // these rows; its write was queued before the next read.
            if (_localEdits.value(groupUuid) == edits)
                break;
        }
        // The tree shown now, not the one at the start: the person may have folded nodes meanwhile.
        const auto old = getDocTreeForGroup(groupUuid);
        _countsByGroup.insert(groupUuid, documents);
        cachesBySpace()[_spaceId].counts.insert(groupUuid, documents);
        QList<DuvuZirNodePtr> shared;
        shared.reserve(rows.size());
        for (auto &row : rows)
            shared << std::make_shared<cloud_client::DuvuZirNode>(std::move(row));
        // Looked up once: a search of the old tree per row grows with the square of the group.
        const QHash<QString, bool> expandedBefore = old ? old->getExpandStatus() : QHash<QString, bool>();
        auto tree = std::make_shared<DuvuZirTree>(DuvuZirTree::build(shared, [&](const cloud_client::DuvuZirNode &row) {
            const QString id = row.uuid.toString();
            return expandedBefore.contains(id) || expansion.value(id, false);
        }));
        storeTree(groupUuid, std::move(tree));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qWarning().noquote() << "[DuvuZirTree] loading group" << groupUuid << "failed:" << e.what();
        dropTree(groupUuid);
    }
    _loadingGroups.remove(groupUuid);
    if (_groupsToLoadAgain.remove(groupUuid))
        startDetached(fetchDocTree(groupUuid));
    resumeLoadWaiters(groupUuid);
    emit updateView();
    placeWrittenNodesSoon();
}

QCoro::Task<void> DuvuZirTreeController::waitForGroupLoad(QString groupUuid)
{
    if (_loadingGroups.contains(groupUuid))
        co_await Waiting{_loadWaiters[groupUuid]};
}

void DuvuZirTreeController::resumeLoadWaiters(const QString &groupUuid)
{
    // On a later turn, whatever becomes of this: a waiter resumed here would run inside the
    // load's own ending.
    for (const auto handle : _loadWaiters.take(groupUuid))
        QMetaObject::invokeMethod(
            qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<void> DuvuZirTreeController::fetchExpandedDocGroupTrees()
{
    // A cached tree is shown meanwhile but loads again: nodes may have been
    // written since it was cached.
    std::vector<QCoro::Task<void>> loads;
    for (const auto &group : _expandedGroups)
        loads.push_back(fetchDocTree(group));
    for (auto &load : loads)
        co_await std::move(load);
}

QCoro::Task<void> DuvuZirTreeController::fetchDocGroupCounts()
{
    const auto groups = groupList();
    TreeCaches &caches = cachesBySpace()[_spaceId];
    if (groups.isEmpty()) {
        _countsByGroup.clear();
        caches.counts.clear();
        co_return;
    }
    QPointer<DuvuZirTreeController> self(this);
    QStringList uuids;
    for (const auto &group : groups)
        uuids << group.uuid.toString();
    QHash<QString, qint64> counts;
    try {
        counts = co_await docService().queryDocCountsOfGroups(uuids);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[DuvuZirTree] counting groups failed:" << e.what();
        if (!self)
            co_return;
        // Each group keeps the count it had.
        for (const QString &uuid : uuids)
            counts.insert(uuid, _countsByGroup.value(uuid, 0));
    }
    if (!self)
        co_return;
    TreeCaches &after = cachesBySpace()[_spaceId];
    _countsByGroup.removeIf([&](auto it) { return !counts.contains(it.key()); });
    after.counts.removeIf([&](auto it) { return !counts.contains(it.key()); });
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        _countsByGroup.insert(it.key(), it.value());
        after.counts.insert(it.key(), it.value());
    }
    emit updateView();
}

QCoro::Task<void> DuvuZirTreeController::fetchDocGroupCount(QString groupUuid)
{
    QPointer<DuvuZirTreeController> self(this);
    qint64 count = 0;
    try {
        count = (co_await docService().queryDocCountsOfGroups({groupUuid})).value(groupUuid, 0);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[DuvuZirTree] counting group" << groupUuid << "failed:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    _countsByGroup.insert(groupUuid, count);
    cachesBySpace()[_spaceId].counts.insert(groupUuid, count);
    emit updateView();
}

// Node expansion

QCoro::Task<QHash<QString, bool>> DuvuZirTreeController::readDocTreeExpandStatus(QString groupUuid)
{
    QHash<QString, bool> status;
    const QString text = co_await docService().readDocTreeExpandStatus(groupUuid);
    if (text.isEmpty())
        co_return status;
    // Unordered: an ordered object looks every key up linearly, which grows with the square
    // of a large tree's expanded nodes. Unreadable text fails the load.
    const nlohmann::json json = nlohmann::json::parse(base::toStd(text));
    if (!json.is_object())
        throw std::runtime_error("node expansion is not a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (isTrueValue(it.value()))
            status.insert(base::fromStd(it.key()), true);
    co_return status;
}

QCoro::Task<void> DuvuZirTreeController::writeDocTreeExpandStatus(std::optional<QString> groupArg)
{
    const auto group = groupArg ? groupArg : docGroupId();
    if (!group)
        co_return;
    // Sorted by uuid, as a sorted map writes it; an ordered object would look up every key linearly.
    nlohmann::json object = nlohmann::json::object();
    if (const auto tree = getDocTreeForGroup(*group))
        for (const auto &id : tree->getExpandStatus().keys())
            object[base::toStd(id)] = true;
    co_await docService().writeDocTreeExpandStatus(*group, base::fromStd(object.dump()));
}

// Revealing and opening

DuvuZirTreeNode *DuvuZirTreeController::findLoadedDocNode(const QString &nodeUuid) const
{
    for (const auto &group : _treeOrder)
        if (const auto tree = _treesByGroup.value(group))
            if (auto *found = tree->findDocNode(nodeUuid))
                return found;
    return nullptr;
}

QCoro::Task<void> DuvuZirTreeController::revealDocNode(cloud_client::DuvuZirNode node)
{
    if (!node.docGroupId || node.docGroupId->isEmpty())
        co_return;
    const QString group = *node.docGroupId;
    QPointer<DuvuZirTreeController> self(this);
    const bool added = !_expandedGroups.contains(group);
    if (added)
        _expandedGroups << group;
    saveExpandedDocGroupIds();
    if (!getDocTreeForGroup(group))
        co_await fetchDocTree(group);
    else
        ensureDocGroupTreeLoaded(group);
    if (!self)
        co_return;
    DuvuZirTreeNode *found = nullptr;
    if (const auto tree = getDocTreeForGroup(group))
        found = tree->findDocNode(node.uuid.toString());
    if (!found)
        found = findLoadedDocNode(node.uuid.toString());
    if (found) {
        found->setParentExpand();
        co_await writeDocTreeExpandStatus(group);
        if (!self)
            co_return;
    }
    if (added || found)
        emit updateView();
}

QCoro::Task<void> DuvuZirTreeController::openDocNode(cloud_client::DuvuZirNode node, bool reveal,
                                                     std::optional<SearchItem> searchItem)
{
    QPointer<DuvuZirTreeController> self(this);
    if (reveal)
        co_await revealDocNode(node);
    if (!self || !_host)
        co_return;
    co_await _host->openDocNode(node, std::move(searchItem));
    if (self)
        emit updateView();
}

void DuvuZirTreeController::openRightDocNode(const cloud_client::DuvuZirNode &node)
{
    if (_host)
        _host->openRightDocNode(node);
    emit updateView();
}

void DuvuZirTreeController::onUpdateTitle(const cloud_client::DuvuZirNode &row)
{
    const auto tree = getDocTreeForGroup(row.docGroupId);
    auto *found = tree ? tree->findDocNode(row.uuid.toString()) : nullptr;
    if (!found)
        return;
    found->docNode->title = row.title;
    emit updateView();
}

} // namespace tavrio
