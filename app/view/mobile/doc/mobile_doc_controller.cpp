/*
 * Loads and keeps the state of the documents tab: a paged repository list, per-repository counts,
 * totals, tags and a heat map. A full load runs in order through queryDocList(): tags, totals,
 * then the first page, whose repositories are counted by detached tasks; the heat map follows.
 * Scrolling appends pages, while deletions and data changes recount what is shown. After a wait
 * the coroutines check a QPointer to the controller before touching its members, as it may be
 * destroyed meanwhile. statsGeneration goes up whenever the counts are cleared, so a count begun
 * earlier cannot write into the new maps.
 */
#include "app/view/mobile/doc/mobile_doc_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/sync_refresh_mixin.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavrio {

using cloud_client::DuvuZirRepository;

namespace {

// An integer 12 and the string "12" both give "12"; a missing key, a fraction or any other type
// gives nullopt, so an absent total stays distinct from zero.
std::optional<QString> countText(const cloud_client::ZoltResponse &response, const char *key)
{
    if (!response.data || !response.data->is_object() || !response.data->contains(key))
        return std::nullopt;
    const auto &value = (*response.data)[key];
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return std::nullopt;
}

// The pointer leads into the response's own JSON, so the response must outlive its use. Null means
// there is no array under "data", which callers tell apart from an empty array.
const base::Json *dataList(const cloud_client::ZoltResponse &response)
{
    if (response.data && response.data->is_object() && response.data->contains("data")
        && (*response.data)["data"].is_array())
        return &(*response.data)["data"];
    return nullptr;
}

} // namespace

// The sync callback runs refresh(), not reload(), so a refresh started this way does not ask the
// page to restore its scroll offset.
MobileDocController::MobileDocController(QObject *parent)
    : ui_kit::MvcContextController(parent),
      _sync(
          new SyncRefreshMixin([this] { content::startDetached(refresh(), QStringLiteral("刷新文档列表失败")); }, this))
{
}

MobileDocController::~MobileDocController()
{
    // The listener is removed from the space it was added to, because the current space may have
    // changed since then.
    if (!_listeningSpace.isNull())
        EditServiceImpl::getInstance(_listeningSpace).removeListener(this);
}

QString MobileDocController::spaceId() const
{
    return SpaceUtil::getCurrentSpaceId();
}

void MobileDocController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // A failure to start sync listening is only logged, so the list below still loads.
    try {
        _sync->initSyncRefresh(&SyncServiceImpl::getInstance(spaceId()));
    } catch (const std::exception &e) {
        qDebug().noquote() << "同步监听失败:" << base::errorMessage(e);
    }
    content::startDetached(reload(), QStringLiteral("加载文档列表失败"));
    // Guards against adding the listener twice if this method runs again; _watchingCounts does the
    // same for the connection further down.
    if (_listeningSpace.isNull()) {
        _listeningSpace = spaceId();
        QPointer<MobileDocController> self(this);
        EditServiceImpl::getInstance(_listeningSpace)
            .addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
                if (self)
                    self->onDeletedElsewhere(event);
                co_return;
            });
    }
    // A folder or a document added elsewhere changes the counts the cards and the drawer show.
    if (_watchingCounts)
        return;
    _watchingCounts = true;
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        // The tags follow removals as they follow additions: a tag taken off the last
        // repository that had it, a repository deleted, a tag deleted.
        if (change.kind == ZoltbakDataType::docRepository || change.kind == ZoltbakDataType::tag)
            content::startDetached(followTags(), QStringLiteral("加载文档标签失败"));
        if (change.kind != ZoltbakDataType::docGroup && change.kind != ZoltbakDataType::docNode)
            return;
        // Both maps are emptied because fetchRepoStats() skips a repository that is present in
        // both.
        folderCounts.clear();
        docCounts.clear();
        ++statsGeneration;
        content::startDetached(fetchRepoStats(repositories, statsGeneration), QStringLiteral("加载文档仓库统计失败"));
    });
}

void MobileDocController::onDeletedElsewhere(const EditEvent &event)
{
    switch (event.type) {
    case EditEventType::docRepoDeleted: {
        // Taken out in place: the list keeps its pages and its scroll position.
        const auto gone = [&](const DuvuZirRepository &repo) { return repo.uuid.toString() == event.id; };
        if (repositories.removeIf(gone) == 0)
            return;
        folderCounts.remove(event.id);
        docCounts.remove(event.id);
        updateView();
        // Its tags may have been the last of their names.
        content::startDetached(fetchTags(), QStringLiteral("加载文档标签失败"));
        recount();
        return;
    }
    case EditEventType::docGroupDeleted:
    case EditEventType::docDeleted: recount(); return;
    default: return;
    }
}

