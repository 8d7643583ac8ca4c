/*
 * Decides which note is on the stage and keeps the tabs in step with it. onInit() picks a note
 * from noteId and the active tab, and the paths that open one end in loadNote(), which reuses or
 * creates a NoteContentHost in _hosts and passes it to setCurrent(). Data changes and edit events
 * come in through two listeners and retitle tabs, open an awaited note, or mark an open editor's
 * note as deleted. Most of the work is in coroutines, and the page can go away during a wait, so a
 * QPointer to it is tested before members are touched again.
 */
#include "app/view/desktop/note/note_detail_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/note/recent_items_service.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_left_panel_state.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QStackedWidget>

namespace tavrio {

namespace {

// A missing and an empty title look alike on a tab: both become kUntitled.
QString titleOf(const std::optional<QString> &title)
{
    return title && !title->isEmpty() ? *title : NoteDetailController::kUntitled;
}

} // namespace

// The space is fixed here: the note and edit services and the panel state are looked up by
// _spaceId, so these lookups stay with it if the current space changes.
NoteDetailController::NoteDetailController(QString id, QObject *parent)
    : ui_kit::MvcContextController(parent), noteId(std::move(id)), _tabs(std::make_unique<NoteTabController>()),
      _spaceId(SpaceUtil::getCurrentSpaceId())
{
    _leftPanel = &NoteLeftPanelState::get(_spaceId);
    navigateToDetail = [this](const QString &id) { NavigationHelper::navigateToNoteDetail(context(), id); };
    navigateToEntry = [this] { NavigationHelper::navigateToNote(context()); };
    removePageItem = [](const QString &key) { NavigationHelper::removePageItemByKey(key); };
}

NoteDetailController::~NoteDetailController()
{
    if (_listening)
        EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

NoteSidebarController &NoteDetailController::noteListSidebarController() const
{
    return _leftPanel->sidebarController();
}

// Counts a task in _running until it ends. QCoro tasks start at once, so `task` has already run to
// its first suspension when it arrives here; the count goes up first because the wrapper may
// finish inside this call.
void NoteDetailController::start(QCoro::Task<void> task)
{
    ++_running;
    QPointer<NoteDetailController> self(this);
    content::startDetached(
        [](QCoro::Task<void> task, QPointer<NoteDetailController> self) -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (...) {
                if (self)
                    --self->_running;
                throw;
            }
            if (self)
                --self->_running;
        }(std::move(task), self),
        QStringLiteral("打开笔记失败"));
}

void NoteDetailController::onInit(QWidget *context)
{
    onInitState(context, nullptr);
    _tabs->onInit();
    noteListSidebarController().onInit();
    start(scanAndUpdateTabs(noteId));
    QPointer<NoteDetailController> self(this);
    _tabs->onSwitchTab = [self](const QString &id) {
        if (self && self->navigateToDetail)
            self->navigateToDetail(id);
    };
    _tabs->onCloseTab = [self](QWidget *context, const QString &id) {
        if (self)
            self->start(self->closeTab(context, id));
    };
    // With page note A: active tab A loads straight away; active tab B switches if A has a tab and
    // otherwise adds one; an empty id falls back to the tabs.
    const auto active = _tabs->activeNoteId();
    if (noteId.isEmpty()) {
        start(openActiveNoteOrSidebar());
    } else if (!active || *active != noteId) {
        if (_tabs->containsNote(noteId)) {
            start(_tabs->switchTabWithoutCallback(noteId));
            start(loadNote(noteId));
        } else {
            addNoteToTabAndSwitch(noteId);
        }
    } else {
        // The active id can name a note without a tab; the tab is added alongside, and the load
        // does not wait for it.
        if (!_tabs->containsNote(noteId))
            start(addNoteToTabWithoutSwitch(noteId));
        start(loadActiveNote());
    }
    // A second onInit() keeps the first registration, so an event is not handled twice.
    if (!_listening) {
        _listening = true;
        connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [self](const DataKindChange &change) {
            if (!self || change.kind != ZoltbakDataType::note || (change.flags & DataChangeFlag::deleted))
                return;
            // A change to the awaited note that is not a deletion opens it; the same ids then go
            // on to the title check.
            if (!self->_awaited.isEmpty() && change.ids.contains(self->_awaited))
                self->start(self->openAwaitedNote());
            self->start(self->followStoredTitles(change.ids));
        });
        EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
            if (self)
                co_await self->onNoteEditChanged(event);
        });
    }
}

