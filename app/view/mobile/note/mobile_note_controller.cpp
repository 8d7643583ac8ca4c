/*
 * Loads and pages the notes list, with the tags, counts and heat map that go with it, and tells
 * the view after each change. Most triggers end in refresh(): the start, edit events, filter
 * changes and writes announced by the data hub. The keyword, selected tags and selected day are
 * plain members that the list queries read when they start, so a filter is changed first and
 * refresh() is called after it. The coroutines keep a guarded pointer and test it after a wait,
 * before they touch members again. onInitState() starts the listening and onDispose() ends it.
 */
#include "app/view/mobile/note/mobile_note_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/sync_refresh_mixin.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/mobile/note/mobile_note_task_tab.h"
#include "base/error.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace tavrio {

using cloud_client::ZoltNote;

namespace {

// The caller passes the current time as fallback, so a note without a create time sorts as if it
// had just been made.
qint64 createdMs(const ZoltNote &note, qint64 fallback)
{
    return note.createTime ? note.createTime->ms() : fallback;
}

} // namespace

MobileNoteController::MobileNoteController(QObject *parent)
    : ui_kit::MvcContextController(parent),
      _sync(new SyncRefreshMixin(
          [this] { content::startDetached(refresh(), QStringLiteral("Failed to call refresh")); }, this))
{
    // Notes written past this tab (an import, another page, an AI tool): new
    // ones to list, listed ones shown afresh, and the tags they brought. Sync
    // comes as queue changes.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        // _listening also tells whether the tab is running: changes before onInitState() or after
        // onDispose() are ignored.
        if (!_listening || change.flags.testFlag(DataChangeFlag::receivedFromSync))
            return;
        // The drawer's tag list drops a renamed or deleted tag at once.
        if (change.kind == ZoltbakDataType::tag)
            content::startDetached(fetchTags(), QStringLiteral("刷新标签失败"));
        else if (change.kind == ZoltbakDataType::note)
            refreshForWrites();
    });
}

MobileNoteController::~MobileNoteController()
{
    if (_listening)
        EditServiceImpl::getInstance(_listeningSpace).removeListener(this);
}

QString MobileNoteController::spaceId() const
{
    return SpaceUtil::getCurrentSpaceId();
}

void MobileNoteController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // Kept for taskTabController(), which may create the task controller later and must start it
    // with the same view.
    _state = state;
    if (_taskController)
        _taskController->onInitState(context, state);
    // A failure here is only logged, so the list still loads without the sync listener.
    try {
        _sync->initSyncRefresh(&SyncServiceImpl::getInstance(spaceId()));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Failed to init sync listener:" << base::errorMessage(e);
    }
    if (!_listening) {
        _listening = true;
        // spaceId() follows the current space, which may have changed by the time the listener is
        // removed. Removal therefore uses the space remembered here.
        _listeningSpace = spaceId();
        QPointer<MobileNoteController> self(this);
        EditServiceImpl::getInstance(_listeningSpace)
            .addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
                if (self)
                    co_await self->onEditEvent(event);
            });
    }
    content::startDetached(refresh(), QStringLiteral("刷新笔记列表失败"));
}

void MobileNoteController::onDispose()
{
    if (_listening) {
        EditServiceImpl::getInstance(_listeningSpace).removeListener(this);
        _listening = false;
    }
    _sync->onDispose();
    // The task controller is disposed before it is deleted, and the pointer is cleared so that
    // taskTabController() cannot return a deleted object.
    if (_taskController) {
        _taskController->onDispose();
        delete _taskController;
        _taskController = nullptr;
    }
    MvcContextController::onDispose();
}

QCoro::Task<void> MobileNoteController::onEditEvent(EditEvent event)
{
    if (event.type == EditEventType::noteUpdated)
        co_await refresh();
}

