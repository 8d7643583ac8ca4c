/*
 * Keeps the state of one folder page: the folder list (_tab), the document tree (_tree), the split
 * between tree and document (_split) and at most one open editor, either _rich or _mind. A node is
 * opened through openDocNode, which stores the old edit, releases the old editor and loads the new
 * one. Changes made elsewhere arrive as edit events, through DataChangeHub and through the group
 * follower; they refresh the view, close the editor or leave the folder. Coroutines hold the
 * controller in a QPointer and check it before touching it again after a wait, since the page may
 * go meanwhile.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_group_write_follower.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/doc/mobile_doc_deletions.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/widgets/app/toast.h"
#include "editor/crdt/ys_edit_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrio {

namespace {

// How long a leaving editor may wait for its first load: 10 s in 20 ms steps.
constexpr auto kLoadWaitStep = std::chrono::milliseconds(20);
constexpr int kLoadWaitSteps = 500;

bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

// An empty node id is stored as nullopt, so later code can test docNodeId alone. Listeners are
// registered here, before the page is set up: _tab stays null until onInit or onReplace, which is
// why the getters below check it.
MobileDocGroupController::MobileDocGroupController(QString docGroupId, std::optional<QString> docNodeId,
                                                   QString spaceId, QObject *parent)
    : MvcContextController(parent), docGroupId(std::move(docGroupId)),
      docNodeId(nonEmpty(docNodeId) ? docNodeId : std::nullopt), _spaceId(std::move(spaceId)),
      _tree(new MobileDocTreeController(_spaceId, this)), _split(new ui_kit::SplitLayoutController(this))
{
    // The same id must reach getInstance in the destructor, or removeListener would address
    // another space's service.
    if (_spaceId.isEmpty())
        _spaceId = SpaceUtil::getCurrentSpaceId();
    // The tree starts shown: at the remembered width, else the whole screen (the
    // layout clamps an unbounded width to it).
    _split->size = rememberedTreeWidth().value_or(std::numeric_limits<double>::infinity());
    QPointer<MobileDocGroupController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self)
            self->onDeletedElsewhere(event);
        co_return;
    });
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::docNode)
            onDocNodesWritten(change);
    });
    _groupFollower = new DocGroupWriteFollower(
        {[this] { return repositoryId().isEmpty() ? std::nullopt : std::optional<QString>(repositoryId()); },
         [this] { return groups(); }, [this] { return readWrittenGroups(); }},
        this);
}

MobileDocGroupController::~MobileDocGroupController()
{
    // Removed first, so no edit event arrives while the editor is being let go.
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
    releaseContent();
}

// A function static: the width is shared by later pages and lost when the program ends.
std::optional<double> &MobileDocGroupController::rememberedTreeWidth()
{
    static std::optional<double> width;
    return width;
}

DocServiceImpl &MobileDocGroupController::docService()
{
    return DocServiceImpl::getInstance(_spaceId);
}

void MobileDocGroupController::startDetached(QCoro::Task<void> task, const QString &label)
{
    content::startDetached(std::move(task), label);
}

// ---- derived values

QString MobileDocGroupController::activeGroupId() const
{
    // switchDocGroup moves the tree to another folder without a new page, so the tree's id wins
    // over docGroupId, the one the page was opened with.
    if (_tree && !_tree->groupId.isEmpty())
        return _tree->groupId;
    return docGroupId;
}

std::optional<cloud_client::DuvuZirGroup> MobileDocGroupController::activeGroup() const
{
    const QString id = activeGroupId();
    if (!_tab)
        return std::nullopt;
    for (const auto &g : _tab->groups())
        if (g.uuid.toString() == id)
            return g;
    if (_tab->selectedGroup() && _tab->selectedGroup()->uuid.toString() == id)
        return _tab->selectedGroup();
    return std::nullopt;
}

QList<cloud_client::DuvuZirGroup> MobileDocGroupController::groups() const
{
    return _tab ? _tab->groups() : QList<cloud_client::DuvuZirGroup>();
}

QString MobileDocGroupController::repositoryId() const
{
    return _tab && _tab->repository() ? _tab->repository()->uuid.toString() : QString();
}

QString MobileDocGroupController::folderTitle() const
{
    const QString title = _tab && _tab->selectedGroup() ? _tab->selectedGroup()->title.value_or(QString()) : QString();
    return title.isEmpty() ? MobileDocGroupTexts::kFolderFallback : title;
}

bool MobileDocGroupController::treeVisible() const
{
    return _split && _split->size != 0;
}

QString MobileDocGroupController::currentDocNodeType() const
{
    // No editor gives an empty type; an open node without a type, or with another kind of
    // provider, counts as richtext.
    const NoteItemProvider *provider = _rich ? &_rich->noteProvider() : _mind ? &_mind->noteProvider() : nullptr;
    if (!provider)
        return {};
    const auto *doc = dynamic_cast<const DuvuZirNoteProvider *>(provider);
    const std::optional<QString> type = doc && doc->info ? doc->info->docNodeType : std::nullopt;
    return type.value_or(QStringLiteral("richtext"));
}

bool MobileDocGroupController::isMindMapContent() const
{
    // A part of the type is enough: MindMap matches through mind. With no editor open the type is
    // empty and does not match.
    return currentDocNodeType().toLower().contains(QLatin1String("mind"));
}

bool MobileDocGroupController::isRichContent() const
{
    return currentDocNodeType().toLower().contains(QLatin1String("text"));
}

QString MobileDocGroupController::currentDocNodeTitle() const
{
    if (!hasContent())
        return {};
    if (_currentNode)
        return _currentNode->title.value_or(QString());
    return _rich ? _rich->noteTitle() : _mind->noteTitle();
}

bool MobileDocGroupController::isCache() const
{
    return _rich ? _rich->isCache() : _mind ? _mind->isCache() : false;
}

bool MobileDocGroupController::canUndo() const
{
    // editController can be null while the first load runs, so the answer is false until then.
    return _rich && _rich->editController() && _rich->editController()->canUndo();
}

bool MobileDocGroupController::canRedo() const
{
    return _rich && _rich->editController() && _rich->editController()->canRedo();
}

void MobileDocGroupController::setEditing(bool editing)
{
    if (editing == _editing)
        return;
    _editing = editing;
    updateView();
}

// ---- lifecycle

void MobileDocGroupController::bindTree()
{
    // Run again in onReplace: a tree taken from the previous page still has callbacks that point
    // at the old controller.
    _tree->groupId = docGroupId;
    _tree->repositoryId = _tab && _tab->repository() ? std::optional(_tab->repository()->uuid.toString())
                                                     : std::nullopt;
    QPointer<MobileDocGroupController> self(this);
    _tree->openCallback = [self](const cloud_client::DuvuZirNode &node) {
        if (self)
            self->startDetached(self->openDocNode(node), QStringLiteral("打开文档失败"));
    };
    // The open node deleted from the tree must not be saved back into its deleted row.
    _tree->deletedCallback = [self](const QStringList &ids) {
        if (self && !self->openNodeId().isEmpty() && ids.contains(self->openNodeId()))
            self->closeDeletedContent();
    };
}

void MobileDocGroupController::bindSplit()
{
    QPointer<MobileDocGroupController> self(this);
    _split->onChanged = [self] {
        if (!self || !self->_split)
            return;
        // Only real widths are remembered: after 280, the 0 of a closed tree or the infinite start
        // width leaves 280 in place.
        if (self->_split->size != 0 && std::isfinite(self->_split->size))
            rememberedTreeWidth() = self->_split->size;
        self->onSplitLayoutChanged();
    };
}

// What the cache holds is restored first, then refresh reads anew. The refreshes are detached, so
// the tree starts without a repository id unless the cache knew it; handleTabControllerChanged
// hands it over later.
void MobileDocGroupController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _tab = new DocGroupTabController(_spaceId, std::nullopt, docGroupId, this);
    _tab->restoreStateFromCache();
    listen(_tab.data(), &ui_kit::MvcController::changed, [this] { handleTabControllerChanged(); });
    startDetached(_tab->refresh(), QStringLiteral("加载文件夹失败"));
    bindTree();
    startDetached(_tree->refresh(), QStringLiteral("加载文档树失败"));
    bindSplit();
    if (!_split->isClosed)
        _split->showPrimary();
    else
        _split->closePrimary();
    if (docNodeId) {
        _contentTakesKeyboard = true;
        startDetached(queryAndOpenDocNode(*docNodeId), QStringLiteral("打开文档失败"));
    }
}

// Takes the tab, the tree and the split over from the controller it replaces, so folders, nodes
// and width need not start from nothing. If old is another kind of controller, nothing is moved.
void MobileDocGroupController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileDocGroupController *>(old);
    if (!previous || previous == this)
        return;
    if (previous->_tab) {
        _tab = previous->_tab;
        // Without the new parent the tab would be deleted together with the old controller.
        _tab->setParent(this);
        _tab->syncSelectedGroup(docGroupId);
        listen(_tab.data(), &ui_kit::MvcController::changed, [this] { handleTabControllerChanged(); });
    }
    if (previous->_tree) {
        delete _tree;
        _tree = previous->_tree;
        _tree->setParent(this);
    }
    bindTree();
    if (previous->_split) {
        delete _split;
        _split = previous->_split;
    }
    bindSplit();
    // In another folder the open document stays with the old controller, which stores its edit; in
    // the same folder the editor itself moves here.
    if (previous->docGroupId != docGroupId) {
        startDetached(previous->storePendingEdit(), QStringLiteral("保存文档失败"));
        _tree->selectedNodeUuid.reset();
    } else {
        _rich = std::move(previous->_rich);
        _mind = std::move(previous->_mind);
        _currentNode = previous->_currentNode;
    }
    if (_tab)
        startDetached(_tab->refresh(), QStringLiteral("加载文件夹失败"));
    startDetached(_tree->refresh(), QStringLiteral("加载文档树失败"));
    if (docNodeId) {
        _contentTakesKeyboard = true;
        startDetached(queryAndOpenDocNode(*docNodeId), QStringLiteral("打开文档失败"));
    }
}

void MobileDocGroupController::onDispose()
{
    MvcContextController::onDispose();
    // Released now and not in the destructor, so the save starts when the page is disposed of.
    releaseContent();
}

// Hands the open editor to a detached coroutine that owns it, waits for its load and disposes of
// it, so a save can finish after this controller is gone. With Leave::drop the provider is marked
// deleted, because a save must not bring the row back. Does nothing when no editor is open.
void MobileDocGroupController::releaseContent(Leave leave)
{
    if (!_rich && !_mind)
        return;
    // Sent while the editor still exists, so that listeners can let go of it.
    emit contentAboutToChange();
    const bool drop = leave == Leave::drop;
    // The save on the way out outlives the page.
    if (_rich) {
        // From here _rich is null and the QObject has no parent: the coroutine's unique_ptr is the
        // sole owner.
        ZoltRichContentController *leaving = _rich.release();
        leaving->setParent(nullptr);
        if (drop)
            leaving->noteProvider().markDeleted();
        content::startDetached(
            [](ZoltRichContentController *c, bool drop) -> QCoro::Task<void> {
                std::unique_ptr<ZoltRichContentController> owned(c);
                // Its first load still runs on the provider the controller owns: it ends first.
                for (int i = 0; i < kLoadWaitSteps && !owned->editController() && owned->loadError().isEmpty(); ++i)
                    co_await QCoro::sleepFor(kLoadWaitStep);
                // A load that ended meanwhile took the edit back from the cache.
                if (drop)
                    owned->noteProvider().markDeleted();
                co_await owned->onDispose();
            }(leaving, drop),
            QStringLiteral("保存文档失败"));
    }
    if (_mind) {
        ZoltMindContentController *leaving = _mind.release();
        leaving->setParent(nullptr);
        if (drop)
            leaving->noteProvider().markDeleted();
        content::startDetached(
            [](ZoltMindContentController *c, bool drop) -> QCoro::Task<void> {
                std::unique_ptr<ZoltMindContentController> owned(c);
                // The same wait for mind maps, told by isLoading: at most 500 × 20 ms, then it is
                // disposed of anyway.
                for (int i = 0; i < kLoadWaitSteps && owned->isLoading(); ++i)
                    co_await QCoro::sleepFor(kLoadWaitStep);
                if (drop)
                    owned->noteProvider().markDeleted();
                co_await owned->onDispose();
            }(leaving, drop),
            QStringLiteral("保存文档失败"));
    }
}

// Sorts a deletion into three cases: the open document alone, a folder, or the whole repository.
// The first keeps the editor; the others close it if its document went along, and then leave the
// folder or the page if that is what was deleted.
void MobileDocGroupController::onDeletedElsewhere(const EditEvent &event)
{
    const QStringList gone = mobile_doc_deletions::deletedDocIds(event);
    if (gone.isEmpty() && event.type != EditEventType::docGroupDeleted && event.type != EditEventType::docRepoDeleted)
        return;
    const QString open = openNodeId();
    // Deleted alone on another device: the editor stays with what is typed in it until the
    // page is built again, and the person's save brings the document back.
    if (event.type == EditEventType::docDeleted && !open.isEmpty() && gone.contains(open)) {
        NoteItemProvider &provider = _rich ? _rich->noteProvider() : _mind->noteProvider();
        // A repeated event must not show the toast again.
        if (provider.isDeletedElsewhere())
            return;
        provider.markDeletedElsewhere();
        // Told as the note page tells it: the editor looks as before.
        if (QWidget *page = context())
            Toast::show(page, MobileDocGroupTexts::kDeletedWhileOpen);
        return;
    }
    // The event's id list may not name the open document, so its folder and repository are
    // compared as well.
    const bool openGone =
        !open.isEmpty()
        && (gone.contains(open)
            || (event.type == EditEventType::docGroupDeleted && _currentNode && _currentNode->docGroupId == event.id)
            || (event.type == EditEventType::docRepoDeleted && _currentNode && _currentNode->docRepoId == event.id));
    if (openGone)
        closeDeletedContent();
    if (event.type == EditEventType::docGroupDeleted) {
        const QList<cloud_client::DuvuZirGroup> shown = groups();
        const bool listed = std::any_of(shown.begin(), shown.end(),
                                        [&](const auto &g) { return g.uuid.toString() == event.id; });
        const bool active = event.id == activeGroupId();
        if (!active && !listed)
            return;
        // Read now: once the lists are reloaded, the deleted folder and its neighbours can no
        // longer be looked up.
        const QString repo = repositoryId();
        const auto next = groupAfter(event.id);
        // _groupsLeft lets the page leave a folder once: deleteDocGroup enters the id before
        // deleting, so the event for the page's own deletion stops here. A listed folder that is
        // not active goes on and only has the list reloaded.
        if (active && !_groupsLeft.contains(event.id))
            _groupsLeft.insert(event.id);
        else if (active)
            return;
        // A deletion merged from another device may come without a published row.
        _groupFollower->markUnread();
        // After this event's other listeners, as leaving the last folder leaves the page.
        QPointer<MobileDocGroupController> self(this);
        QTimer::singleShot(0, this, [self, repo, active, next] {
            if (self)
                self->startDetached(self->leaveDeletedGroup(repo, active, next), QStringLiteral("加载文件夹失败"));
        });
    } else if (event.type == EditEventType::docRepoDeleted && !event.id.isEmpty()
               && (event.id == repositoryId() || (_tree && _tree->repositoryId == event.id))) {
        QStringList groupIds;
        for (const auto &g : groups())
            groupIds << g.uuid.toString();
        groupIds << docGroupId;
        const QString repo = event.id;
        // After this event's other listeners, so none of them meets a page being torn down.
        QPointer<MobileDocGroupController> self(this);
        QTimer::singleShot(0, this, [self, repo, groupIds] {
            if (self && self->mounted())
                mobile_doc_deletions::leaveToRepositoryList(self->context(), repo, groupIds);
        });
    }
}

void MobileDocGroupController::onDocNodesWritten(const DataKindChange &change)
{
    const QString open = openNodeId();
    // A pure deletion leaves no row to read and is left to onDeletedElsewhere; a change that
    // carries other flags as well is followed.
    if (open.isEmpty() || change.flags == DataChangeFlags(DataChangeFlag::deleted) || !change.ids.contains(open))
        return;
    startDetached(followOpenNode(open), QStringLiteral("打开文档失败"));
}

QCoro::Task<void> MobileDocGroupController::followOpenNode(QString nodeId)
{
    // Only the newest reading is taken: what is stored decides.
    const quint64 run = ++_followGeneration;
    QPointer<MobileDocGroupController> self(this);
    const std::optional<cloud_client::DuvuZirNode> stored = co_await docService().queryNode(nodeId);
    // openNodeId equal to nodeId also proves that an editor is open, since nodeId is not empty;
    // the lines below rely on it to choose between _rich and _mind.
    if (!self || run != _followGeneration || !stored || openNodeId() != nodeId)
        co_return;
    if (_currentNode && _currentNode->uuid.toString() == nodeId) {
        _currentNode->title = stored->title;
        _currentNode->tags = stored->tags;
    }
    // A title the person is typing stays theirs: a row carrying an older one is late.
    const bool typing = _rich && _rich->isTitleEditing();
    NoteItemProvider &provider = _rich ? _rich->noteProvider() : _mind->noteProvider();
    // openDocNode writes a copy of info back when the document is left, so an old title or old
    // tags here would overwrite the new ones.
    if (auto *doc = dynamic_cast<DuvuZirNoteProvider *>(&provider); doc && doc->info) {
        if (!typing)
            doc->info->title = stored->title;
        doc->info->tags = stored->tags;
    }
    const QString title = stored->title.value_or(QString());
    if (_rich) {
        _rich->takeTitle(title);
        _rich->takeTags(stored->tags.value_or(QString()));
    } else if (_mind) {
        _mind->takeTitle(title);
        _mind->takeTags(stored->tags.value_or(QString()));
    }
    updateView();
}

QString MobileDocGroupController::openNodeId() const
{
    return _rich ? _rich->noteId() : _mind ? _mind->noteId() : QString();
}

// Closes without saving and clears the node from the tree and the history entry, so it is not
// opened again when the page is rebuilt. The tree is shown because there is no document left to
// look at.
void MobileDocGroupController::closeDeletedContent()
{
    releaseContent(Leave::drop);
    _currentNode.reset();
    rememberOpenNode(QString());
    if (_tree) {
        _tree->selectedNodeUuid.reset();
        _tree->updateView();
    }
    if (_split)
        _split->showPrimary();
    updateView();
}

// The first other folder in list order, not the next one: with A, B, C and B deleted it is A.
std::optional<cloud_client::DuvuZirGroup> MobileDocGroupController::groupAfter(const QString &deleted) const
{
    for (const auto &g : groups())
        if (g.uuid.toString() != deleted)
            return g;
    return std::nullopt;
}

void MobileDocGroupController::handleTabControllerChanged()
{
    // The repository may become known after the tree was bound, so the id is passed on with each
    // change.
    if (_tree)
        _tree->repositoryId = _tab && _tab->repository() ? std::optional(_tab->repository()->uuid.toString())
                                                         : std::nullopt;
    updateView();
}

// ---- operations

QCoro::Task<void> MobileDocGroupController::queryAndOpenDocNode(QString nodeId)
{
    QPointer<MobileDocGroupController> self(this);
    const auto node = co_await docService().queryNode(nodeId);
    if (!self)
        co_return;
    co_await openDocNode(node);
}

// Leaves the old document in order: its record is written detached, its edit is awaited, then the
// editor is replaced. The new one is created, announced with updateView and initialised; last, the
// tree closes and the history entry is updated.
QCoro::Task<void> MobileDocGroupController::openDocNode(std::optional<cloud_client::DuvuZirNode> node)
{
    if (!node)
        co_return;
    QPointer<MobileDocGroupController> self(this);
    if (hasContent()) {
        // The node record is stored from a copy: the provider may go before the write ends.
        const NoteItemProvider &provider = _rich ? _rich->noteProvider() : _mind->noteProvider();
        // Not a deleted node, whoever deleted it: only its save may bring it back, and says so.
        if (const auto *doc = dynamic_cast<const DuvuZirNoteProvider *>(&provider);
            doc && doc->info && !doc->isDeletedElsewhere())
            content::startDetached(
                [](QString spaceId, cloud_client::DuvuZirNode node) -> QCoro::Task<void> {
                    auto &docs = DocServiceImpl::getInstance(spaceId);
                    // Asking first keeps a row deleted in the meantime from being written.
                    if (co_await docs.queryNode(node.uuid.toString()))
                        co_await docs.updateDocNode(std::move(node));
                }(_spaceId, *doc->info),
                QStringLiteral("保存文档信息失败"));
        co_await storePendingEdit();
        if (!self)
            co_return;
    }
    // Set after the wait, so currentDocNodeTitle keeps naming the old document while its editor is
    // still shown.
    _currentNode = node;
    const QString uuid = node->uuid.toString();
    const bool mind = node->docNodeType.value_or(QStringLiteral("richtext")).toLower().contains(QLatin1String("mind"));
    // Opening the node already open keeps its editor, but not if its type moved between mind and
    // rich.
    const bool keep = mind ? (_mind && _mind->noteId() == uuid) : (_rich && _rich->noteId() == uuid);
    if (!keep) {
        releaseContent();
        auto provider = std::make_unique<DuvuZirNoteProvider>(*node, _spaceId);
        if (mind)
            _mind = std::make_unique<ZoltMindContentController>(std::move(provider));
        else
            _rich = std::make_unique<ZoltRichContentController>(std::move(provider));
        // The view builds the editor's view first; the load follows.
        updateView();
        if (_mind) {
            _mind->setContext(context());
            // Connected before onInit, so updates sent during the load reach the page.
            connect(_mind.get(), &ZoltMindContentController::updateView, this, [this] { updateView(); });
            _mind->onInit();
        } else if (_rich) {
            _rich->setContext(context());
            connect(_rich.get(), &ZoltRichContentController::updateView, this, [this] { updateView(); });
            _rich->onInit();
        }
    }
    if (_tree)
        _tree->selectedNodeUuid = uuid;
    if (_split)
        _split->closePrimary();
    if (_tree)
        _tree->updateView();
    rememberOpenNode(uuid);
    updateView();
}

void MobileDocGroupController::rememberOpenNode(const QString &uuid)
{
    // The page is built again when a person comes back to it (from the search
    // a chip opened, say): its history entry names the open node, so the node
    // opens again instead of the folder's tree.
    const auto current = GlobalRouteHistoryService::instance().current();
    // By now another page may be current, and its parameters must stay as they are. An empty uuid
    // clears the node: the constructor reads it as none.
    if (current && current->key == QStringLiteral("/mobile/doc/group/") + docGroupId)
        NavigationHelper::updateCurrentParams({{QStringLiteral("docNodeId"), uuid}});
}

QCoro::Task<void> MobileDocGroupController::saveNote()
{
    QPointer<MobileDocGroupController> self(this);
    if (_rich)
        co_await _rich->saveNote();
    else if (_mind)
        co_await _mind->saveNote();
    if (self)
        updateView();
}

QCoro::Task<void> MobileDocGroupController::storePendingEdit()
{
    QPointer<MobileDocGroupController> self(this);
    if (_rich)
        co_await _rich->storePendingEdit();
    else if (_mind)
        co_await _mind->storePendingEdit();
    if (self)
        updateView();
}

// Shows another folder on the same page: docGroupId and the open editor stay, while the tab's
// selection and the tree change.
QCoro::Task<void> MobileDocGroupController::switchDocGroup(cloud_client::DuvuZirGroup group)
{
    const QString uuid = group.uuid.toString();
    if (uuid == activeGroupId() || !_tree)
        co_return;
    if (_tab)
        _tab->syncSelectedGroup(uuid);
    _tree->groupId = uuid;
    _tree->repositoryId = nonEmpty(group.docRepoId)
                              ? group.docRepoId
                              : (repositoryId().isEmpty() ? std::nullopt : std::optional(repositoryId()));
    // Dropped before updateView, so the old folder's nodes are not shown under the new one while
    // it loads.
    _tree->tree.reset();
    if (_currentNode && _currentNode->docGroupId == uuid)
        _tree->selectedNodeUuid = _currentNode->uuid.toString();
    else
        _tree->selectedNodeUuid.reset();
    updateView();
    QPointer<MobileDocGroupController> self(this);
    QPointer<MobileDocTreeController> tree(_tree);
    co_await tree->refresh();
    if (self)
        updateView();
}

QCoro::Task<void> MobileDocGroupController::refresh()
{
    QPointer<MobileDocGroupController> self(this);
    // The tab goes first: its change can give the tree a repository id before the tree reads.
    if (_tab) {
        QPointer<DocGroupTabController> tab(_tab);
        co_await tab->refresh();
        if (!self)
            co_return;
    }
    if (_tree) {
        QPointer<MobileDocTreeController> tree(_tree);
        co_await tree->refresh();
        if (!self)
            co_return;
    }
    updateView();
}

QCoro::Task<void> MobileDocGroupController::renameDocGroup(cloud_client::DuvuZirGroup group, QString title)
{
    group.title = title;
    QPointer<MobileDocGroupController> self(this);
    co_await docService().updateDocGroup(group);
    if (!self)
        co_return;
    co_await reloadAfterOwnGroupWrite();
}

QCoro::Task<void> MobileDocGroupController::reloadAfterOwnGroupWrite()
{
    QPointer<MobileDocGroupController> self(this);
    co_await _groupFollower->reloadAfterOwnWrite();
    if (self)
        updateView();
}

// Rereads the folder list and leaves the active folder if it vanished in this read. Example: A and
// B are listed and A is active; afterwards only B is, so next, chosen beforehand, is B and the
// page moves there. A folder that was not listed before, is no longer active or was left already
// causes no move.
QCoro::Task<void> MobileDocGroupController::readWrittenGroups()
{
    if (!_tab)
        co_return;
    const QString active = activeGroupId();
    const auto listed = [this](const QString &id) {
        const auto shown = groups();
        return std::any_of(shown.begin(), shown.end(), [&](const auto &g) { return g.uuid.toString() == id; });
    };
    const bool wasListed = listed(active);
    const auto next = groupAfter(active);
    const QString repo = repositoryId();
    QPointer<MobileDocGroupController> self(this);
    QPointer<DocGroupTabController> tab(_tab);
    co_await tab->queryDocGroupList();
    if (!self)
        co_return;
    updateView();
    // Deleted or moved away by another writer here; a deletion from another device leaves
    // through its own event.
    if (!wasListed || listed(active) || active != activeGroupId() || _groupsLeft.contains(active))
        co_return;
    _groupsLeft.insert(active);
    // Put off to the next turn of the event loop, since leaving reloads through the follower that
    // was given this reader.
    QTimer::singleShot(0, this, [self, repo, next] {
        if (self)
            self->startDetached(self->leaveDeletedGroup(repo, true, next), QStringLiteral("加载文件夹失败"));
    });
}

QCoro::Task<void> MobileDocGroupController::deleteDocGroup(cloud_client::DuvuZirGroup group)
{
    const QString deleted = group.uuid.toString();
    const QString repoId = !repositoryId().isEmpty() ? repositoryId() : group.docRepoId.value_or(QString());
    const std::optional<cloud_client::DuvuZirGroup> next = groupAfter(deleted);
    const bool wasActive = deleted == activeGroupId();
    QPointer<MobileDocGroupController> self(this);
    // Entered before the wait, so neither the deletion event nor readWrittenGroups leaves the same
    // folder a second time.
    _groupsLeft.insert(deleted);
    co_await docService().deleteDocGroup(group);
    if (!self)
        co_return;
    co_await leaveDeletedGroup(repoId, wasActive, next);
}

// Chooses where to go: a folder that was not active only needs a new list, an active one is
// replaced by next, the last one by the repository page, and without a repository id the history
// goes back if it can.
QCoro::Task<void> MobileDocGroupController::leaveDeletedGroup(QString repoId, bool wasActive,
                                                              std::optional<cloud_client::DuvuZirGroup> next)
{
    if (!mounted())
        co_return;
    QPointer<MobileDocGroupController> self(this);
    if (!wasActive) {
        co_await reloadAfterOwnGroupWrite();
    } else if (next) {
        co_await switchDocGroup(*next);
        if (!self)
            co_return;
        co_await reloadAfterOwnGroupWrite();
    } else if (!repoId.isEmpty()) {
        auto &history = GlobalRouteHistoryService::instance();
        // Noted before the push changes the current entry, and removed after it, so back does not
        // lead to the deleted folder.
        const auto leaving = history.current();
        history.push(context(), NavigationHelper::createPageItem(QStringLiteral("/mobile/doc/repo/") + repoId));
        if (leaving)
            history.remove(*leaving);
    } else if (GlobalRouteHistoryService::instance().canBack()) {
        GlobalRouteHistoryService::instance().goBack(context());
    }
}

void MobileDocGroupController::toggleDocTree()
{
    if (_split)
        _split->togglePrimary();
}

void MobileDocGroupController::onSplitLayoutChanged()
{
    // Many size changes in one turn of the event loop lead to one updateView.
    if (_frameUpdatePending)
        return;
    _frameUpdatePending = true;
    QPointer<MobileDocGroupController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared first, so a size change caused by updateView can ask for another round.
        self->_frameUpdatePending = false;
        self->updateView();
    });
}

// Goes to whichever editor is open and loaded; with none it only refreshes the view.
void MobileDocGroupController::undo()
{
    if (_rich && _rich->editController())
        _rich->editController()->undo();
    else if (_mind && _mind->mindMapController())
        _mind->mindMapController()->undo();
    updateView();
}

void MobileDocGroupController::redo()
{
    if (_rich && _rich->editController())
        _rich->editController()->redo();
    else if (_mind && _mind->mindMapController())
        _mind->mindMapController()->redo();
    updateView();
}

} // namespace tavrio