void NoteDetailController::onReplace()
{
    updateView();
}

// The order is the active tab, then the first tab not marked deleted, then the bare list. With X
// deleted, Y and Z and no active tab, Y opens.
QCoro::Task<void> NoteDetailController::openActiveNoteOrSidebar()
{
    QPointer<NoteDetailController> self(this);
    const auto active = _tabs->activeNoteId();
    if (active && _tabs->containsNote(*active)) {
        noteId = *active;
    } else {
        std::optional<QString> first;
        for (const auto &tab : _tabs->tabs()) {
            if (!tab.isDeleted) {
                first = tab.noteId;
                break;
            }
        }
        if (!first) {
            noteId.clear();
            noteListSidebarController().updateCurrentNoteId(QString());
            setCurrent(nullptr);
            // Nothing to open: the list must be there to pick from.
            auto &panel = *_leftPanel;
            if (!(panel.rememberedSize > 0))
                panel.rememberedSize = NoteLeftPanelState::kDefaultSize;
            // A closed panel opens at the remembered size, or at kDefaultSize if that is larger; a
            // panel already open keeps its width.
            if (panel.size <= 0)
                panel.saveSplitPosition(std::max(NoteLeftPanelState::kDefaultSize, panel.rememberedSize),
                                        panel.rememberedSize);
            updateView();
            co_return;
        }
        noteId = *first;
        co_await _tabs->switchTabWithoutCallback(*first);
        if (!self)
            co_return;
    }
    start(loadNote(noteId));
}

// A null host leaves the stage's widget as it is; stageChanged() still fires, and
// currentNoteController() then returns null.
void NoteDetailController::setCurrent(NoteContentHost *host)
{
    _current = host;
    if (_stage && host)
        _stage->setCurrentWidget(host);
    Q_EMIT stageChanged();
}

QCoro::Task<void> NoteDetailController::loadNote(QString id)
{
    QPointer<NoteDetailController> self(this);
    // The hash holds QPointers, so a host that has been destroyed reads as null and is built anew.
    // A live host skips the query.
    NoteContentHost *host = _hosts.value(id).data();
    if (!host) {
        const auto note = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(id);
        if (!self)
            co_return;
        if (!note) {
            // The page's own note may not have reached this device yet (its record comes
            // with the next round of a sync): the page opens it when it is stored.
            if (id == noteId)
                _awaited = id;
            // A note without a record loses its tab, and whichever tab is active after that is
            // loaded by this same method.
            co_await _tabs->tabService().removeDeletedNotes({id});
            if (!self)
                co_return;
            if (const auto active = _tabs->activeNoteId())
                co_await loadNote(*active);
            if (self)
                _tabs->updateView();
            co_return;
        }
        // Reached only if no host was there at the start, so switching back to an open note adds
        // nothing to the recent items.
        RecentItemsService::instance().addNote(id, titleOf(note->title));
        // Two loads of one note can overlap (the page's start and the created note's
        // events): the second keeps the host the first made, and with it what was typed.
        host = _hosts.value(id).data();
    }
    if (!host) {
        // No wait lies between the second lookup above and the insert below, so two overlapping
        // loads cannot both create a host.
        host = new NoteContentHost(id, _stage);
        // A conversion between the two kinds rebuilds the host's own view.
        connect(host, &NoteContentHost::titleUpdated, this, [this, host] { onUpdateTitle(host); });
        if (_stage)
            _stage->addWidget(host);
        _hosts.insert(id, host);
    }
    // The last load to finish decides what is shown; only the active tab's note goes on stage.
    const auto active = _tabs->activeNoteId();
    // If A finishes loading while tab B is active, A's host stays in _hosts for later and B keeps
    // the stage. An active id without a tab does not hold A back.
    if (active && *active != id && _tabs->containsNote(*active))
        co_return;
    setCurrent(host);
    noteListSidebarController().updateCurrentNoteId(id);
    updateView();
    _tabs->scrollToActiveTab();
}

