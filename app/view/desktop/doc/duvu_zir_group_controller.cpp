/*
 * Runs one visit to the document page: it loads the repository and its groups through the tab
 * controller, opens the requested node, and passes the requests of the tree and the content layout
 * on to the page. The visit starts in onInit(), or in onReplace() when it follows another
 * controller; both set up tabs and page and then start a detached load. `_docRepoId` and
 * `_docGroupId` begin as the requested ids and are then brought in line with the tab controller.
 * Methods that await hold a QPointer to this object and check it before touching members again.
 */
#include "app/view/desktop/doc/duvu_zir_group_controller.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_page_controller.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include <QDebug>

namespace tavrio {

namespace {

// Turns a present but empty string into none, so a group or node id of "" counts as not asked for.
std::optional<QString> nonEmptyOrNone(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

DuvuZirGroupController::DuvuZirGroupController(QString spaceId, std::optional<QString> docRepoId,
                                               std::optional<QString> docGroupId, std::optional<QString> docNodeId,
                                               QObject *parent)
    : MvcController(parent), _spaceId(std::move(spaceId)), _docRepoId(std::move(docRepoId)),
      _docGroupId(nonEmptyOrNone(docGroupId)), _docNodeId(nonEmptyOrNone(docNodeId))
{
}

DuvuZirGroupController::~DuvuZirGroupController() = default;

DocGroupTabController *DuvuZirGroupController::tabController() const
{
    return _tabs;
}

DuvuZirPageController *DuvuZirGroupController::pageController() const
{
    return _page;
}

bool DuvuZirGroupController::hasDocGroupTabs() const
{
    return _tabs != nullptr;
}

DocServiceImpl &DuvuZirGroupController::docService() const
{
    return DocServiceImpl::getInstance(_spaceId);
}

// False while there is no tab controller yet, so a page still starting does not count as
// unavailable.
bool DuvuZirGroupController::isWorkspaceUnavailable() const
{
    return _tabs && _tabs->isWorkspaceUnavailable();
}

// Must run before the load starts, which uses `_tabs` without a check. Listening begins after the
// cached state is restored, so changes raised by the restore itself do not call updateView().
void DuvuZirGroupController::makeTabController()
{
    _tabs = new DocGroupTabController(_spaceId, _docRepoId, _docGroupId, this);
    _tabs->restoreStateFromCache();
    listen(_tabs.data(), &ui_kit::MvcController::changed, [this] { updateView(); });
}

// A page taken over from an earlier visit still has that visit's controller as its layout host, so
// this runs in onReplace() as well.
void DuvuZirGroupController::bindPage()
{
    _page->layoutController()->setHost(this);
}

void DuvuZirGroupController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _page = new DuvuZirPageController(_spaceId, this);
    makeTabController();
    bindPage();
    _page->treeController()->onInit(this);
    content::startDetached(loadWorkspaceAndOpenNode(_docNodeId), QStringLiteral("打开文档工作区失败"));
}

void DuvuZirGroupController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // Null when the old controller is absent or of another class; the visit then starts with a
    // page of its own.
    auto *previous = qobject_cast<DuvuZirGroupController *>(old);
    if (previous && previous->_page) {
        // Owned by the page's body view, which stays.
        _page = previous->_page;
    } else {
        _page = new DuvuZirPageController(_spaceId, this);
    }
    // The tab controller is made anew even when the page is kept, since it starts from this
    // visit's repository and group.
    makeTabController();
    bindPage();
    _page->treeController()->bindDocGroupController(this);
    content::startDetached(loadWorkspaceAndOpenNode(_docNodeId), QStringLiteral("打开文档工作区失败"));
}

// Takes over just the ids the tab controller really has. If the visit asked for repository "r1"
// and the tabs hold none, `_docRepoId` stays "r1" instead of being cleared.
void DuvuZirGroupController::syncWorkspaceStateFromTabs()
{
    if (!_tabs)
        return;
    if (_tabs->repository() && !_tabs->repository()->uuid.isEmpty())
        _docRepoId = _tabs->repository()->uuid.toString();
    if (_tabs->docGroupId() && !_tabs->docGroupId()->isEmpty())
        _docGroupId = _tabs->docGroupId();
}

// The node id comes by value, so the coroutine's frame keeps it across the awaits; a reference
// could dangle by the time the node is opened.
QCoro::Task<void> DuvuZirGroupController::loadWorkspaceAndOpenNode(std::optional<QString> nodeId)
{
    // A newer visit's controller replaces this one; its own load takes over.
    QPointer<DuvuZirGroupController> self(this);
    _loadFinished = false;
    co_await _tabs->refresh();
    if (!self)
        co_return;
    // Comes before the tree is bound, so a tree that asks this host for its repository or group
    // gets the loaded ids.
    syncWorkspaceStateFromTabs();
    if (_page)
        _page->treeController()->bindDocGroupController(this);
    if (nodeId && !nodeId->isEmpty())
        co_await queryAndOpenDocNode(*nodeId);
    // Checked a second time because opening the node suspends as well. Without a node id the load
    // ends right here.
    if (self) {
        _loadFinished = true;
        updateView();
    }
}

// Reloads the groups and binds the tree again like the first load, but opens no node and leaves
// `_loadFinished` alone.
QCoro::Task<void> DuvuZirGroupController::refresh()
{
    QPointer<DuvuZirGroupController> self(this);
    co_await _tabs->refresh();
    if (!self)
        co_return;
    syncWorkspaceStateFromTabs();
    if (_page)
        _page->treeController()->bindDocGroupController(this);
    updateView();
}

// None means the request failed; an empty list means it returned no usable rows, or a reply
// without a "data" array. Callers can tell the two apart.
QCoro::Task<std::optional<QList<cloud_client::DuvuZirRepository>>> DuvuZirGroupController::getAllRepositories()
{
    cloud_client::ZoltResponse response;
    try {
        response = co_await docService().queryDocRepositoryList(std::nullopt, 100, std::nullopt);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[DocPage] listing repositories failed:" << e.what();
        co_return std::nullopt;
    }
    QList<cloud_client::DuvuZirRepository> list;
    // The tests run left to right, so "data" is looked up by key after the reply is known to be an
    // object that has it.
    if (response.data && response.data->is_object() && response.data->contains("data")
        && (*response.data)["data"].is_array())
        for (const auto &row : (*response.data)["data"]) {
            // A row that cannot be read (its id no UUID, from another device) is left out, not the whole list.
            try {
                list << cloud_client::DuvuZirRepository::fromJson(row);
            } catch (const std::exception &e) {
                qWarning().noquote() << "[DocPage] a repository row left out:" << e.what();
            }
        }
    co_return list;
}

// Moves the selection to the node's repository and group before the page opens it, so a layout
// asking for the group while opening already gets the new one. A node without a group leaves the
// selected group as it is.
void DuvuZirGroupController::openDocNode(const std::optional<cloud_client::DuvuZirNode> &node,
                                         std::optional<OpenPosition> position, std::optional<SearchItem> searchItem)
{
    if (!node)
        return;
    if (node->docRepoId && !node->docRepoId->isEmpty())
        _docRepoId = node->docRepoId;
    if (node->docGroupId && !node->docGroupId->isEmpty())
        syncActiveDocGroup(*node->docGroupId);
    if (_page)
        _page->openDocNode(*node, position, std::move(searchItem));
    updateView();
}

QCoro::Task<void> DuvuZirGroupController::queryAndOpenDocNode(QString nodeId)
{
    QPointer<DuvuZirGroupController> self(this);
    const auto node = co_await docService().queryNode(nodeId);
    // Missing and deleted nodes open nothing. Passing the optional itself selects the overload
    // that takes a position, not the coroutine of the same name.
    if (self && node && !node->deleted)
        openDocNode(node, std::nullopt);
}

// Does not update the view; selectDocGroup() and openDocNode() do that once their own work is
// done.
void DuvuZirGroupController::syncActiveDocGroup(const QString &groupId)
{
    if (groupId.isEmpty())
        return;
    _docGroupId = groupId;
    if (_tabs)
        _tabs->syncSelectedGroup(groupId);
    // Reads the selection back, so a non-empty group reported by the tab controller wins over
    // `groupId`.
    syncWorkspaceStateFromTabs();
}

void DuvuZirGroupController::selectDocGroup(const QString &groupUuid)
{
    if (groupUuid.isEmpty())
        return;
    syncActiveDocGroup(groupUuid);
    updateView();
}

void DuvuZirGroupController::toggleDocTree()
{
    if (_page)
        _page->toggleDocTree();
    updateView();
}

QList<cloud_client::DuvuZirGroup> DuvuZirGroupController::docGroups() const
{
    return _tabs ? _tabs->groups() : QList<cloud_client::DuvuZirGroup>();
}

std::optional<QString> DuvuZirGroupController::currentDocNodeUuid() const
{
    return _page ? _page->selectId() : std::nullopt;
}

QCoro::Task<void> DuvuZirGroupController::openDocNode(cloud_client::DuvuZirNode node,
                                                      std::optional<SearchItem> searchItem)
{
    // Nothing is awaited here and a QCoro task starts at once, so the node has been handed to the
    // page when the call returns.
    openDocNode(std::optional<cloud_client::DuvuZirNode>(std::move(node)), std::nullopt, std::move(searchItem));
    co_return;
}

void DuvuZirGroupController::openRightDocNode(const cloud_client::DuvuZirNode &node)
{
    openDocNode(node, OpenPosition::right);
}

void DuvuZirGroupController::closeTab(const QString &nodeUuid)
{
    if (_page && _page->layoutController())
        _page->layoutController()->closeTab(nodeUuid);
}

void DuvuZirGroupController::closeDeletedTab(const QString &nodeUuid)
{
    if (_page && _page->layoutController())
        _page->layoutController()->closeDeletedTab(nodeUuid);
}

std::optional<cloud_client::DuvuZirRepository> DuvuZirGroupController::currentDocRepository() const
{
    return _tabs ? _tabs->repository() : std::nullopt;
}

// Queries the group list alone; unlike refresh(), it neither syncs the ids nor binds the tree
// again.
QCoro::Task<void> DuvuZirGroupController::refreshDocGroups()
{
    QPointer<DuvuZirGroupController> self(this);
    if (!_tabs)
        co_return;
    co_await _tabs->queryDocGroupList();
    if (self)
        updateView();
}

void DuvuZirGroupController::openDocRepo(const QString &repoUuid)
{
    QWidget *context = Routes::currentContext();
    content::startDetached(NavigationHelper::navigateToDocRepo(context, repoUuid), QStringLiteral("打开文档仓库失败"));
}

void DuvuZirGroupController::leaveToDocEntry()
{
    // Cleared before the route changes, so whatever opens at "/doc" does not start from the tree
    // cache of the workspace being left.
    DuvuZirTreeController::clearCache();
    Routes::webRouter().goTo(QStringLiteral("/doc"));
}

// Prefers the repository the tabs have loaded and falls back to `_docRepoId`, so the layout can
// get an id while the load is still running.
std::optional<QString> DuvuZirGroupController::layoutRepoId() const
{
    if (_tabs && _tabs->repository() && !_tabs->repository()->uuid.isEmpty())
        return _tabs->repository()->uuid.toString();
    return _docRepoId;
}

void DuvuZirGroupController::onSelectedDocNodeChanged()
{
    if (_page)
        _page->onSelectedDocNodeChanged();
}

} // namespace tavrio
