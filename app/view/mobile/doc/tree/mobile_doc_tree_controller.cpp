/*
 * Keeps one folder's nodes as an in-memory tree, writes the user's edits through the document
 * service and follows writes made by others. Edits change the tree first or read it again
 * afterwards, then refresh the view. Foreign writes come in two steps: published rows are
 * collected, then the hub's notice compares them with the tree and either ignores them, patches
 * titles or loads the folder again. The service calls are coroutines, so the controller, the tree
 * or the group may have changed by the time one resumes; generation counters and guarded pointers
 * catch that.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_node_shown_fields.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QSet>

#include <algorithm>

namespace tavrio {

namespace {

QList<cloud_client::DuvuZirNode> plainRows(const QList<DuvuZirNodePtr> &rows)
{
    // Copies the rows by value, so what is handed to the service no longer shares data with the
    // tree's nodes. No pointer in the list may be null.
    QList<cloud_client::DuvuZirNode> out;
    out.reserve(rows.size());
    for (const auto &row : rows)
        out << *row;
    return out;
}

// Up to this many rows are read one by one; more read the folder once.
constexpr qsizetype kRowsReadOneByOne = 8;

QCoro::Task<void> nothingToWaitFor()
{
    co_return;
}

QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Where a row sits in its folder's tree.
bool samePlace(const cloud_client::DuvuZirNode &a, const cloud_client::DuvuZirNode &b)
{
    // A missing value counts as its default: no parent equals an empty parent id, and no order
    // index equals 0. Such differences alone never count as a move.
    return textOf(a.docGroupId) == textOf(b.docGroupId) && textOf(a.puuid) == textOf(b.puuid)
           && a.orderIndex.value_or(0) == b.orderIndex.value_or(0);
}

// Finds the tree's nodes by uuid: a walk for a few, an index over the tree for many.
std::function<DuvuZirTreeNode *(const QString &)> nodeFinder(const DuvuZirTree &tree, qsizetype lookups)
{
    // Both finders borrow from the tree: one holds a reference to it, the other raw node pointers.
    // Use them only while that tree lives, and never across a wait. An unknown uuid gives null.
    if (lookups <= 4)
        return [&tree](const QString &uuid) { return tree.findDocNode(uuid); };
    auto index = std::make_shared<QHash<QString, DuvuZirTreeNode *>>();
    for (const auto &node : tree.getList())
        index->insert(node->uuid(), node.get());
    return [index](const QString &uuid) { return index->value(uuid); };
}

void addUnique(QList<DuvuZirNodePtr> &set, QSet<QString> &seen, const DuvuZirNodePtr &row)
{
    // Keeps the first row for a uuid and the order in which rows were added.
    if (!seen.contains(row->uuid.toString())) {
        seen.insert(row->uuid.toString());
        set << row;
    }
}

} // namespace

MobileDocTreeController::MobileDocTreeController(QString spaceId, QObject *parent)
    : MvcController(parent), _spaceId(std::move(spaceId)), _scroll(new ui_kit::IndexedListViewController(this))
{
    // Settled before the listener is registered, because the edit service is looked up per space.
    if (_spaceId.isEmpty())
        _spaceId = SpaceUtil::getCurrentSpaceId();
    QPointer<MobileDocTreeController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self && event.type == EditEventType::docDeleted)
            self->onDocDeletedElsewhere(event.id);
        co_return;
    });
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::docNode)
            onDocNodesWritten(change);
    });
    // Only kept, in the turn of the write; the hub's notice of that turn acts on them.
    DataChangeNotifier::instance().addListener(this, [this](const DataChangeEvent &event) {
        onDocNodeRowsPublished(event);
        return nothingToWaitFor();
    });
}

MobileDocTreeController::~MobileDocTreeController()
{
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

void MobileDocTreeController::onDocDeletedElsewhere(const QString &nodeUuid)
{
    // Ids outside the loaded tree are ignored, so deletions in other folders cost no reading.
    if (tree && tree->findDocNode(nodeUuid))
        content::startDetached(fetchDocTree(), QStringLiteral("加载文档树失败"));
}

void MobileDocTreeController::onDocNodeRowsPublished(const DataChangeEvent &event)
{
    if (event.dataType != ZoltbakDataType::docNode || event.changeType == DataChangeType::delete_ || !tree)
        return;
    // Which of them the tree holds is looked at once, on the notice.
    for (const auto &json : event.data) {
        // Anything that is not an object yields the end iterator, so the one test below skips it
        // along with rows lacking a uuid.
        const auto uuid = json.is_object() ? json.find("uuid") : json.end();
        if (uuid == json.end() || !uuid->is_string())
            continue;
        const QString id = base::fromStd(uuid->get<std::string>());
        try {
            // A row published twice before the notice keeps its last version.
            _publishedRows.insert(id, docNodeShownFields(json));
        } catch (const std::exception &) {
            // The folder is read again instead.
            _publishedRows.insert(id, std::nullopt);
        }
    }
}

void MobileDocTreeController::onDocNodesWritten(const DataKindChange &change)
{
    // Taken out before any early return, so rows of this turn can't be compared on a later notice.
    const QHash<QString, std::optional<cloud_client::DuvuZirNode>> published = std::exchange(_publishedRows, {});
    // Deletions made elsewhere arrive as their own events.
    if (!tree || change.flags == DataChangeFlags(DataChangeFlag::deleted))
        return;
    // Rows from another device may be refused by the merge.
    const bool fromSync = change.flags.testFlag(DataChangeFlag::receivedFromSync);
    const auto find = nodeFinder(*tree, change.ids.size());
    QStringList differing;
    bool joined = false;
    for (const QString &id : change.ids) {
        const DuvuZirTreeNode *row = find(id);
        if (!row) {
            // A node the tree lacks that now belongs to this folder: made or brought back
            // by another writer, here or on another device.
            if (_creatingIds.contains(id))
                continue;
            // A row that was not published, or could not be read, might belong here, so it counts
            // as joined. Only a readable row with another group is passed over.
            const auto it = published.constFind(id);
            joined = joined || it == published.cend() || !*it || textOf((*it)->docGroupId) == groupId;
            continue;
        }
        // The tree's own edits are in it already: their rows match the held ones.
        const std::optional<cloud_client::DuvuZirNode> written = published.value(id);
        const cloud_client::DuvuZirNode &held = *row->docNode;
        // Synced rows are always checked against the store, since the published version may not be
        // the one kept. For local writes only place, title and type matter; a row that differs in
        // other fields alone is ignored.
        if (fromSync || !written || !samePlace(*written, held) || textOf(written->title) != textOf(held.title)
            || textOf(written->docNodeType) != textOf(held.docNodeType))
            differing << id;
    }
    // Loading the folder also brings in the differing rows, so the two paths exclude each other.
    if (joined)
        content::startDetached(fetchDocTree(), QStringLiteral("加载文档树失败"));
    else if (!differing.isEmpty())
        content::startDetached(followStoredNodes(differing), QStringLiteral("加载文档树失败"));
}

QCoro::Task<void> MobileDocTreeController::followStoredNodes(QStringList ids)
{
    // Writes of one row may be announced out of their order (a title typed
    // fast): what is stored decides, and only the newest reading is taken.
    const quint64 run = ++_followGeneration;
    const QString group = groupId;
    QPointer<MobileDocTreeController> self(this);
    QHash<QString, std::optional<cloud_client::DuvuZirNode>> stored;
    QList<cloud_client::DuvuZirNode> rows;
    // Eight ids are still read singly; nine or more cause one query for the whole folder.
    const bool wholeFolder = ids.size() > kRowsReadOneByOne;
    if (wholeFolder) {
        rows = co_await docService().queryDocNodeList(group);
        if (!self)
            co_return;
        // A row that has left the folder is simply absent from this result. The lookup below then
        // yields no value, which counts as moved.
        for (const auto &row : rows)
            stored.insert(row.uuid.toString(), row);
    } else {
        for (const QString &id : ids) {
            auto row = co_await docService().queryNode(id);
            if (!self)
                co_return;
            stored.insert(id, std::move(row));
        }
    }
    // Results are dropped when a newer follow has started, the panel has switched folders, or no
    // tree is left. The finder is made only after this, as the tree may have been replaced during
    // the waits.
    if (run != _followGeneration || group != groupId || !tree)
        co_return;
    bool moved = false;
    bool retitled = false;
    const auto find = nodeFinder(*tree, ids.size());
    for (const QString &id : ids) {
        DuvuZirTreeNode *row = find(id);
        if (!row)
            continue;
        const std::optional<cloud_client::DuvuZirNode> written = stored.value(id);
        cloud_client::DuvuZirNode &held = *row->docNode;
        // A gone or moved row can't be patched in place. The loop still goes on, but the rebuild
        // afterwards covers the title changes too.
        if (!written || !samePlace(*written, held)) {
            moved = true;
            continue;
        }
        if (textOf(written->title) == textOf(held.title) && textOf(written->docNodeType) == textOf(held.docNodeType))
            continue;
        // Written into the node the tree already holds, so its position and expanded state stay as
        // they are.
        held.title = written->title;
        held.docNodeType = written->docNodeType;
        held.updateTime = written->updateTime;
        retitled = true;
    }
    // The whole folder was just read, so its rows build the tree without a second query.
    if (moved && wholeFolder)
        buildTree(rows);
    else if (moved)
        co_await fetchDocTree();
    else if (retitled)
        updateView();
}

DocServiceImpl &MobileDocTreeController::docService()
{
    if (_spaceId.isEmpty())
        _spaceId = SpaceUtil::getCurrentSpaceId();
    return DocServiceImpl::getInstance(_spaceId);
}

void MobileDocTreeController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    content::startDetached(refresh(), QStringLiteral("加载文档树失败"));
}

void MobileDocTreeController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileDocTreeController *>(old);
    // Without the check for itself, the code below would delete its own scroll controller.
    if (!previous || previous == this)
        return;
    groupId = previous->groupId;
    repositoryId = previous->repositoryId;
    // The tree is shared, not copied, so the new controller has rows to show at once, with their
    // expanded state.
    tree = previous->tree;
    selectedNodeUuid = previous->selectedNodeUuid;
    if (previous->_scroll) {
        delete _scroll;
        _scroll = previous->_scroll;
        // The new parent keeps the scroll controller alive when the old controller is destroyed.
        _scroll->setParent(this);
    }
}

QCoro::Task<void> MobileDocTreeController::refresh()
{
    co_await fetchDocTree();
}

QCoro::Task<void> MobileDocTreeController::fetchDocTree()
{
    const quint64 run = ++_loadGeneration;
    const QString group = groupId;
    QPointer<MobileDocTreeController> self(this);
    // Example: readings 1 and 2 overlap. If 1 returns first, both are built in turn; if 2 returns
    // first, 1 is dropped because 1 <= 2.
    const QList<cloud_client::DuvuZirNode> rows = co_await docService().queryDocNodeList(group);
    // A later reading started meanwhile (a write's notice) does not drop this one: whoever
    // awaits this reading gets a tree read after it began. Only a reading that began later
    // and is built already stands over it.
    if (!self || run <= _builtGeneration || group != groupId)
        co_return;
    _builtGeneration = run;
    buildTree(rows);
}

void MobileDocTreeController::buildTree(const QList<cloud_client::DuvuZirNode> &rows)
{
    // The expanded state is carried over by uuid, so a node new to the tree starts collapsed. All
    // node objects are made anew: pointers taken from the former tree no longer belong to the
    // current one.
    const QHash<QString, bool> expanded = tree ? tree->getExpandStatus() : QHash<QString, bool>();
    QList<DuvuZirNodePtr> shared;
    shared.reserve(rows.size());
    for (const auto &row : rows)
        shared << std::make_shared<cloud_client::DuvuZirNode>(row);
    tree = std::make_shared<DuvuZirTree>(DuvuZirTree::build(
        shared, [&expanded](const cloud_client::DuvuZirNode &row) { return expanded.value(row.uuid.toString()); }));
    updateView();
}

QCoro::Task<void> MobileDocTreeController::createDocNode(std::optional<cloud_client::DuvuZirNode> parent,
                                                         std::optional<QString> nodeType)
{
    QList<DuvuZirTreeNodePtr> siblings;
    if (tree) {
        if (!parent)
            siblings = tree->roots.value_or(QList<DuvuZirTreeNodePtr>());
        else if (const auto *p = tree->findDocNode(parent->uuid.toString()))
            siblings = p->children;
    }
    // The new node goes last among its siblings: orders 0, 1 and 4 give 5. Without siblings, or
    // with a parent the tree doesn't hold, it gets 0.
    qint64 order = 0;
    if (!siblings.isEmpty()) {
        qint64 largest = 0;
        for (const auto &s : siblings)
            largest = std::max(largest, orderIndexOf(*s->docNode));
        order = largest + 1;
    }
    cloud_client::DuvuZirNode row;
    row.uuid = cloud_client::UuidValue::generate();
    if (parent)
        row.puuid = parent->uuid.toString();
    row.title = kNewNodeTitle;
    row.docNodeType = nodeType;
    row.docRepoId = repositoryId;
    row.docGroupId = groupId;
    row.orderIndex = order;
    QPointer<MobileDocTreeController> self(this);
    const QString id = row.uuid.toString();
    // Marked before the write, because its notice can arrive while the write is awaited and would
    // otherwise start a second loading of the folder. The mark stays until the refresh has
    // finished.
    _creatingIds.insert(id);
    try {
        co_await docService().createDocNode(row);
    } catch (...) {
        if (self)
            _creatingIds.remove(id);
        throw;
    }
    if (!self)
        co_return;
    co_await refresh();
    if (self)
        _creatingIds.remove(id);
}

QCoro::Task<void> MobileDocTreeController::renameDocNode(DuvuZirNodePtr node, QString title)
{
    // Changed in the tree before the write, so the notice of this write finds equal titles and
    // triggers no reading.
    node->title = title;
    // Onto the node as stored now: one deleted meanwhile stays deleted.
    QPointer<MobileDocTreeController> self(this);
    auto stored = co_await docService().queryNode(node->uuid.toString());
    if (!self || !stored)
        co_return;
    stored->title = title;
    co_await docService().updateDocNode(*stored);
    if (self)
        updateView();
}

QCoro::Task<void> MobileDocTreeController::moveDocNode(DuvuZirNodePtr node, int direction)
{
    if (!tree)
        co_return;
    // This copy keeps the edited tree alive during the wait, even if a reload replaces the member
    // meanwhile.
    const auto held = tree;
    held->moveDocNode(*node, direction);
    QPointer<MobileDocTreeController> self(this);
    // The whole sibling list is saved, as the renumbering can touch more rows than the moved one.
    if (const auto siblings = getBrotherNodeList(*node, *held))
        co_await docService().updateDocNodeList(plainRows(*siblings));
    if (self)
        updateView();
}

bool MobileDocTreeController::canMoveDocNode(const DuvuZirTreeNode &target, const DuvuZirTreeNode &dragged) const
{
    return tree && DuvuZirTree::canDrag(target, dragged);
}

QCoro::Task<void> MobileDocTreeController::moveDocNodeByDrag(DuvuZirTreeNodePtr target, DuvuZirTreeNodePtr dragged,
                                                             DragPosition position)
{
    if (!tree || !target || !dragged)
        co_return;
    const auto held = tree;
    // Must be taken before the drop changes the tree; it is compared with the state afterwards to
    // find nodes that got another parent.
    const auto before = held->getParentStatus();
    switch (position) {
    case DragPosition::top: held->dragToTop(*target, dragged); break;
    case DragPosition::bottom: held->dragToBottom(*target, dragged); break;
    case DragPosition::center: held->dragToChildren(*target, dragged); break;
    case DragPosition::none: break;
    }
    QList<DuvuZirNodePtr> changed;
    QSet<QString> seen;
    // Two sources make up the rows to save: the dragged node's siblings in its new place, and
    // every node whose parent changed. The dragged node can be in both, so duplicates are filtered
    // by uuid.
    if (const auto siblings = getBrotherNodeList(*dragged->docNode, *held))
        for (const auto &row : *siblings)
            addUnique(changed, seen, row);
    const auto after = held->getParentStatus();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            if (const auto *moved = held->findDocNode(it.key()))
                addUnique(changed, seen, moved->docNode);
    QPointer<MobileDocTreeController> self(this);
    co_await docService().updateDocNodeList(plainRows(changed));
    if (self)
        updateView();
}

std::optional<QList<DuvuZirNodePtr>> MobileDocTreeController::getBrotherNodeList(const cloud_client::DuvuZirNode &node,
                                                                                 const DuvuZirTree &tree)
{
    return DuvuZirTreeController::getBrotherNodeList(node, tree);
}

QCoro::Task<void> MobileDocTreeController::deleteDocNodeList(QList<DuvuZirNodePtr> nodes)
{
    if (nodes.isEmpty())
        co_return;
    QPointer<MobileDocTreeController> self(this);
    const auto answer = co_await docService().deleteDocNodeList(plainRows(nodes));
    // Any other code leaves the tree as it is, and the callback is not told.
    if (!self || answer.code != 200)
        co_return;
    if (deletedCallback) {
        QStringList ids;
        for (const auto &node : nodes)
            ids << node->uuid.toString();
        deletedCallback(ids);
    }
    co_await refresh();
}

void MobileDocTreeController::openDocNode(const cloud_client::DuvuZirNode &node)
{
    // Only moves the highlight; openCallback is not called here.
    selectedNodeUuid = node.uuid.toString();
    updateView();
}

QList<DuvuZirTreeNodePtr> MobileDocTreeController::visibleNodes() const
{
    return tree ? tree->getExpandedList() : QList<DuvuZirTreeNodePtr>();
}

} // namespace tavrio