// _current is cleared without stageChanged(), so a caller must go on to setCurrent() or
// loadNote(). deleteLater() lets code already running in the host return first.
void NoteDetailController::dropHost(const QString &id)
{
    if (QPointer<NoteContentHost> host = _hosts.take(id)) {
        if (_current == host)
            _current = nullptr;
        // The host saves its note on the way out.
        host->deleteLater();
    }
}

void NoteDetailController::addNoteToTabAndSwitch(const QString &id)
{
    QPointer<NoteDetailController> self(this);
    // Everything the coroutine needs is a parameter, as the temporary lambda is gone after this
    // statement. `self` can be used right away since the body starts at once.
    start([](QPointer<NoteDetailController> self, QString id) -> QCoro::Task<void> {
        const auto note = co_await NoteServiceImpl::getInstance(self->_spaceId).queryNoteByUuid(id);
        if (!self || !note)
            co_return;
        co_await self->_tabs->tabService().addTab(NoteTab{id, titleOf(note->title), 0, false});
        if (!self)
            co_return;
        self->_tabs->updateView();
        co_await self->loadNote(id);
    }(self, id));
}

QCoro::Task<void> NoteDetailController::openAwaitedNote()
{
    QPointer<NoteDetailController> self(this);
    const QString id = _awaited;
    const auto note = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(id);
    // Several changes can start this before the first query returns. The first run clears _awaited
    // before it waits again, so the next finds it differs from `id` and stops.
    if (!self || !note || _awaited != id)
        co_return;
    _awaited.clear();
    co_await _tabs->tabService().addTab(NoteTab{id, titleOf(note->title), 0, false});
    if (!self)
        co_return;
    _tabs->updateView();
    co_await loadNote(id);
}

QCoro::Task<void> NoteDetailController::addNoteToTabWithoutSwitch(QString id)
{
    QPointer<NoteDetailController> self(this);
    const auto note = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(id);
    if (!self || !note)
        co_return;
    co_await _tabs->tabService().addTab(NoteTab{id, titleOf(note->title), 0, false});
    if (self)
        _tabs->updateView();
}

QCoro::Task<void> NoteDetailController::loadActiveNote()
{
    const auto active = _tabs->activeNoteId();
    co_await loadNote(active.value_or(noteId));
}

QCoro::Task<void> NoteDetailController::scanAndUpdateTabs(QString id)
{
    QPointer<NoteDetailController> self(this);
    // Each query waits, and tabs can open or close meanwhile, so the scan walks a copy. Its
    // isDeleted flags stay as they were before the scan, which the choice at the end relies on.
    const QList<NoteTab> snapshot = _tabs->tabs();
    if (snapshot.isEmpty())
        co_return;
    bool wasDeleted = false;
    {
        auto it = std::find_if(snapshot.begin(), snapshot.end(), [&](const NoteTab &t) { return t.noteId == id; });
        // A note without a tab takes the flag of the first tab.
        wasDeleted = it != snapshot.end() ? it->isDeleted : snapshot.first().isDeleted;
    }
    QStringList marked;
    // Looked up again after each wait, never held across one.
    const auto notes = [&]() -> auto &
    {
        return NoteServiceImpl::getInstance(_spaceId);
    };
    for (const NoteTab &tab : snapshot) {
        const auto note = co_await notes().queryNoteByUuid(tab.noteId);
        if (!self)
            co_return;
        if (note) {
            const QString title = titleOf(note->title);
            if (title != tab.title)
                co_await _tabs->tabService().updateTabTitle(tab.noteId, title);
        } else if (!tab.isDeleted) {
            _tabs->markNoteAsDeleted(tab.noteId);
            marked << tab.noteId;
        }
        if (!self)
            co_return;
    }
    _tabs->updateView();
    // With tabs A and B and A as `id`, losing B only marks its tab; losing A, or finding it marked
    // already, goes on below.
    if (!marked.contains(id) && !wasDeleted)
        co_return;
    const auto active = _tabs->activeNoteId();
    auto entry = std::find_if(snapshot.begin(), snapshot.end(),
                              [&](const NoteTab &t) { return active && t.noteId == *active; });
    if (active && entry == snapshot.end())
        co_return;
    // `entry` is from the copy: a note found gone in this scan still reads as not deleted and goes
    // through loadNote(), while one marked earlier goes to the entry page. Without an active tab
    // `entry` is end(), and testing `active` first keeps it from being read.
    if (active && !entry->isDeleted) {
        // A gone note's load drops its tab and opens the one left active.
        co_await loadNote(*active);
        if (!self)
            co_return;
        if (_tabs->tabs().isEmpty()) {
            if (context() && navigateToEntry)
                navigateToEntry();
        } else if (context()) {
            co_await DesktopConfirmDialog::show(context(), kNoticeTitle, kDeletedNotice, QStringLiteral("确定"));
        }
    } else if (self && context() && navigateToEntry) {
        navigateToEntry();
    }
}

