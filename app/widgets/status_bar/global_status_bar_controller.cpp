/*
 * Tracks the sync state of the current space's queue and turns it into a status, a failure reason
 * and a storage wait, each with its own change signal. bindQueue attaches to the queue; from then
 * on queue events, a periodic check and storage-wait changes drive the updates. The queue's
 * answers arrive through coroutines, so a QPointer is tested after a wait before members are
 * touched. onDispose undoes the timers and listeners, and the destructor covers a controller that
 * was not disposed.
 */
#include "app/widgets/status_bar/global_status_bar_controller.h"

#include "app/widgets/status_bar/sync_task_queue.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QDeadlineTimer>

namespace tavrio {

namespace {
// Returns a reference to the pointer so that the setter can write it. Null selects the system
// scheduler.
ui_kit::DelayScheduler *&testScheduler()
{
    static ui_kit::DelayScheduler *instance = nullptr;
    return instance;
}
SyncTaskQueue *&testQueue()
{
    static SyncTaskQueue *instance = nullptr;
    return instance;
}
} // namespace

// Timer ids belong to the scheduler that issued them, and scheduler() looks this up on each call,
// so set it before a controller starts its timers.
void GlobalStatusBarController::setSchedulerForTesting(ui_kit::DelayScheduler *scheduler)
{
    testScheduler() = scheduler;
}

// Read only by bindQueue, so a controller already bound keeps its queue until it binds again.
void GlobalStatusBarController::setQueueForTesting(SyncTaskQueue *queue)
{
    testQueue() = queue;
}

GlobalStatusBarController::GlobalStatusBarController(QObject *parent) : ui_kit::MvcController(parent)
{
    // An ordinary QTimer: unlike the periodic check and the completed hold, it does not run on the
    // injected scheduler.
    _waitCheck.setSingleShot(true);
    connect(&_waitCheck, &QTimer::timeout, this, [this] { updateStorageWait(); });
}

// Publishes a wait only once it has lasted kWaitShownAfterMs, so short reads and sends do not
// flicker in the bar. A younger wait sets the timer for the remainder: 400 ms in, it fires after
// the threshold less 400. Without a queue there is no wait to show.
void GlobalStatusBarController::updateStorageWait()
{
    const std::optional<StorageWaits::Wait> wait = _queue ? _queue->storageWait() : std::nullopt;
    std::optional<StorageWaits::Wait> shown;
    if (wait) {
        const qint64 waited = QDeadlineTimer::current().deadline() - wait->startedMs;
        if (waited >= kWaitShownAfterMs)
            shown = wait;
        else
            _waitCheck.start(int(kWaitShownAfterMs - waited));
    }
    // The start time is left out, since listeners are told only of changes in what the wait says.
    const auto same = [](const StorageWaits::Wait &one, const StorageWaits::Wait &other) {
        return one.sending == other.sending && one.object == other.object && one.count == other.count;
    };
    // Nothing to announce when both are empty or both say the same. The dereferences are reached
    // only when both hold a value.
    if (shown.has_value() == _storageWait.has_value() && (!shown || same(*shown, *_storageWait)))
        return;
    _storageWait = shown;
    Q_EMIT storageWaitChanged();
}

GlobalStatusBarController::~GlobalStatusBarController()
{
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    if (_fallbackTimer)
        scheduler().cancel(_fallbackTimer);
    if (_queue)
        _queue->removeStateListener(this);
}

ui_kit::DelayScheduler &GlobalStatusBarController::scheduler() const
{
    return testScheduler() ? *testScheduler() : ui_kit::DelayScheduler::system();
}

// Signals real changes only, so repeated progress events do not make the view redraw its button.
void GlobalStatusBarController::setStatus(SyncStatus status)
{
    if (_status == status)
        return;
    _status = status;
    Q_EMIT syncStatusChanged(status);
}

void GlobalStatusBarController::bindQueue()
{
    SyncTaskQueue *queue = testQueue() ? testQueue() : SyncTaskQueue::forCurrentSpace();
    if (_queue && _queue != queue)
        _queue->removeStateListener(this);
    _queue = queue;
    // Connected once however often the queue is bound; onDispose resets the handle so that a later
    // bind connects again.
    if (!_waitsChanged)
        _waitsChanged = connect(&StorageWaits::instance(), &StorageWaits::changed, this,
                                [this] { updateStorageWait(); });
    // Runs before the null test so that a wait shown for an earlier queue is withdrawn when there
    // is none now.
    updateStorageWait();
    if (!_queue)
        return;
    QPointer<GlobalStatusBarController> self(this);
    _queue->addStateListener(this, [self](const SyncStateEvent &event) {
        if (self)
            self->onSyncEvent(event);
    });
    // Not awaited: binding returns while the check finishes on its own.
    checkSyncStatus();
}

void GlobalStatusBarController::startPeriodicCheck()
{
    // Cancelling first keeps at most one check pending, even when this is called twice.
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    QPointer<GlobalStatusBarController> self(this);
    // A one-shot that re-arms itself: the period runs on the injected clock.
    _checkTimer = scheduler().start(kCheckPeriodMs, [self] {
        if (!self)
            return;
        // The fired timer's id is dropped before re-arming, otherwise startPeriodicCheck would
        // cancel an id that is already spent.
        self->_checkTimer = 0;
        self->startPeriodicCheck();
        self->checkSyncStatus();
    });
}

void GlobalStatusBarController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    bindQueue();
    startPeriodicCheck();
}

