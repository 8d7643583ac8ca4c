/*
 * Loads, orders and trims the sync tasks for the popup and passes the user's actions on to the
 * space's queue. Opening the popup starts a server check and a first load, then subscribes to
 * queue events, which lead to debounced reloads. A reload purges old finished tasks, fetches those
 * matching the filter, shows them, and then looks up the names of their files. The work runs in
 * coroutines that can outlive the controller, so they hold a QPointer to it and test that after a
 * wait before touching members. A null queue is allowed and makes the queue actions do nothing.
 */
#include "app/widgets/status_bar/sync_list_popup_controller.h"

#include "app/service/file/zolt_file_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/widgets/status_bar/sync_task_queue.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <algorithm>

namespace tavrio {

namespace {
// Returns a reference to a function-local static, so the setter can assign through it; null
// selects the system scheduler.
ui_kit::DelayScheduler *&testScheduler()
{
    static ui_kit::DelayScheduler *instance = nullptr;
    return instance;
}
std::function<bool()> &testServerCheck()
{
    static std::function<bool()> check;
    return check;
}

SyncListPopupController::FileLookup &testFileLookup()
{
    static SyncListPopupController::FileLookup lookup;
    return lookup;
}

// Maps the chip to the queue's status argument. The filter "all" gives nullopt, which getTasks()
// takes as no restriction.
std::optional<SyncTaskStatus> statusOf(SyncTaskFilter filter)
{
    switch (filter) {
    case SyncTaskFilter::pending: return SyncTaskStatus::pending;
    case SyncTaskFilter::running: return SyncTaskStatus::running;
    case SyncTaskFilter::failed: return SyncTaskStatus::failed;
    case SyncTaskFilter::all: break;
    }
    return std::nullopt;
}
} // namespace

void SyncListPopupController::setSchedulerForTesting(ui_kit::DelayScheduler *scheduler)
{
    testScheduler() = scheduler;
}

void SyncListPopupController::setServerCheckForTesting(std::function<bool()> check)
{
    testServerCheck() = std::move(check);
}

void SyncListPopupController::setFileLookupForTesting(FileLookup lookup)
{
    testFileLookup() = std::move(lookup);
}

SyncListPopupController::SyncListPopupController(SyncTaskQueue *queue, QObject *parent)
    : ui_kit::MvcController(parent), _queue(queue)
{
}

// Repeats the clean-up of onDispose() for a controller destroyed without it. After onDispose() the
// timer id is 0, so no timer is cancelled twice.
SyncListPopupController::~SyncListPopupController()
{
    if (_debounceTimer)
        scheduler().cancel(_debounceTimer);
    if (_queue)
        _queue->removeStateListener(this);
}

ui_kit::DelayScheduler &SyncListPopupController::scheduler() const
{
    return testScheduler() ? *testScheduler() : ui_kit::DelayScheduler::system();
}

void SyncListPopupController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    // Neither coroutine is awaited: each runs up to its first suspension and finishes later,
    // updating the view itself.
    checkSyncServerConfig();
    loadTasks();
    if (_queue) {
        QPointer<SyncListPopupController> self(this);
        _queue->addStateListener(this, [self](const SyncStateEvent &event) {
            if (self)
                self->onQueueEvent(event);
        });
    }
}

void SyncListPopupController::onDispose()
{
    if (_queue)
        _queue->removeStateListener(this);
    if (_debounceTimer)
        scheduler().cancel(_debounceTimer);
    // Zero marks that no timer is pending, which the destructor relies on.
    _debounceTimer = 0;
    ui_kit::MvcController::onDispose();
}

// Sets hasSyncServer from the current space. A missing space, an unset or empty server type and a
// failed lookup all count as no server.
QCoro::Task<void> SyncListPopupController::checkSyncServerConfig()
{
    QPointer<SyncListPopupController> self(this);
    bool has = false;
    if (testServerCheck()) {
        has = testServerCheck()();
    } else {
        try {
            const auto space = co_await SpaceConfigService::instance().getCurrentSpace();
            has = space && space->serverType && !space->serverType->isEmpty();
        } catch (const std::exception &) {
            has = false;
        }
    }
    // The popup may have closed during the wait; from here on members are touched.
    if (!self)
        co_return;
    hasSyncServer = has;
    updateView();
}