QCoro::Task<void> NoteDetailController::closeTab(QWidget *, QString id)
{
    QPointer<NoteDetailController> self(this);
    const QList<NoteTab> list = _tabs->tabs();
    const auto index = _tabs->tabService().indexOf(id);
    if (!index) {
        // Already gone through a bulk close: drop what this page kept of it,
        // and leave the note if it was the one on show.
        const bool wasShown = _current && _hosts.value(id) == _current;
        // Clears _current, which is why wasShown is read before it.
        dropHost(id);
        if (removePageItem)
            removePageItem(QStringLiteral("/note/detail/") + id);
        if (wasShown) {
            setCurrent(nullptr);
            if (const auto active = _tabs->activeNoteId()) {
                if (navigateToDetail)
                    navigateToDetail(*active);
            } else if (navigateToEntry) {
                navigateToEntry();
            }
        }
        updateView();
        co_return;
    }
    // Chosen while the tab is still listed. Of A, B, C, closing B gives C and closing C gives B; a
    // lone A gives none.
    std::optional<QString> neighbour;
    if (*index + 1 < list.size())
        neighbour = list[*index + 1].noteId;
    else if (*index > 0)
        neighbour = list[*index - 1].noteId;
    co_await _tabs->closeTab(id);
    if (!self)
        co_return;
    const bool shown = _current != nullptr;
    dropHost(id);
    if (shown) {
        const auto active = _tabs->activeNoteId();
        if (active && _hosts.value(*active)) {
            setCurrent(_hosts.value(*active));
            noteListSidebarController().updateCurrentNoteId(*active);
        } else {
            setCurrent(nullptr);
        }
    }
    if (_tabs->tabs().isEmpty()) {
        if (navigateToEntry)
            navigateToEntry();
    } else if (neighbour && navigateToDetail) {
        navigateToDetail(*neighbour);
    }
    // Navigation can tear this page down before it returns. `id` is the coroutine's own copy and
    // stays valid.
    if (!self)
        co_return;
    if (removePageItem)
        removePageItem(QStringLiteral("/note/detail/") + id);
    updateView();
}

void NoteDetailController::onUpdateTitle(NoteContentHost *from)
{
    const QString id = from ? from->noteId() : _tabs->activeNoteId().value_or(noteId);
    if (NoteContentHost *host = from ? from : _hosts.value(id).data()) {
        content::startDetached(_tabs->tabService().updateTabTitle(id, host->noteTitle()),
                               QStringLiteral("更新页签失败"));
        _tabs->updateView();
    }
    updateView();
}