// With 30 deletions arriving before control returns to the event loop, the first sets the flag and
// queues the zero-delay timer, the other 29 return at once, and recountNow() runs one time.
void MobileDocController::recount()
{
    // Many deletions of one sync turn count once.
    if (_recountQueued)
        return;
    _recountQueued = true;
    QPointer<MobileDocController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before counting, so a deletion that arrives while the counts are still loading
        // queues another round.
        self->_recountQueued = false;
        self->recountNow();
    });
}

void MobileDocController::recountNow()
{
    folderCounts.clear();
    docCounts.clear();
    // Counts still in flight belong to the older generation and are discarded when they finish.
    ++statsGeneration;
    content::startDetached(fetchRepoStats(repositories, statsGeneration), QStringLiteral("加载文档仓库统计失败"));
    refreshCounts();
}

void MobileDocController::onDispose()
{
    _sync->onDispose();
    MvcContextController::onDispose();
}

QCoro::Task<void> MobileDocController::refresh()
{
    QPointer<MobileDocController> self(this);
    co_await queryDocList();
    if (!self)
        co_return;
    co_await fetchHeartMap();
}

QCoro::Task<void> MobileDocController::reload()
{
    // The offset is copied first because scroll updates during the load overwrite
    // savedScrollOffset. It is put back and announced only after the list and the heat map have
    // loaded; with no saved offset nothing is emitted.
    QPointer<MobileDocController> self(this);
    // Emptying the list scrolls it to the top; the place to return to is the one before.
    const std::optional<int> offset = savedScrollOffset;
    co_await queryDocList();
    if (!self)
        co_return;
    co_await fetchHeartMap();
    if (!self)
        co_return;
    if (offset) {
        savedScrollOffset = offset;
        Q_EMIT restoreScrollRequested(*offset);
    }
}

QCoro::Task<void> MobileDocController::syncAndRefresh()
{
    content::startDetached(ZoltSyncUtils::syncDocList(), QStringLiteral("同步文档失败"));
    co_await reload();
}

// Tags load before the list because fetchTags() drops selected tags that no longer exist, and
// fetchDocList() filters by what remains. A failure in any of the three steps is logged and does
// not stop the next one.
QCoro::Task<void> MobileDocController::queryDocList()
{
    QPointer<MobileDocController> self(this);
    loadMoreState.noMore = false;
    loadMoreState.failed = false;
    co_await fetchTags();
    if (!self)
        co_return;
    co_await fetchDocCount();
    if (!self)
        co_return;
    try {
        co_await fetchDocList(true);
    } catch (const std::exception &e) {
        // The reset emptied the list; it stays empty.
        qDebug().noquote() << "加载文档仓库失败:" << base::errorMessage(e);
    }
    if (!self)
        co_return;
    updateView();
}

QCoro::Task<void> MobileDocController::fetchTags()
{
    QPointer<MobileDocController> self(this);
    QStringList names;
    bool ok = true;
    try {
        names = co_await DocServiceImpl::getInstance(spaceId()).queryDocRepoTagList();
    } catch (const std::exception &e) {
        ok = false;
        qDebug().noquote() << "加载文档标签失败:" << base::errorMessage(e);
    }
    if (!self)
        co_return;
    // A failed query leaves the tag list empty but keeps the selection, so a passing error does
    // not remove the user's filter. Only a successful answer may prune it: with "a" and "b"
    // selected and only "a" returned, "a" stays.
    tags = names;
    if (ok)
        selectTags.erase(std::remove_if(selectTags.begin(), selectTags.end(),
                                        [this](const QString &tag) { return !tags.contains(tag); }),
                         selectTags.end());
    updateView();
}

QCoro::Task<void> MobileDocController::followTags()
{
    QPointer<MobileDocController> self(this);
    // The selection is compared before and after the fetch. If it is unchanged the list keeps its
    // pages; if a tag dropped out, the loaded rows match an outdated filter and the first page is
    // fetched again.
    const QStringList selected = selectTags;
    co_await fetchTags();
    if (!self || selectTags == selected)
        co_return;
    try {
        co_await fetchDocList(true);
    } catch (const std::exception &e) {
        qDebug().noquote() << "加载文档仓库失败:" << base::errorMessage(e);
    }
    if (self)
        updateView();
}

void MobileDocController::refreshCounts()
{
    QPointer<MobileDocController> self(this);
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures live in the temporary lambda, which is gone once this
    // statement ends.
    content::startDetached(
        [](QPointer<MobileDocController> self) -> QCoro::Task<void> {
            co_await self->fetchDocCount();
            if (self)
                co_await self->fetchHeartMap();
        }(self),
        QStringLiteral("刷新文档数量失败"));
}

