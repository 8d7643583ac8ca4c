/*
 * Keeps a document page's tabs in a left (primary) and a right (secondary) pane and stores them in
 * the config. _currentItemId names the one document that counts as shown across both panes.
 * Changes to the tabs end in saveLayoutState(), which also passes the selection to the route
 * history and the host. Node writes and deletions arrive through the edit service and
 * DataChangeHub and update, mark or close open tabs. restoreLayoutState() rebuilds the saved tabs
 * once; host and item factory must be set before it, and _restoring holds back saves while it
 * runs.
 */
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/sync/data_change_hub.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_layout_host.h"
#include "app/view/desktop/doc/doc_layout_state.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "ui_kit/tab/reorderable_tab_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QDebug>

#include <algorithm>

namespace tavrio {

namespace {

int indexOfId(const ui_kit::ReorderableTabController &tabs, const QString &id)
{
    for (int i = 0; i < int(tabs.tabs.size()); ++i)
        if (tabs.tabs[i]->id == id)
            return i;
    return -1;
}

// A tab whose content is no ZoltContentItem is left out, as there is no node to save for it.
QList<DocLayoutState::Tab> savedTabs(const ui_kit::ReorderableTabController *tabs)
{
    QList<DocLayoutState::Tab> list;
    if (!tabs)
        return list;
    for (const auto &tab : tabs->tabs)
        if (const auto item = DuvuZirContentLayoutController::itemOf(*tab))
            list << DocLayoutState::Tab{tab->id, tab->title, item->node};
    return list;
}

} // namespace

DuvuZirContentLayoutController::DuvuZirContentLayoutController(QString spaceId, QObject *parent)
    : MvcController(parent), _spaceId(std::move(spaceId)), _primary(new ui_kit::ReorderableTabController({}, this)),
      _secondary(new ui_kit::ReorderableTabController({}, this)), _split(new ui_kit::SplitLayoutController(this))
{
    // The captured space is read before the first wait and uuid lives in the coroutine's frame, so
    // a lookup under way doesn't depend on this object staying alive.
    _lookup = [space = _spaceId](QString uuid) -> QCoro::Task<std::optional<cloud_client::DuvuZirNode>> {
        co_return co_await DocServiceImpl::getInstance(space).queryNode(uuid);
    };
    bindTabChanged();
    QPointer<DuvuZirContentLayoutController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (!self)
            co_return;
        switch (event.type) {
        // A single deleted document keeps its tab and is only marked; a deleted repository or
        // group closes the tabs of its documents.
        case EditEventType::docDeleted: self->keepTabDeletedElsewhere(event.id); break;
        case EditEventType::docRepoDeleted:
        case EditEventType::docGroupDeleted:
            // self is tested for each id because closing a tab emits tabClosed, and a receiver
            // could delete this controller.
            for (const QString &id : EditServiceImpl::deletedNodeIdsOf(event))
                if (self)
                    self->closeDeletedTab(id);
            break;
        default: break;
        }
        co_return;
    });
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this,
            &DuvuZirContentLayoutController::onDocNodesWritten);
}

DuvuZirContentLayoutController::~DuvuZirContentLayoutController()
{
    // The listener is no Qt connection, so it doesn't end with the object and has to be removed by
    // hand.
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

void DuvuZirContentLayoutController::closeDeletedTab(const QString &id)
{
    if (!paneOf(id))
        return;
    // The editor is told before closeTab(), while the pane's cache still holds its widget. A tab
    // without a built editor gives a null cast and is passed over.
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right})
        if (auto *content = qobject_cast<DuvuZirDocTabContent *>(tabs(pane)->contentCache.value(id).data()))
            content->markDeleted();
    closeTab(id);
}

void DuvuZirContentLayoutController::onDocNodesWritten(const DataKindChange &change)
{
    // Skips a change that is nothing but a deletion. One that mixes deletions with writes goes on,
    // and followStoredNodes() leaves out the rows marked deleted.
    if (change.kind != ZoltbakDataType::docNode || change.flags == DataChangeFlags(DataChangeFlag::deleted))
        return;
    QStringList open;
    // Only open documents are read again: a write of 100 nodes with one of them in a tab costs one
    // lookup.
    for (const QString &id : change.ids)
        if (paneOf(id))
            open << id;
    if (!open.isEmpty())
        content::startDetached(followStoredNodes(std::move(open)), QStringLiteral("更新文档页签失败"));
}