// The load with a visible loading state. A call made while one is running returns at once, without
// queueing another; loadTasksInternal() has no such guard and leaves the loading flag alone.
QCoro::Task<void> SyncListPopupController::loadTasks()
{
    if (isLoading())
        co_return;
    QPointer<SyncListPopupController> self(this);
    setLoading(true);
    updateView();
    co_await loadTasksInternal();
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

// Does the actual reload. If the queue throws, the former task list stays in place and no names
// are looked up.
QCoro::Task<void> SyncListPopupController::loadTasksInternal()
{
    QPointer<SyncListPopupController> self(this);
    if (!_queue)
        co_return;
    ++reloadCount;
    try {
        co_await _queue->removeOldFinishedTasks();
        if (!self)
            co_return;
        QList<SyncTask> loaded = co_await _queue->getTasks(statusOf(filter));
        if (!self)
            co_return;
        // Newest change first; equal times keep the queue's order. Times 10, 30, 30 become 30, 30,
        // 10. Sorting must come before the cut below, so that of 60 tasks the 10 oldest are the
        // ones dropped.
        std::stable_sort(loaded.begin(), loaded.end(),
                         [](const SyncTask &a, const SyncTask &b) { return a.updatedAt > b.updatedAt; });
        if (loaded.size() > kMaxTasks)
            loaded.resize(kMaxTasks);
        tasks = loaded;
        // Shows the rows before the file names are known; preloadFileNames() updates the view
        // again once it has them.
        updateView();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error loading sync tasks: " << e.what();
        co_return;
    }
    co_await preloadFileNames();
}

QCoro::Task<void> SyncListPopupController::preloadFileNames()
{
    QPointer<SyncListPopupController> self(this);
    // Collects the ids first, because a reload may replace tasks while a lookup below is awaited.
    // Ids already cached or already collected are skipped: targets a, b and b, c with a cached
    // give b, c.
    QStringList wanted;
    for (const SyncTask &task : tasks) {
        if (task.type != SyncTaskType::file)
            continue;
        for (const QString &uuid : task.targetUuids)
            if (!_fileInfoCache.contains(uuid) && !wanted.contains(uuid))
                wanted << uuid;
    }
    if (wanted.isEmpty())
        co_return;
    for (const QString &uuid : wanted) {
        std::optional<local_store::ZoltFileInfo> info;
        try {
            if (testFileLookup())
                info = co_await testFileLookup()(uuid);
            else
                info = co_await ZoltFileService::forSpace().queryFile(uuid);
        } catch (const std::exception &e) {
            // The chip keeps the uuid's short form.
            qDebug().noquote() << "[SyncListPopup] file lookup failed:" << e.what();
        }
        if (!self)
            co_return;
        // Only a found record is cached, so an id that failed or was not found is asked for again
        // at the next load.
        if (info)
            _fileInfoCache.insert(uuid, *info);
    }
    updateView();
}

// Turns bursts of events into single reloads. Events at 0, 100 and 250 ms lead to one reload at
// 300 ms, and the flag stays set until that reload has ended, not merely until the timer fires.
void SyncListPopupController::onQueueEvent(const SyncStateEvent &event)
{
    switch (event.type) {
    case SyncEventType::completed:
    case SyncEventType::failed:
    case SyncEventType::cancelled:
    case SyncEventType::taskChanged: break;
    default: return;
    }
    // One reload per burst; events meanwhile are not replayed.
    if (_isRefreshing)
        return;
    _isRefreshing = true;
    QPointer<SyncListPopupController> self(this);
    _debounceTimer = scheduler().start(kDebounceMs, [self] {
        if (!self)
            return;
        // The timer has fired, so its id must no longer be cancelled.
        self->_debounceTimer = 0;
        // The pointer is passed as a parameter, which is copied into the coroutine's frame. A
        // capture would live in the temporary lambda and be gone after the first suspension.
        [](QPointer<SyncListPopupController> self) -> QCoro::Task<void> {
            co_await self->loadTasksInternal();
            if (self)
                self->_isRefreshing = false;
        }(self);
    });
}

QCoro::Task<void> SyncListPopupController::refresh()
{
    co_await loadTasksInternal();
}

void SyncListPopupController::setFilter(SyncTaskFilter value)
{
    filter = value;
    loadTasksInternal();
}

// Reloads only if the queue accepted the retry. The id is taken by value so that it stays valid
// across the wait.
QCoro::Task<void> SyncListPopupController::retryTask(QString taskId)
{
    QPointer<SyncListPopupController> self(this);
    if (!_queue)
        co_return;
    const bool retried = co_await _queue->retryTask(taskId);
    if (self && retried)
        co_await self->loadTasks();
}

QCoro::Task<void> SyncListPopupController::deleteTask(QString taskId)
{
    QPointer<SyncListPopupController> self(this);
    if (!_queue)
        co_return;
    try {
        co_await _queue->removeTask(taskId);
    } catch (const std::exception &e) {
        // A task that must sync first stays; the queue said why.
        qDebug().noquote() << "[SyncListPopup] delete refused:" << e.what();
        co_return;
    }
    if (self)
        co_await self->loadTasks();
}

// Returns the number removed, even if the controller is gone by then; 0 without a queue.
QCoro::Task<int> SyncListPopupController::deleteCompletedTasks()
{
    QPointer<SyncListPopupController> self(this);
    if (!_queue)
        co_return 0;
    const int removed = co_await _queue->removeFinishedTasks();
    if (self)
        co_await self->loadTasks();
    co_return removed;
}

QCoro::Task<void> SyncListPopupController::syncNow()
{
    qDebug().noquote() << "🔄 [SyncListPopup] 调用 syncNow";
    if (_queue)
        co_await _queue->syncData(SyncOperation::sync);
}

QCoro::Task<void> SyncListPopupController::reloadAllData()
{
    qDebug().noquote() << "🔄 [SyncListPopup] 调用 reloadAllData -> reload()";
    if (_queue)
        co_await _queue->reload();
}

std::optional<local_store::ZoltFileInfo> SyncListPopupController::getFileInfo(const QString &uuid) const
{
    const auto it = _fileInfoCache.constFind(uuid);
    if (it == _fileInfoCache.constEnd())
        return std::nullopt;
    return *it;
}

// A record without a name, or with an empty one, is treated like a missing record: "3f2a9c71-04de"
// is shown as "3f2a9c71".
QString SyncListPopupController::getFileName(const QString &uuid) const
{
    const auto info = getFileInfo(uuid);
    return info && info->name && !info->name->isEmpty() ? *info->name : uuid.left(8);
}

} // namespace tavrio