QCoro::Task<void> MobileDocController::fetchDocCount()
{
    QPointer<MobileDocController> self(this);
    try {
        const auto response = co_await DocServiceImpl::getInstance(spaceId()).queryCount();
        if (!self)
            co_return;
        allCount = countText(response, "allTotal");
        weekCount = countText(response, "weekTotal");
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << "加载文档数量失败:" << base::errorMessage(e);
        // An error shows both totals as "0", whereas an answer without the keys leaves them
        // nullopt.
        allCount = QStringLiteral("0");
        weekCount = QStringLiteral("0");
    }
    updateView();
}

// Loads the first page when reset is true, otherwise the page after the oldest one loaded.
// Exceptions from the query pass to the caller, and by then a reset has already emptied the list.
QCoro::Task<void> MobileDocController::fetchDocList(bool reset)
{
    QPointer<MobileDocController> self(this);
    if (reset) {
        repositories.clear();
        folderCounts.clear();
        docCounts.clear();
        ++statsGeneration;
        loadMoreState.noMore = false;
        loadMoreState.failed = false;
    }
    // The cursor is the smallest create time loaded, whatever the order of the list: times 500,
    // 300 and 400 give 300. Repositories without a create time are ignored, and if none has one
    // the query goes out without a cursor.
    std::optional<qint64> cursor;
    if (!reset)
        for (const auto &repo : repositories)
            if (repo.createTime && (!cursor || repo.createTime->ms() < *cursor))
                cursor = repo.createTime->ms();
    const std::optional<QStringList> filter = selectTags.isEmpty() ? std::nullopt : std::optional(selectTags);
    const auto response = co_await DocServiceImpl::getInstance(spaceId()).queryDocRepositoryList(cursor, kPageSize,
                                                                                                 filter);
    if (!self)
        co_return;
    const base::Json *rows = dataList(response);
    if (!rows) {
        if (reset)
            loadMoreState.onLoadEnd();
        updateView();
        co_return;
    }
    QList<DuvuZirRepository> page;
    for (const auto &row : *rows) {
        DuvuZirRepository repo = DuvuZirRepository::fromJson(row);
        // Keeps the cursor strict on this side too, so rows already shown are not appended twice:
        // with a cursor of 300, a row at 300 is dropped and one at 299 is kept. Rows without a
        // create time pass only when there is no cursor.
        if (cursor && (!repo.createTime || repo.createTime->ms() >= *cursor))
            continue;
        page << repo;
    }
    if (reset)
        repositories = page;
    else
        repositories.append(page);
    // A page with no rows left after the filter ends the paging; otherwise only the new rows are
    // sent for counting.
    if (page.isEmpty())
        loadMoreState.onLoadEnd();
    else
        content::startDetached(fetchRepoStats(page, statsGeneration), QStringLiteral("加载文档仓库统计失败"));
    updateView();
}

QCoro::Task<void> MobileDocController::fetchRepoStats(QList<DuvuZirRepository> page, int generation)
{
    // A repository is pending unless both of its counts are known.
    QStringList pending;
    for (const auto &repo : page) {
        const QString id = repo.uuid.toString();
        if (!folderCounts.contains(id) || !docCounts.contains(id))
            pending << id;
    }
    if (pending.isEmpty())
        co_return;
    // One wave: every pending repository counts at once; the last to finish re-renders.
    auto left = std::make_shared<int>(int(pending.size()));
    QPointer<MobileDocController> self(this);
    // The tasks share one countdown, so three pending repositories cause one view update, when the
    // third finishes. Failed counts also reduce it, since countRepo() handles the exception
    // itself, and a wave of an outdated generation updates nothing.
    for (const QString &id : pending)
        content::startDetached(
            [](QPointer<MobileDocController> self, QString id, int generation,
               std::shared_ptr<int> left) -> QCoro::Task<void> {
                if (!self)
                    co_return;
                co_await self->countRepo(id, generation);
                if (self && --*left == 0 && self->statsGeneration == generation)
                    self->updateView();
            }(self, id, generation, left),
            QStringLiteral("加载文档仓库统计失败"));
    co_return;
}