// Asks the live editor first, since it may hold a newer title than the tab; the tab's own copy
// dates from when it was opened or last took a node.
std::optional<cloud_client::DuvuZirNode> DuvuZirContentLayoutController::shownNode(const QString &id) const
{
    for (const auto *paneTabs : {_primary.data(), _secondary.data()}) {
        if (!paneTabs)
            continue;
        if (auto *content = qobject_cast<DuvuZirDocTabContent *>(paneTabs->contentCache.value(id).data()))
            return content->currentNode();
        if (const auto tab = paneTabs->getItem(id))
            if (const auto item = itemOf(*tab))
                return item->node;
    }
    return std::nullopt;
}

QCoro::Task<void> DuvuZirContentLayoutController::followStoredNodes(QStringList ids)
{
    QPointer<DuvuZirContentLayoutController> self(this);
    // Missing and empty count as equal, so tags going from none to "" are no change.
    const auto sameText = [](const std::optional<QString> &a, const std::optional<QString> &b) {
        return a.value_or(QString()) == b.value_or(QString());
    };
    for (const QString &id : ids) {
        std::optional<cloud_client::DuvuZirNode> stored;
        // A failed read leaves stored empty, so this id is skipped and the rest are still
        // followed.
        try {
            stored = co_await _lookup(id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "[DocLayout] reading a written node failed:" << e.what();
        }
        if (!self)
            co_return;
        // A deletion has its own event; a tab closed meanwhile has nothing to show.
        if (!stored || stored->deleted || !paneOf(id))
            continue;
        // The editor's own writes come back as they went: nothing to take.
        const auto shown = shownNode(id);
        // These five fields decide: a row that differs only in its order index, say, doesn't reach
        // takeNode().
        if (shown && sameText(shown->title, stored->title) && sameText(shown->tags, stored->tags)
            && sameText(shown->docGroupId, stored->docGroupId) && sameText(shown->docRepoId, stored->docRepoId)
            && sameText(shown->puuid, stored->puuid))
            continue;
        takeNode(*stored);
    }
}

// The tab stays open, unlike in closeDeletedTab(); what its editor does about the deletion is up
// to markDeletedElsewhere().
void DuvuZirContentLayoutController::keepTabDeletedElsewhere(const QString &id)
{
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right})
        if (auto *content = qobject_cast<DuvuZirDocTabContent *>(tabs(pane)->contentCache.value(id).data()))
            content->markDeletedElsewhere();
}

// Returns the member itself, so emptyPane() can put a new controller in its place.
QPointer<ui_kit::ReorderableTabController> &DuvuZirContentLayoutController::slot(OpenPosition pane)
{
    return pane == OpenPosition::left ? _primary : _secondary;
}

ui_kit::ReorderableTabController *DuvuZirContentLayoutController::tabs(OpenPosition pane) const
{
    return pane == OpenPosition::left ? _primary.data() : _secondary.data();
}

// Gives a copy: a change to it must be written back into the tab, as takeNode() does.
std::optional<ZoltContentItem> DuvuZirContentLayoutController::itemOf(const ui_kit::TabItem &tab)
{
    if (!tab.contentItem.canConvert<ZoltContentItem>())
        return std::nullopt;
    return tab.contentItem.value<ZoltContentItem>();
}

std::optional<QString> DuvuZirContentLayoutController::selectedId(const ui_kit::ReorderableTabController *tabs)
{
    if (!tabs || !tabs->selectedTab)
        return std::nullopt;
    return tabs->selectedTab->id;
}

// Looks left first, though a document is kept in one pane at a time: openContentView() moves it,
// and the restore skips ids already open.
std::optional<OpenPosition> DuvuZirContentLayoutController::paneOf(const QString &id) const
{
    if (_primary && _primary->getItem(id))
        return OpenPosition::left;
    if (_secondary && _secondary->getItem(id))
        return OpenPosition::right;
    return std::nullopt;
}