void GlobalStatusBarController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // Carries over the last known state without signals, so the status does not fall back to its
    // default. The storage wait is not copied; bindQueue works it out anew.
    if (auto *previous = qobject_cast<GlobalStatusBarController *>(old); previous && previous != this) {
        _status = previous->_status;
        _stats = previous->_stats;
        _failureReason = previous->_failureReason;
    }
    bindQueue();
    startPeriodicCheck();
}

// Ids and the queue pointer are cleared as well as released, so the destructor does not release
// them again and later coroutine calls stop at their queue test.
void GlobalStatusBarController::onDispose()
{
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _checkTimer = 0;
    if (_fallbackTimer)
        scheduler().cancel(_fallbackTimer);
    _fallbackTimer = 0;
    if (_queue) {
        // A failure to remove the listener must not keep the steps below from running.
        try {
            _queue->removeStateListener(this);
        } catch (...) {
        }
    }
    _queue = nullptr;
    disconnect(_waitsChanged);
    _waitsChanged = {};
    _waitCheck.stop();
    ui_kit::MvcController::onDispose();
}

QCoro::Task<void> GlobalStatusBarController::refresh()
{
    // The bar may go (its window closed, the space switched) while the check runs.
    QPointer<GlobalStatusBarController> self(this);
    co_await checkSyncStatus();
    if (self)
        co_await updateSyncTaskStats();
}

// The event is taken by value because the coroutine may outlive the reference the listener was
// handed.
QCoro::Task<void> GlobalStatusBarController::onSyncEvent(SyncStateEvent event)
{
    QPointer<GlobalStatusBarController> self(this);
    switch (event.type) {
    case SyncEventType::completed: {
        setStatus(SyncStatus::completed);
        // A second completion starts the hold again, so the status stays for the full time after
        // the latest one.
        if (_fallbackTimer)
            scheduler().cancel(_fallbackTimer);
        _fallbackTimer = scheduler().start(kCompletedHoldMs, [self] {
            if (!self)
                return;
            self->_fallbackTimer = 0;
            // Another event may have changed the status during the hold; only a completed that
            // still stands goes back to idle.
            if (self->_status == SyncStatus::completed)
                self->setStatus(SyncStatus::idle);
        });
        break;
    }
    case SyncEventType::failed: setStatus(SyncStatus::failed); break;
    case SyncEventType::taskChanged:
        co_await updateSyncTaskStats();
        if (!self)
            co_return;
        break;
    case SyncEventType::cancelled: setStatus(SyncStatus::idle); break;
    case SyncEventType::started:
    case SyncEventType::syncing: setStatus(SyncStatus::syncing); break;
    }
    // May override the status just set: after a failed or completed event, a failed task still in
    // the queue turns it into unsynced. Syncing is left as it is.
    co_await checkFailedTasks();
    if (self)
        self->updateView();
}

QCoro::Task<void> GlobalStatusBarController::checkFailedTasks()
{
    QPointer<GlobalStatusBarController> self(this);
    if (!_queue)
        co_return;
    const QList<SyncTask> failed = co_await _queue->getFailedTasks();
    if (!self)
        co_return;
    if (!failed.isEmpty() && _status != SyncStatus::syncing)
        setStatus(SyncStatus::unsynced);
    // Settled by a later sync or deleted: nothing stands unsynced any more.
    if (failed.isEmpty() && _status == SyncStatus::unsynced)
        setStatus(SyncStatus::idle);
    // Picks the latest failure that has a message: with messages at 10:00 and 10:05 and a silent
    // failure at 10:10, the 10:05 text wins. The pointer stays valid because the list is local and
    // const.
    const SyncTask *newest = nullptr;
    for (const SyncTask &task : failed) {
        if (task.errorMessage && !task.errorMessage->isEmpty() && (!newest || task.updatedAt > newest->updatedAt))
            newest = &task;
    }
    const QString reason = newest ? *newest->errorMessage : QString();
    if (reason != _failureReason) {
        _failureReason = reason;
        Q_EMIT failureReasonChanged();
    }
}

QCoro::Task<void> GlobalStatusBarController::checkSyncStatus()
{
    QPointer<GlobalStatusBarController> self(this);
    if (!_queue)
        co_return;
    try {
        const bool running = co_await _queue->hasRunningTasks();
        if (!self)
            co_return;
        // While tasks run, the failed ones are not looked at, so the earlier failure reason stays
        // until a later check.
        if (running)
            setStatus(SyncStatus::syncing);
        else
            co_await checkFailedTasks();
        if (!self)
            co_return;
        co_await updateSyncTaskStats();
    } catch (const std::exception &e) {
        // The status simply stays as it was.
        qWarning().noquote() << "[GlobalStatusBar] status check:" << e.what();
    }
}

QCoro::Task<void> GlobalStatusBarController::updateSyncTaskStats()
{
    QPointer<GlobalStatusBarController> self(this);
    if (!_queue)
        co_return;
    const SyncTaskStats stats = co_await _queue->getTaskStats();
    // Stored without a signal; whoever reads the counts sees them at the next view update.
    if (self)
        self->_stats = stats;
}

} // namespace tavrio