QCoro::Task<void> NoteDetailController::followStoredTitles(QStringList noteIds)
{
    QPointer<NoteDetailController> self(this);
    bool changed = false;
    // The shown note's title is the one its editor shows, which may run ahead of the stored one.
    const auto shown = [this](const QString &id) { return _current && _current->noteId() == id; };
    for (const QString &id : noteIds) {
        if (!_tabs->containsNote(id) || shown(id))
            continue;
        const auto note = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(id);
        if (!self)
            co_return;
        // Looked up after the query because the tab may have closed or moved. No wait follows
        // before at(), so the index still fits.
        const auto at = _tabs->tabService().indexOf(id);
        if (!note || !at || shown(id))
            continue;
        const QString title = titleOf(note->title);
        if (_tabs->tabs().at(*at).title == title)
            continue;
        co_await _tabs->tabService().updateTabTitle(id, title);
        if (!self)
            co_return;
        changed = true;
    }
    if (changed)
        _tabs->updateView();
}

QCoro::Task<void> NoteDetailController::reloadCurrentNote()
{
    const QString id = _tabs->activeNoteId().value_or(noteId);
    // With the host still in _hosts, loadNote() would only show it again; dropping it forces a new
    // query and a new host.
    dropHost(id);
    co_await loadNote(id);
}

QCoro::Task<void> NoteDetailController::onNoteEditChanged(EditEvent event)
{
    if (event.type == EditEventType::noteDeleted) {
        // Deleted while open, here (its card, an AI tool, the MCP server) or on another
        // device: the tab and the editor stay as they are until the page is built again.
        // The person's save brings the note back with what was typed in it, and says so;
        // any other save keeps the typing among the note's versions and the delete stands.
        const bool elsewhere = event.extra && event.extra->is_object()
                               && event.extra->value(NoteServiceImpl::kReceivedDeletionKey, false) == true;
        // Only a ZoltNoteProvider whose note was deleted here gets markDeletedHere(); a received
        // deletion, or another kind of provider, takes markDeletedElsewhere().
        const auto keepOpen = [elsewhere](NoteItemProvider &provider) {
            auto *note = dynamic_cast<ZoltNoteProvider *>(&provider);
            if (!elsewhere && note)
                note->markDeletedHere();
            else
                provider.markDeletedElsewhere();
        };
        if (NoteContentHost *host = _hosts.value(event.id)) {
            // A host still loading, or showing an unsupported type, has neither controller and
            // nothing to mark.
            if (auto *rich = host->controller())
                keepOpen(rich->noteProvider());
            if (auto *mind = host->mindController())
                keepOpen(mind->noteProvider());
        }
        co_return;
    }
    if (event.type != EditEventType::noteUpdated)
        co_return;
    QPointer<NoteDetailController> self(this);
    std::optional<QString> title;
    if (event.extra && event.extra->is_object()) {
        const auto &extra = *event.extra;
        // A string under "title" wins over note.title, even an empty one, which then becomes
        // kUntitled. {"note": {"title": "X"}} gives X. Without either, `title` stays unset and the
        // tab is left alone.
        if (auto it = extra.find("title"); it != extra.end() && it->is_string()) {
            title = QString::fromStdString(it->get<std::string>());
        } else if (auto note = extra.find("note"); note != extra.end() && note->is_object()) {
            if (auto t = note->find("title"); t != note->end() && t->is_string())
                title = QString::fromStdString(t->get<std::string>());
        }
    }
    if (title && _tabs->containsNote(event.id)) {
        co_await _tabs->tabService().updateTabTitle(event.id, title->isEmpty() ? kUntitled : *title);
        if (!self)
            co_return;
        _tabs->updateView();
    }
    if (event.id == noteId && event.extra && event.extra->is_object()) {
        const auto refresh = event.extra->find("refresh");
        // The open editor takes the stored version as it takes any other writer's: built
        // again, its disposal would save what was typed over that version untold.
        NoteContentHost *host = _hosts.value(noteId);
        // The type is checked before get<bool>(), which throws on other JSON types.
        if (refresh != event.extra->end() && refresh->is_boolean() && refresh->get<bool>() && host) {
            if (auto *rich = host->controller())
                start(rich->followReceivedVersion());
            else if (auto *mind = host->mindController())
                start(mind->followReceivedVersion());
        }
    }
}

} // namespace tavrio