void DuvuZirContentLayoutController::setHost(DocLayoutHost *host)
{
    _host = host;
    const auto &current = GlobalRouteHistoryService::instance().current();
    // Remembers the route entry of this page, so setHost() must run while that entry is current;
    // onUpdateSelectItem() compares against it later.
    _historyKey = current ? std::optional<QString>(current->key) : std::nullopt;
}

void DuvuZirContentLayoutController::setTitleFactory(TitleFactory factory)
{
    _titleFactory = std::move(factory);
    // Strips already drawn must ask the new factory for their titles; a strip without tabs has
    // none to redraw.
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right})
        if (auto *paneTabs = tabs(pane); paneTabs && !paneTabs->tabs.empty())
            paneTabs->updateView();
}

void DuvuZirContentLayoutController::appendTab(OpenPosition pane, const ZoltContentItem &item)
{
    // Asked for the view's title when the strip draws it: a tab opened before the view
    // set its factory (a node from the route read back first) would otherwise stay blank.
    QPointer<DuvuZirContentLayoutController> self(this);
    auto title = [self, pane](QWidget *context, const ui_kit::TabItem &tab) -> QWidget * {
        if (!self || !self->_titleFactory)
            return nullptr;
        return self->_titleFactory(pane)(context, tab);
    };
    auto tab = ui_kit::TabItem::create(item.builder, QVariant::fromValue(item), item.id, item.title, std::move(title));
    // Measured a size up from the 12 px it is drawn at: the strip's padding leaves no room for the icon and close button.
    tab->titleStyle = DesktopLayoutTokens::current().font(13, QFont::Bold);
    tabs(pane)->addTab(tab);
}

void DuvuZirContentLayoutController::notifySearchJump(OpenPosition pane, const ZoltContentItem &item)
{
    if (!item.searchItem)
        return;
    // A newly opened tab needs no such call, as its builder already carries the search item.
    auto *kept = tabs(pane)->contentCache.value(item.id).data();
    if (auto *content = qobject_cast<DuvuZirDocTabContent *>(kept))
        content->jumpToSearchItem(*item.searchItem);
}

void DuvuZirContentLayoutController::openContentView(const ZoltContentItem &item)
{
    // Tells the running restore that the user has chosen a document, so it leaves the saved
    // selection aside.
    if (_restoring)
        _openedWhileRestoring = true;
    // Set before the strips change, so onTabSelectChange() finds this id already current and
    // doesn't save halfway.
    _currentItemId = item.id;
    // Without a wanted side a tab open in either pane is shown where it is; a new one goes left.
    if (!item.openPosition) {
        for (OpenPosition pane : {OpenPosition::left, OpenPosition::right})
            if (tabs(pane)->getItem(item.id)) {
                tabs(pane)->setSelectTab(item.id);
                notifySearchJump(pane, item);
                return;
            }
        appendTab(OpenPosition::left, item);
        _split->restoreSize();
    } else if (*item.openPosition == OpenPosition::left) {
        // Taken out of the right pane before it is added on the left, so the document is never in
        // both.
        if (auto tab = _secondary->getItem(item.id)) {
            _secondary->removeTab(tab);
            if (_secondary->tabs.empty())
                emptyPane(OpenPosition::right);
        }
        if (_primary->getItem(item.id)) {
            _primary->setSelectTab(item.id);
            notifySearchJump(OpenPosition::left, item);
        } else {
            appendTab(OpenPosition::left, item);
            _split->restoreSize();
        }
    } else {
        // The mirror case: moving the only left tab to the right empties the left pane before the
        // right one gets it.
        if (auto tab = _primary->getItem(item.id)) {
            _primary->removeTab(tab);
            if (_primary->tabs.empty())
                emptyPane(OpenPosition::left);
        }
        if (_secondary->getItem(item.id)) {
            _secondary->setSelectTab(item.id);
            notifySearchJump(OpenPosition::right, item);
        } else {
            appendTab(OpenPosition::right, item);
            _split->showPrimary();
        }
    }
    // Set again because removing a selected tab above can select its neighbour, whose callback
    // makes that one current.
    _currentItemId = item.id;
    updateView();
    saveLayoutState();
}