QString MobileNoteController::dayText() const
{
    // No selected day gives an empty string. Month and day are padded to two digits, so the fifth
    // of March ends in 03-05.
    return selectedDay ? selectedDay->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QCoro::Task<void> MobileNoteController::refresh(RefreshType type)
{
    QPointer<MobileNoteController> self(this);
    loadMoreState.failed = false;
    // Tags come first because fetchTags() removes selected tags that no longer exist, and the list
    // query below filters by that selection. An exception in one step skips the steps after it.
    co_await fetchTags();
    if (!self)
        co_return;
    co_await fetchNoteCount();
    if (!self)
        co_return;
    if (type == RefreshType::full) {
        // A full refresh starts paging over, so an end reached under the previous filter must not
        // block further pages.
        loadMoreState.noMore = false;
        co_await fetchNote(true);
    } else {
        co_await incrementalRefresh();
    }
    if (!self)
        co_return;
    co_await fetchHeartMap();
}

QCoro::Task<void> MobileNoteController::fetchNote(bool reload)
{
    QPointer<MobileNoteController> self(this);
    std::optional<qint64> cursor;
    // The cursor is the oldest create time loaded so far: with notes at 300 and 200 and one
    // without a time, it is 200, and the next page holds older notes. A reload leaves it unset and
    // gets the newest page.
    if (!reload) {
        for (const auto &note : noteList)
            if (note.createTime && (!cursor || note.createTime->ms() < *cursor))
                cursor = note.createTime->ms();
    }
    const auto page = co_await NoteServiceImpl::getInstance(spaceId()).queryNoteList(keyword, selectTags, dayText(),
                                                                                     cursor);
    if (!self)
        co_return;
    // Cleared only after the query has returned, so the old list stays visible during the wait and
    // survives a query that throws.
    if (reload)
        noteList.clear();
    if (page.isEmpty())
        loadMoreState.onLoadEnd();
    else
        noteList.append(page);
    updateView();
}

QCoro::Task<void> MobileNoteController::incrementalRefresh()
{
    QPointer<MobileNoteController> self(this);
    // With nothing loaded there is nothing to merge, so this becomes a plain reload.
    if (noteList.isEmpty()) {
        loadMoreState.noMore = false;
        co_await fetchNote(true);
        co_return;
    }
    QStringList loaded;
    for (const auto &note : noteList)
        loaded << note.uuid.toString();
    // Looked up again after each wait, never held across one.
    const auto service = [&]() -> auto &
    {
        return NoteServiceImpl::getInstance(spaceId());
    };
    // The first page brings notes that are new to the list. The lookup by id below tells which
    // loaded notes still exist, including those from later pages.
    const auto first = co_await service().queryNoteList(keyword, selectTags, dayText(), std::nullopt);
    if (!self)
        co_return;
    const auto alive = co_await service().queryNoteByUuids(loaded);
    if (!self)
        co_return;
    QSet<QString> aliveIds;
    for (const auto &note : alive)
        aliveIds.insert(note.uuid.toString());
    // The current list may have changed while the queries ran; merge into it.
    QHash<QString, ZoltNote> merged;
    for (const auto &note : noteList)
        if (aliveIds.contains(note.uuid.toString()))
            merged.insert(note.uuid.toString(), note);
    // With A, B, C listed, A and C alive, and D, A on the first page, the result holds A, C and D:
    // B is dropped, and D is new.
    for (const auto &note : first)
        merged.insert(note.uuid.toString(), note);
    // Read last, so the freshest copy of a listed note.
    for (const auto &note : alive) {
        // Only notes already in the merge are overwritten. One that left the list during the
        // queries is not brought back by this lookup.
        const auto it = merged.find(note.uuid.toString());
        if (it != merged.end())
            *it = note;
    }
    // The hash has no order, so the list is sorted again, newest first. The current time is read
    // once, so the comparison gives the same answer throughout the sort.
    QList<ZoltNote> sorted = merged.values();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [now](const ZoltNote &a, const ZoltNote &b) { return createdMs(a, now) > createdMs(b, now); });
    noteList = sorted;
    // A first page below kPageSize, say 12 of 20, is taken to mean that there are no older notes
    // to load.
    if (first.size() < kPageSize)
        loadMoreState.onLoadEnd();
    updateView();
}

void MobileNoteController::refreshForWrites()
{
    // While a refresh runs, further writes only raise a flag: three writes in that time lead to
    // one more refresh, not three.
    if (_refreshingForWrites) {
        _writesSinceRefresh = true;
        return;
    }
    content::startDetached(refreshWhileWritesCome(), QStringLiteral("刷新笔记列表失败"));
}

