/*
 * Reads the watched tasks on a timer and emits each one found. watch() starts the timer with the
 * first id and unwatch() stops it with the last, so no queries run while nothing is watched.
 */
#include "app/view/mobile/sync/mobile_sync_row_poller.h"

#include "app/service/sync/sync_service_impl.h"

#include <QDebug>
#include <QTimer>

namespace tavrio {

MobileSyncRowPoller::MobileSyncRowPoller(SyncServiceImpl *service, QObject *parent)
    : QObject(parent), _service(service), _timer(new QTimer(this))
{
    _timer->setInterval(kIntervalMs);
    connect(_timer, &QTimer::timeout, this, [this] { poll(); });
}

// A repeated id is listed once, so a single unwatch() ends it.
void MobileSyncRowPoller::watch(const QString &taskId)
{
    if (!_ids.contains(taskId))
        _ids.append(taskId);
    if (!_timer->isActive())
        _timer->start();
}

void MobileSyncRowPoller::unwatch(const QString &taskId)
{
    _ids.removeAll(taskId);
    if (_ids.isEmpty())
        _timer->stop();
}

bool MobileSyncRowPoller::isPolling() const
{
    return _timer->isActive();
}

QCoro::Task<void> MobileSyncRowPoller::poll()
{
    // A slow read is not stacked up behind by further ticks.
    if (_inFlight || _ids.isEmpty() || !_service)
        co_return;
    QPointer<MobileSyncRowPoller> self(this);
    _inFlight = true;
    ++_queries;
    QList<SyncTask> tasks;
    try {
        tasks = co_await _service->getTasks(_ids);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[MobileSync] poll failed:" << e.what();
    }
    if (!self)
        co_return;
    // Cleared after a failed read too, or no later tick would get past the check at the top.
    _inFlight = false;
    for (const SyncTask &task : tasks) {
        // A slot may delete the poller or unwatch a task during the loop, so both are checked for
        // each task.
        if (!self)
            co_return;
        if (_ids.contains(task.taskId))
            Q_EMIT taskFetched(task);
    }
}

} // namespace tavrio