// The callback sits on the tab controller itself, so this must run again whenever emptyPane()
// replaces one; on the pane that stayed it just sets the same callback anew.
void DuvuZirContentLayoutController::bindTabChanged()
{
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right}) {
        QPointer<DuvuZirContentLayoutController> self(this);
        tabs(pane)->onChanged = [self, pane](int) {
            if (self)
                self->onTabSelectChange(pane);
        };
    }
}

void DuvuZirContentLayoutController::onTabSelectChange(OpenPosition pane)
{
    // The restore selects tabs as it appends them; none of those is a choice of the user.
    if (_restoring)
        return;
    const auto id = selectedId(tabs(pane));
    if (id == _currentItemId)
        return;
    _currentItemId = id;
    saveLayoutState();
}

// The split controller names its sides the other way round: its primary is the right pane, which
// _secondary fills here. The empty tab controller is replaced by a new one, so pointers to the old
// one held elsewhere no longer match a pane.
void DuvuZirContentLayoutController::emptyPane(OpenPosition pane)
{
    // The left pane gone: the right one takes the width; the right one gone: it closes.
    if (pane == OpenPosition::left)
        _split->closeSecondary();
    else
        _split->closePrimary();
    QPointer<ui_kit::ReorderableTabController> &held = slot(pane);
    ui_kit::ReorderableTabController *old = held;
    // Set to a deletion that waits for the event loop, the old controller can still be returned to
    // if this call came from one of its callbacks.
    held = new ui_kit::ReorderableTabController({}, this);
    // A pane view owns its controller and drops it with itself when it sees the new one.
    if (old && old->parent() == this)
        old->deleteLater();
    bindTabChanged();
}

void DuvuZirContentLayoutController::closeTab(const QString &id)
{
    if (auto tab = _primary->getItem(id)) {
        _primary->removeTab(tab);
        // The pane's newly selected tab becomes current, else the other pane's. Closing the only
        // left tab while B is selected on the right makes B current.
        if (_currentItemId == id)
            _currentItemId = selectedId(_primary) ? selectedId(_primary) : selectedId(_secondary);
        if (_primary->tabs.empty())
            emptyPane(OpenPosition::left);
        emit tabClosed(id);
    }
    if (auto tab = _secondary->getItem(id)) {
        _secondary->removeTab(tab);
        if (_secondary->tabs.empty())
            emptyPane(OpenPosition::right);
        if (_currentItemId == id)
            _currentItemId = selectedId(_secondary) ? selectedId(_secondary) : selectedId(_primary);
        emit tabClosed(id);
    }
    updateView();
    saveLayoutState();
}

// The shared part of the bulk closes. It neither redraws nor saves, so its callers do both once
// after the whole batch. Ids that aren't in the pane are passed over.
void DuvuZirContentLayoutController::closeTabsIn(OpenPosition pane, const QStringList &ids)
{
    auto *paneTabs = tabs(pane);
    bool currentClosed = false;
    for (const QString &id : ids) {
        if (auto tab = paneTabs->getItem(id)) {
            paneTabs->removeTab(tab);
            emit tabClosed(id);
        }
        if (_currentItemId == id)
            currentClosed = true;
    }
    const OpenPosition other = pane == OpenPosition::left ? OpenPosition::right : OpenPosition::left;
    // Chosen after all removals, so the new current tab can't be one that was still waiting to be
    // closed.
    if (currentClosed)
        _currentItemId = selectedId(paneTabs) ? selectedId(paneTabs) : selectedId(tabs(other));
    if (paneTabs->tabs.empty())
        emptyPane(pane);
}

// Compares pointers without reading through them, so a controller that emptyPane() has since
// replaced gives none and the caller does nothing.
static std::optional<OpenPosition> paneFor(const DuvuZirContentLayoutController &c,
                                           ui_kit::ReorderableTabController *pane)
{
    if (pane && pane == c.primaryTabs())
        return OpenPosition::left;
    if (pane && pane == c.secondaryTabs())
        return OpenPosition::right;
    return std::nullopt;
}