QCoro::Task<void> MobileNoteController::refreshWhileWritesCome()
{
    QPointer<MobileNoteController> self(this);
    _refreshingForWrites = true;
    // The guard also resets the flag when refresh() throws; otherwise later writes would only be
    // noted and would never start a refresh. It holds the guarded pointer because it may run after
    // the controller is gone.
    const auto done = qScopeGuard([self] {
        if (self)
            self->_refreshingForWrites = false;
    });
    do {
        // Cleared before the refresh, so a write that arrives during it is still seen by the loop
        // condition.
        _writesSinceRefresh = false;
        co_await refresh(RefreshType::incremental);
    } while (self && _writesSinceRefresh);
}

void MobileNoteController::refreshCounts()
{
    QPointer<MobileNoteController> self(this);
    // The pointer is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would be lost with the temporary lambda at the end of this statement, while
    // the coroutine may still be waiting.
    content::startDetached(
        [](QPointer<MobileNoteController> self) -> QCoro::Task<void> {
            co_await self->fetchNoteCount();
            if (self)
                co_await self->fetchHeartMap();
        }(self),
        QStringLiteral("刷新笔记数量失败"));
}

QCoro::Task<void> MobileNoteController::fetchNoteCount()
{
    QPointer<MobileNoteController> self(this);
    const auto response = co_await NoteServiceImpl::getInstance(spaceId()).queryCount();
    if (!self)
        co_return;
    // The count may come as a number or as a string: 12 and "12" both give "12". A missing key or
    // another type gives no value, which also clears an earlier count.
    const auto text = [&](const char *key) -> std::optional<QString> {
        if (!response.data || !response.data->is_object() || !response.data->contains(key))
            return std::nullopt;
        const auto &value = (*response.data)[key];
        if (value.is_number_integer())
            return QString::number(value.get<qint64>());
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>());
        return std::nullopt;
    };
    allCount = text("allTotal");
    weekCount = text("weekTotal");
    updateView();
}

QCoro::Task<void> MobileNoteController::fetchHeartMap()
{
    QPointer<MobileNoteController> self(this);
    const auto response = co_await NoteServiceImpl::getInstance(spaceId()).queryHeartMap();
    if (!self)
        co_return;
    // Cleared before the reply is examined, so a reply without a usable list leaves the map empty
    // rather than stale.
    heartMap.clear();
    if (response.data && response.data->is_object() && response.data->contains("list")
        && (*response.data)["list"].is_array()) {
        for (const auto &entry : (*response.data)["list"]) {
            // Entries are checked one by one, and a malformed one is skipped without losing the
            // rest.
            if (!entry.is_object() || !entry.contains("date") || !entry.contains("count"))
                continue;
            if (!entry["count"].is_number_integer() || !entry["date"].is_string())
                continue;
            const auto day = ZoltDateUtils::toDate(QString::fromStdString(entry["date"].get<std::string>()));
            if (!day)
                continue;
            // Keyed by the date alone; if a day occurs twice, the later entry wins.
            heartMap[day->date()] = int(entry["count"].get<qint64>());
        }
    }
    updateView();
}

QCoro::Task<void> MobileNoteController::fetchTags()
{
    QPointer<MobileNoteController> self(this);
    const auto tags = co_await TagServiceImpl::getInstance(spaceId()).queryNoteTags();
    if (!self)
        co_return;
    tagList = tags;
    // A selected tag that no longer exists would keep filtering the list: with a and b selected
    // and b and c known, only b stays selected.
    selectTags.erase(std::remove_if(selectTags.begin(), selectTags.end(),
                                    [this](const QString &tag) { return !tagList.contains(tag); }),
                     selectTags.end());
    updateView();
}

void MobileNoteController::toggleTag(const QString &tag)
{
    // removeOne() reports whether the tag was selected, so one call both tests and deselects it.
    if (!selectTags.removeOne(tag))
        selectTags << tag;
    updateView();
    // A full refresh is needed because the incremental one keeps loaded notes that still exist,
    // whether or not they match the new filter.
    content::startDetached(refresh(RefreshType::full), QStringLiteral("刷新笔记列表失败"));
}

