/*
 * Keeps the data behind the sync queue page and turns its actions into calls on the sync service.
 * Loading runs along one path: the filter picks a query, the result is sorted, cut and stored, the
 * view is told, and file names are then read into a cache. _loadTasks() wraps that path in the
 * loading state, while setFilter(), refresh() and sync events enter it directly, so the rows stay
 * on screen meanwhile. The coroutines that use fields after a co_await hold a QPointer to the
 * controller and check it first, because it may be deleted while they wait.
 */
#include "app/view/mobile/sync/mobile_sync_list_controller.h"

#include "app/route/app_router.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_event.h"
#include "app/view/mobile/sync/mobile_sync_row_poller.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace tavrio {

// _service is declared before _poller, so it is already set when the poller is built from it. The
// poller is a child of the controller and is deleted with it.
MobileSyncListController::MobileSyncListController(QObject *parent)
    : MvcContextController(parent), _service(&SyncService()), _poller(new MobileSyncRowPoller(_service.data(), this))
{
}

// Covers a controller destroyed without onDispose(), which removes the same listener.
MobileSyncListController::~MobileSyncListController()
{
    if (_service)
        _service->removeStateListener(this);
}

SyncServiceImpl *MobileSyncListController::service() const
{
    return _service.data();
}

void MobileSyncListController::toast(const QString &message) const
{
    Toast::show(context() ? context() : Routes::currentContext(), message);
}

void MobileSyncListController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    _checkSyncServerConfig();
    _loadTasks();
    listenToSync();
}

// Carries the list, filter, file names and server flag over from the old controller, so the page
// goes on without a new load. The old listener is removed before this one is added, so one event
// does not refresh both.
void MobileSyncListController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileSyncListController *>(old)) {
        _tasks = previous->_tasks;
        _filter = previous->_filter;
        for (auto it = previous->_fileInfo.cbegin(); it != previous->_fileInfo.cend(); ++it)
            _fileInfo.insert(it.key(), it.value());
        _hasSyncServer = previous->_hasSyncServer;
        if (previous->_service)
            previous->_service->removeStateListener(previous);
    }
    listenToSync();
}

void MobileSyncListController::onDispose()
{
    if (_service)
        _service->removeStateListener(this);
    MvcContextController::onDispose();
}

void MobileSyncListController::listenToSync()
{
    if (!_service)
        return;
    QPointer<MobileSyncListController> self(this);
    _service->addStateListener(this, [self](const SyncStateEvent &event) {
        if (self)
            self->onSyncEvent(event);
    });
}

void MobileSyncListController::onSyncEvent(const SyncStateEvent &event)
{
    switch (event.type) {
    case SyncEventType::completed:
    case SyncEventType::failed:
    case SyncEventType::cancelled:
    // The returned task is dropped; a QCoro task starts at once and runs on without being awaited.
    case SyncEventType::taskChanged: _debouncedRefresh(); break;
    default: break;
    }
}

// The first event starts the wait and later ones return at once without restarting it: events at
// 0, 100 and 250 ms lead to one load at about 300 ms. The timer lives in the coroutine frame, so
// it outlasts a controller deleted during the wait.
QCoro::Task<void> MobileSyncListController::_debouncedRefresh()
{
    if (_refreshPending)
        co_return;
    QPointer<MobileSyncListController> self(this);
    _refreshPending = true;
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(kRefreshDelayMs);
    co_await wait;
    if (!self)
        co_return;
    co_await _loadTasksInternal();
    if (self)
        _refreshPending = false;
}

// A missing space, a missing or empty server type and a failed read all count as no server.
QCoro::Task<void> MobileSyncListController::_checkSyncServerConfig()
{
    QPointer<MobileSyncListController> self(this);
    bool has = false;
    try {
        const std::optional<SpaceConfig> space = co_await SpaceConfigService::instance().getCurrentSpace();
        has = space && space->serverType && !space->serverType->isEmpty();
    } catch (const std::exception &) {
        has = false;
    }
    if (!self)
        co_return;
    _hasSyncServer = has;
    updateView();
}