void DuvuZirContentLayoutController::closeOtherTabs(const QString &id, ui_kit::ReorderableTabController *pane)
{
    const auto which = paneFor(*this, pane);
    if (!which)
        return;
    // Ids are gathered first because closing changes pane->tabs, which can't be done while looping
    // over it.
    QStringList ids;
    for (const auto &tab : pane->tabs)
        if (tab->id != id)
            ids << tab->id;
    closeTabsIn(*which, ids);
    updateView();
    saveLayoutState();
}

void DuvuZirContentLayoutController::closeTabsToLeft(const QString &id, ui_kit::ReorderableTabController *pane)
{
    const auto which = paneFor(*this, pane);
    if (!which)
        return;
    const int at = indexOfId(*pane, id);
    if (at < 0)
        return;
    QStringList ids;
    // With tabs A, B, C, D and C given, at is 2 and A and B are closed.
    for (int i = 0; i < at; ++i)
        ids << pane->tabs[i]->id;
    closeTabsIn(*which, ids);
    updateView();
    saveLayoutState();
}

void DuvuZirContentLayoutController::closeTabsToRight(const QString &id, ui_kit::ReorderableTabController *pane)
{
    const auto which = paneFor(*this, pane);
    if (!which)
        return;
    const int at = indexOfId(*pane, id);
    if (at < 0)
        return;
    QStringList ids;
    // With tabs A, B, C, D and C given, the loop starts at 3 and closes D alone.
    for (int i = at + 1; i < int(pane->tabs.size()); ++i)
        ids << pane->tabs[i]->id;
    closeTabsIn(*which, ids);
    updateView();
    saveLayoutState();
}

void DuvuZirContentLayoutController::closeAllTabs(ui_kit::ReorderableTabController *pane)
{
    const auto which = paneFor(*this, pane);
    if (!which)
        return;
    QStringList ids;
    for (const auto &tab : pane->tabs)
        ids << tab->id;
    closeTabsIn(*which, ids);
    updateView();
    saveLayoutState();
}

// Brings a changed node into its tab: the editor, when built, takes the node and answers with the
// title to show, and the tab's saved copy follows.
void DuvuZirContentLayoutController::takeNode(const cloud_client::DuvuZirNode &node)
{
    const QString id = node.uuid.toString();
    for (OpenPosition pane : {OpenPosition::left, OpenPosition::right}) {
        auto *paneTabs = tabs(pane);
        auto tab = paneTabs->getItem(id);
        if (!tab)
            continue;
        // The open editor decides the title: one it is still writing outlives an older row.
        QString title = node.title.value_or(QString());
        if (auto *content = qobject_cast<DuvuZirDocTabContent *>(paneTabs->contentCache.value(id).data()))
            title = content->takeNode(node);
        tab->title = title;
        // The kept width belongs to the old title and has to be measured again.
        tab->titleWidth.reset();
        // itemOf() returned a copy, hence setValue() at the end. The node gets the title shown,
        // not the row's, so the saved layout agrees with the tab.
        if (auto item = itemOf(*tab)) {
            item->node = node;
            item->node.title = title;
            item->title = title;
            tab->contentItem.setValue(*item);
        }
        paneTabs->updateView();
    }
    // The save also refreshes the route entry: a current document moved to another group gets its
    // new docGroupId there.
    saveLayoutState();
}

// With a repository known its groups share one layout. Otherwise the group names the key, and
// "null" stands in when there is no group either.
QString DuvuZirContentLayoutController::layoutKey() const
{
    const auto repo = _host ? _host->layoutRepoId() : std::nullopt;
    if (repo && !repo->isEmpty())
        return DocLayoutState::kRepoKeyPrefix + *repo;
    const auto group = _host ? _host->layoutGroupId() : std::nullopt;
    return DocLayoutState::kGroupKeyPrefix + group.value_or(QStringLiteral("null"));
}

// Only read, by restoreLayoutState(), when layoutKey() has nothing; saves go to layoutKey().
std::optional<QString> DuvuZirContentLayoutController::legacyKey() const
{
    const auto group = _host ? _host->layoutGroupId() : std::nullopt;
    if (!group || group->isEmpty())
        return std::nullopt;
    return DocLayoutState::kGroupKeyPrefix + *group;
}