void MobileNoteController::updateSelectDate(const QDate &day)
{
    // Picking the selected day again clears the day filter.
    if (selectedDay && *selectedDay == day)
        selectedDay.reset();
    else
        selectedDay = day;
    updateView();
    content::startDetached(refresh(RefreshType::full), QStringLiteral("刷新笔记列表失败"));
}

void MobileNoteController::onScrollUpdate(int pixels, int maxExtent)
{
    // With an extent of 1000 and a slack of 48, loading starts at 952. Scrolling calls this
    // repeatedly, and loadMore() itself decides whether another page may be requested.
    if (pixels >= maxExtent - kLoadMoreSlack)
        content::startDetached(loadMore(), QStringLiteral("加载更多笔记失败"));
    else
        loadMoreState.failed = false;
}

QCoro::Task<void> MobileNoteController::loadMore()
{
    if (!loadMoreState.canLoadMore())
        co_return;
    QPointer<MobileNoteController> self(this);
    loadMoreState.onLoadStart();
    updateView();
    // The outcome is kept in a flag, so success and failure both pass the check of self before the
    // load state is touched. The exception ends here and is not passed to the caller.
    bool ok = true;
    try {
        co_await fetchNote(false);
    } catch (const std::exception &e) {
        ok = false;
        qDebug().noquote() << "加载更多笔记失败:" << base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (ok)
        loadMoreState.onLoadSuccess();
    else
        loadMoreState.onLoadError();
    updateView();
}

void MobileNoteController::jumpToTop()
{
    // Index 1 is the task sub-tab. The request goes to its controller, and the notes list does not
    // move even when there is none.
    if (tabIndex == 1) {
        if (MobileTabFilters *tasks = taskController())
            tasks->jumpToTop();
        return;
    }
    Q_EMIT jumpToTopRequested();
}

ui_kit::MvcController *MobileNoteController::taskTabController()
{
    const MobileNoteTaskTab &tab = MobileNoteTaskTab::installed();
    if (!_taskController && tab.createController) {
        _taskController = tab.createController(this);
        // Once this controller runs, the task tab starts with it.
        if (mounted())
            _taskController->onInitState(context(), _state);
    }
    return _taskController;
}

MobileTabFilters *MobileNoteController::taskController()
{
    // This call can itself create the task controller. The result is null when no controller
    // exists or the installed tab offers no filters.
    ui_kit::MvcController *c = taskTabController();
    const MobileNoteTaskTab &tab = MobileNoteTaskTab::installed();
    return c && tab.filters ? tab.filters(c) : nullptr;
}

void MobileNoteController::setTabIndex(int index)
{
    // Only 0 and 1 are accepted; other values, and the current one, cause no update.
    if (index == tabIndex || index < 0 || index > 1)
        return;
    tabIndex = index;
    updateView();
}

QCoro::Task<void> MobileNoteController::syncAndRefresh()
{
    // The sync runs detached, so the refresh below does not wait for it and shows what the note
    // service holds now.
    content::startDetached(ZoltSyncUtils::syncNoteList(), QStringLiteral("同步笔记失败"));
    co_await refresh(RefreshType::incremental);
}

QCoro::Task<void> MobileNoteController::createRichTextNote()
{
    // A new rich text note starts as an empty JSON array, while a mind map is created without
    // content.
    co_await createNote(NoteTypes::kRichText, QStringLiteral("[]"));
}

QCoro::Task<void> MobileNoteController::createMindMapNote()
{
    co_await createNote(NoteTypes::kMindMap, std::nullopt);
}

QCoro::Task<void> MobileNoteController::createNote(QString type, std::optional<QString> content)
{
    QPointer<MobileNoteController> self(this);
    ZoltNote note;
    note.noteType = type;
    note.noteContent = content;
    const auto stored = co_await NoteServiceImpl::getInstance(spaceId()).createNote(note);
    // Opening the note needs its stored id and a live context. If either is missing, nothing is
    // opened and no refresh is started from here.
    if (!self || !stored || stored->uuid.toString().isEmpty() || !context())
        co_return;
    NavigationHelper::navigateToMobileNoteDetail(context(), stored->uuid.toString());
    content::startDetached(refresh(), QStringLiteral("刷新笔记列表失败"));
}

} // namespace tavrio