QCoro::Task<void> MobileSyncListController::_loadTasks()
{
    if (isLoading())
        co_return;
    QPointer<MobileSyncListController> self(this);
    setLoading(true);
    updateView();
    co_await _loadTasksInternal();
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

QCoro::Task<void> MobileSyncListController::_loadTasksInternal()
{
    QPointer<MobileSyncListController> self(this);
    QPointer<SyncServiceImpl> service = _service;
    if (!service)
        co_return;
    ++_loads;
    try {
        co_await service->removeOldFinishedTasks();
        if (!self || !service)
            co_return;
        QList<SyncTask> tasks;
        switch (_filter) {
        case MobileSyncTaskFilter::all: tasks = co_await service->getAllTasks(); break;
        case MobileSyncTaskFilter::pending: tasks = co_await service->getPendingTasks(); break;
        case MobileSyncTaskFilter::running: tasks = co_await service->getRunningTasks(); break;
        case MobileSyncTaskFilter::failed: tasks = co_await service->getFailedTasks(); break;
        case MobileSyncTaskFilter::completed:
            tasks = co_await service->getTasksByStatus(SyncTaskStatus::completed);
            break;
        }
        if (!self)
            co_return;
        // Sorting has to come before the cut: of 70 tasks, the 50 changed last are kept. Equal
        // times keep the order the service gave.
        std::stable_sort(tasks.begin(), tasks.end(),
                         [](const SyncTask &a, const SyncTask &b) { return a.updatedAt.ms() > b.updatedAt.ms(); });
        if (tasks.size() > kMaxTasks)
            tasks.resize(kMaxTasks);
        _tasks = std::move(tasks);
        // The rows are shown before the names are read, so slow file queries do not hold them
        // back.
        updateView();
        co_await _preloadFileNames();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error loading sync tasks: " << e.what();
    }
}

// Looked up on first use and then kept, so the space id at that moment decides which instance is
// used.
ZoltFileServiceImpl &MobileSyncListController::fileService()
{
    if (!_fileService)
        _fileService = &ZoltFileServiceImpl::getInstance(_service ? _service->spaceId() : QString());
    return *_fileService;
}

QCoro::Task<void> MobileSyncListController::_preloadFileNames()
{
    QPointer<MobileSyncListController> self(this);
    // The ids are collected before the first co_await, since another load may replace _tasks
    // during the reads. Ids that are cached or already listed are skipped: files a, b, b with a
    // cached lead to one query, for b.
    QStringList ids;
    for (const SyncTask &task : _tasks)
        if (task.type == SyncTaskType::file)
            for (const QString &id : task.targetUuids)
                if (!_fileInfo.contains(id) && !ids.contains(id))
                    ids.append(id);
    for (const QString &id : ids) {
        try {
            const std::optional<local_store::ZoltFileInfo> info = co_await fileService().queryFile(id);
            if (!self)
                co_return;
            if (info)
                _fileInfo.insert(id, *info);
        } catch (const std::exception &) {
            if (!self)
                co_return;
        }
    }
}

void MobileSyncListController::setFilter(MobileSyncTaskFilter filter)
{
    _filter = filter;
    _loadTasksInternal();
}

QCoro::Task<void> MobileSyncListController::refresh()
{
    co_await _loadTasksInternal();
}

// The id is taken by value, so the coroutine frame holds its own copy even when the caller's
// string goes away. The list is reloaded after a failed cancel too.
QCoro::Task<void> MobileSyncListController::cancelTask(QString taskId)
{
    QPointer<MobileSyncListController> self(this);
    if (!_service)
        co_return;
    try {
        co_await _service->cancelTask(taskId);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] cancel failed:" << e.what();
    }
    if (self)
        co_await _loadTasks();
}

QCoro::Task<void> MobileSyncListController::deleteTask(QString taskId)
{
    QPointer<MobileSyncListController> self(this);
    if (!_service)
        co_return;
    try {
        co_await _service->removeTask(taskId);
    } catch (const std::exception &e) {
        // The queue keeps a task that must be synchronised first: say why the row stays.
        if (self)
            toast(base::errorMessage(e));
        co_return;
    }
    if (self)
        co_await _loadTasks();
}

// The list is reloaded only when the service reports a retry; false or an exception leaves the
// rows as they are.
QCoro::Task<void> MobileSyncListController::retryTask(QString taskId)
{
    QPointer<MobileSyncListController> self(this);
    if (!_service)
        co_return;
    bool retried = false;
    try {
        retried = co_await _service->retryTask(taskId);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] retry failed:" << e.what();
    }
    if (self && retried)
        co_await _loadTasks();
}

// Returns the number the service reports, or 0 when there is no service or the call fails. The
// count lives in the frame, so it is still returned if the controller is deleted meanwhile.
QCoro::Task<int> MobileSyncListController::deleteCompletedTasks()
{
    QPointer<MobileSyncListController> self(this);
    if (!_service)
        co_return 0;
    int removed = 0;
    try {
        removed = co_await _service->removeFinishedTasks();
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] clearing finished tasks failed:" << e.what();
    }
    if (self)
        co_await _loadTasks();
    co_return removed;
}

// Does not reload the list itself; a change shows once the service reports it to onSyncEvent().
QCoro::Task<void> MobileSyncListController::syncNow()
{
    if (!_service)
        co_return;
    try {
        co_await _service->syncData(SyncOperation::sync);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] sync failed:" << e.what();
    }
}

QCoro::Task<void> MobileSyncListController::reloadAllData()
{
    if (!_service)
        co_return;
    try {
        co_await _service->reload();
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] reload failed:" << e.what();
    }
}

std::optional<local_store::ZoltFileInfo> MobileSyncListController::getFileInfo(const QString &fileId) const
{
    const auto it = _fileInfo.constFind(fileId);
    if (it == _fileInfo.cend())
        return std::nullopt;
    return *it;
}

// Falls back to the first 8 characters of the id when the file is unknown or has no name:
// "3f2a9c1e-77b0" shows as "3f2a9c1e".
QString MobileSyncListController::getFileName(const QString &fileId) const
{
    const auto it = _fileInfo.constFind(fileId);
    if (it != _fileInfo.cend() && it->name && !it->name->isEmpty())
        return *it->name;
    return fileId.left(8);
}

} // namespace tavrio