DocLayoutState DuvuZirContentLayoutController::layoutState() const
{
    DocLayoutState state;
    // Saved as a share, so it fits another window width: 300 of 1200 is 0.25, which gives 200 in
    // an area 800 wide. Before the first layout the width is 0 and no share is saved.
    if (_split->areaWidth != 0)
        state.splitPosition = _split->size / _split->areaWidth;
    state.primaryOpenItems = savedTabs(_primary);
    state.secondaryOpenItems = savedTabs(_secondary);
    state.primarySelected = selectedId(_primary);
    state.secondarySelected = selectedId(_secondary);
    return state;
}

void DuvuZirContentLayoutController::saveLayoutState()
{
    // A half-restored layout must not overwrite the saved one.
    if (_restoring)
        return;
    ConfigServiceImpl::instance().writeConfig(layoutKey(), layoutState().toJsonText());
    // Part of each save, so code that changes tabs needs no separate call to tell the history and
    // the host.
    onUpdateSelectItem();
}

QCoro::Task<void> DuvuZirContentLayoutController::restoreLayoutState()
{
    // Runs once. Without a factory it returns with _restored still unset, so a later call can do
    // the work.
    if (_restored || _restoring || !_factory)
        co_return;
    QPointer<DuvuZirContentLayoutController> self(this);
    auto &config = ConfigServiceImpl::instance();
    QString text = config.readConfig<QString>(layoutKey()).value_or(QString());
    if (text.isEmpty())
        if (const auto legacy = legacyKey())
            text = config.readConfig<QString>(*legacy).value_or(QString());
    const auto state = text.isEmpty() ? std::nullopt : DocLayoutState::fromJsonText(text);
    // Nothing saved, or text that gives no state, counts as restored: there is nothing to wait for
    // and saving may go on.
    if (!state) {
        _restored = true;
        co_return;
    }
    // Set before the first wait. From here a second call returns at once, selections are ignored
    // and nothing is saved.
    _restoring = true;
    // Every saved node is read again: one deleted meanwhile must not come back,
    // nor be saved over by its stale copy.
    bool dropped = false;
    // Nodes are collected first and their tabs added after the last read, so the strips don't fill
    // up piece by piece between waits.
    QList<std::pair<OpenPosition, cloud_client::DuvuZirNode>> live;
    const std::pair<OpenPosition, const QList<DocLayoutState::Tab> *> lists[] = {
        {OpenPosition::left, &state->primaryOpenItems}, {OpenPosition::right, &state->secondaryOpenItems}};
    for (const auto &[pane, list] : lists)
        for (const auto &tab : *list) {
            std::optional<cloud_client::DuvuZirNode> node;
            try {
                node = co_await _lookup(tab.id);
            } catch (const std::exception &e) {
                qWarning().noquote() << "[DocLayout] reading a saved tab failed:" << e.what();
            }
            if (!self)
                co_return;
            if (!node || node->deleted) {
                dropped = true;
                continue;
            }
            live.append({pane, *node});
        }
    // Nothing waits from here on. A document the user opened during the reads keeps the tab and
    // pane it has.
    for (const auto &[pane, node] : live) {
        const QString id = node.uuid.toString();
        if (paneOf(id))
            continue; // opened meanwhile
        appendTab(pane, _factory(node, std::nullopt, std::nullopt));
    }
    // The share needs a width to act on: it is applied at once if the area has one, else kept for
    // the first onAreaLaidOut().
    if (state->splitPosition) {
        _pendingShare = *state->splitPosition;
        if (_split->areaWidth > 0)
            onAreaLaidOut(_split->areaWidth);
    }
    if (_secondary->tabs.empty())
        _split->size = 0;
    // Cleared before the selections below, so that onTabSelectChange() reacts to them and keeps
    // _currentItemId in step.
    _restoring = false;
    _restored = true;
    const bool opened = _openedWhileRestoring;
    _openedWhileRestoring = false;
    if (!opened) {
        // The tab selected at the last save may have been dropped above, so it is looked up first.
        if (state->primarySelected && _primary->getItem(*state->primarySelected))
            _primary->setSelectTab(*state->primarySelected);
        if (state->secondarySelected && _secondary->getItem(*state->secondarySelected))
            _secondary->setSelectTab(*state->secondarySelected);
    }
    // Each restored tab was selected as it was appended, so a tab opened while
    // the restore read its nodes is no longer the one shown: show it again, or
    // the tree marks one node while the pane shows another.
    if (_currentItemId) {
        if (const auto pane = paneOf(*_currentItemId))
            tabs(*pane)->setSelectTab(*_currentItemId);
        else
            _currentItemId.reset();
    }
    // With nothing current the right pane's selected tab is preferred, then the left one's.
    if (!_currentItemId)
        _currentItemId = selectedId(_secondary) ? selectedId(_secondary) : selectedId(_primary);
    updateView();
    // Written back only if the tabs now differ from what was stored; otherwise just the selection
    // is passed on.
    if (dropped || opened)
        saveLayoutState();
    else
        onUpdateSelectItem();
}