// Folders are the groups listed for the repository, and documents are the sum over those groups:
// three groups holding 2, 0 and 5 give 3 folders and 7 documents. The id is taken by value so that
// it stays valid across the waits.
QCoro::Task<void> MobileDocController::countRepo(QString repoUuid, int generation)
{
    QPointer<MobileDocController> self(this);
    // Looked up again after each wait, never held across one.
    const auto service = [&]() -> auto &
    {
        return DocServiceImpl::getInstance(spaceId());
    };
    int folders = 0;
    int docs = 0;
    bool ok = true;
    try {
        const auto response = co_await service().queryDocGroupList(repoUuid, std::nullopt);
        if (!self)
            co_return;
        QStringList groups;
        if (const base::Json *rows = dataList(response))
            for (const auto &row : *rows)
                groups << cloud_client::DuvuZirGroup::fromJson(row).uuid.toString();
        folders = int(groups.size());
        const auto counts = co_await service().queryDocCountsOfGroups(groups);
        if (!self)
            co_return;
        for (const qint64 count : counts)
            docs += int(count);
    } catch (const std::exception &e) {
        ok = false;
        qDebug().noquote() << "加载文档仓库统计失败:" << base::errorMessage(e);
    }
    // Checked after the last wait and before writing, so a slow answer cannot put old numbers into
    // maps that were cleared meanwhile.
    if (!self || statsGeneration != generation)
        co_return;
    // A failure stores 0 for both, which also marks the repository as counted; it is not asked
    // again until the maps are cleared or its entries removed.
    folderCounts.insert(repoUuid, ok ? folders : 0);
    docCounts.insert(repoUuid, ok ? docs : 0);
}

// Reads 0 both for a repository with no folders and for one not counted yet.
int MobileDocController::folderCountFor(const DuvuZirRepository &repo) const
{
    return folderCounts.value(repo.uuid.toString(), 0);
}

int MobileDocController::docCountFor(const DuvuZirRepository &repo) const
{
    return docCounts.value(repo.uuid.toString(), 0);
}

QCoro::Task<void> MobileDocController::fetchHeartMap()
{
    QPointer<MobileDocController> self(this);
    // Emptied before the query, so a failed or malformed answer leaves no days from an earlier
    // load.
    heatMap.clear();
    try {
        const auto response = co_await DocServiceImpl::getInstance(spaceId()).queryHeartMap();
        if (!self)
            co_return;
        // The document service hands its days over under "data", not under
        // "list" as the notes' and tasks' heat maps do.
        if (response.data && response.data->is_object() && response.data->contains("data")
            && (*response.data)["data"].is_array()) {
            for (const auto &entry : (*response.data)["data"]) {
                if (!entry.is_object() || !entry.contains("date") || !entry.contains("count"))
                    continue;
                if (!entry["count"].is_number_integer() || !entry["date"].is_string())
                    continue;
                const auto day = ZoltDateUtils::toDate(QString::fromStdString(entry["date"].get<std::string>()));
                if (!day)
                    continue;
                // Days are keyed by local date: an entry at 23:00 UTC falls on the next day in
                // UTC+8. If two entries land on the same day, the later one replaces the earlier.
                heatMap[day->toLocalTime().date()] = int(entry["count"].get<qint64>());
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << "加载文档热力图失败:" << base::errorMessage(e);
    }
    updateView();
}

void MobileDocController::toggleTag(const QString &tag)
{
    // removeOne() returns false when the tag was not selected, and only then is it added. The view
    // updates at once, ahead of the reload that applies the new filter.
    if (!selectTags.removeOne(tag))
        selectTags << tag;
    updateView();
    content::startDetached(reload(), QStringLiteral("刷新文档列表失败"));
}

void MobileDocController::updateSelectDate(const QDate &day)
{
    // Choosing the selected day a second time clears the selection.
    if (selectedDay && *selectedDay == day)
        selectedDay.reset();
    else
        selectedDay = day;
    updateView();
    content::startDetached(reload(), QStringLiteral("刷新文档列表失败"));
}

void MobileDocController::onScrollUpdate(int pixels, int maxExtent)
{
    savedScrollOffset = pixels;
    // With an extent of 1000 and the slack of 48, loading starts at 952. A list too short to
    // scroll has extent 0, so even position 0 qualifies.
    if (pixels >= maxExtent - kLoadMoreSlack)
        content::startDetached(loadMore(), QStringLiteral("加载更多文档失败"));
    else
        loadMoreState.failed = false;
}

QCoro::Task<void> MobileDocController::loadMore()
{
    // Scroll updates near the end can come in quick succession, so the state is asked first and
    // marked as loading before the wait.
    if (!loadMoreState.canLoadMore())
        co_return;
    QPointer<MobileDocController> self(this);
    loadMoreState.onLoadStart();
    updateView();
    bool ok = true;
    try {
        // fetchDocList() lets query errors through, and they are turned into the error state here.
        // The loaded pages stay, because nothing is cleared without a reset.
        co_await fetchDocList(false);
    } catch (const std::exception &e) {
        ok = false;
        qDebug().noquote() << "加载更多文档失败:" << base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (ok)
        loadMoreState.onLoadSuccess();
    else
        loadMoreState.onLoadError();
    updateView();
}

void MobileDocController::jumpToTop()
{
    Q_EMIT jumpToTopRequested();
}

} // namespace tavrio