// Applies the restored share at the first positive width. It is used up even when a pane is empty,
// so a pane opened later isn't resized by it.
void DuvuZirContentLayoutController::onAreaLaidOut(double width)
{
    if (!_pendingShare || width <= 0)
        return;
    const double share = *_pendingShare;
    _pendingShare.reset();
    // A pane without tabs keeps its side closed.
    if (_secondary->tabs.empty() || _primary->tabs.empty())
        return;
    // A share of 0.25 in an area 800 wide gives a size of 200.
    _split->size = share * width;
    _split->updateView();
}

// Each pane can have a selected tab, so the id must also equal _currentItemId; none when neither
// does or the tab holds no node.
std::optional<cloud_client::DuvuZirNode> DuvuZirContentLayoutController::getSelectedDocNode() const
{
    for (const auto *paneTabs : {_primary.data(), _secondary.data()}) {
        if (!paneTabs || !paneTabs->selectedTab || paneTabs->selectedTab->id != _currentItemId)
            continue;
        if (const auto item = itemOf(*paneTabs->selectedTab))
            return item->node;
    }
    return std::nullopt;
}

// Writes the shown document into the page's route entry, so that going back opens it again, then
// tells the host.
void DuvuZirContentLayoutController::onUpdateSelectItem()
{
    auto &history = GlobalRouteHistoryService::instance();
    // A page the window no longer shows is deleted later and may still save meanwhile
    // (a tab's title read late): its node must not go into the entry of the page shown
    // now, or going there again would open this page's document in that one.
    const bool ownEntry = !_historyKey || (history.current() && history.current()->key == *_historyKey);
    // An entry without params is left as it is. If no entry was current at setHost(), no key is
    // known and the current entry counts as this page's.
    if (ownEntry && history.current() && history.current()->params) {
        const auto node = getSelectedDocNode();
        // The node's own repository and group come first; the host's fill in when no node is
        // selected or its fields are empty.
        QString repo = node ? node->docRepoId.value_or(QString()) : QString();
        if (repo.isEmpty() && _host)
            repo = _host->layoutRepoId().value_or(QString());
        QString group = node ? node->docGroupId.value_or(QString()) : QString();
        if (group.isEmpty() && _host)
            group = _host->layoutGroupId().value_or(QString());
        QVariantMap params;
        if (!repo.isEmpty())
            params.insert(QStringLiteral("docRepoId"), repo);
        if (!group.isEmpty())
            params.insert(QStringLiteral("docGroupId"), group);
        // Without a current document this is an invalid QVariant, still inserted, so both keys
        // stay in the map and no earlier id lingers.
        const QVariant current = _currentItemId ? QVariant(*_currentItemId) : QVariant();
        params.insert(QStringLiteral("docNodeId"), current);
        params.insert(QStringLiteral("docNodeContentId"), current);
        history.updateCurrentParams(params);
    }
    // Told even when the history entry wasn't touched.
    if (_host)
        _host->onSelectedDocNodeChanged();
}

} // namespace tavrio
