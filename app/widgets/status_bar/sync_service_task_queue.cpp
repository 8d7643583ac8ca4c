/*
 * Answers the status bar's queue interface by forwarding each call to the SyncServiceImpl of one
 * space, or to StorageWaits for the storage wait. The object holds only the space id and looks the
 * service up on each call. install() must run before SyncTaskQueue::forSpace() can hand out these
 * queues.
 */
#include "app/widgets/status_bar/sync_service_task_queue.h"

#include "app/service/sync/sync_service_impl.h"

#include <QHash>

#include <memory>

namespace tavrio {

SyncServiceTaskQueue::SyncServiceTaskQueue(QString spaceId) : _spaceId(std::move(spaceId)) {}

void SyncServiceTaskQueue::install()
{
    setProvider([](const QString &spaceId) -> SyncTaskQueue * {
        // Without a space there is no queue; callers must handle null.
        if (spaceId.isEmpty())
            return nullptr;
        // One queue per space, made on first request and kept in the static map. Callers get a raw
        // pointer, which stays valid when the map grows because only the shared_ptr moves, not the
        // queue.
        static QHash<QString, std::shared_ptr<SyncServiceTaskQueue>> queues;
        auto &queue = queues[spaceId];
        if (!queue)
            queue = std::make_shared<SyncServiceTaskQueue>(spaceId);
        return queue.get();
    });
}

SyncServiceImpl &SyncServiceTaskQueue::service() const
{
    return SyncServiceImpl::getInstance(_spaceId);
}

void SyncServiceTaskQueue::addStateListener(QObject *owner, Listener listener)
{
    service().addStateListener(owner, std::move(listener));
}

void SyncServiceTaskQueue::removeStateListener(QObject *owner)
{
    service().removeStateListener(owner);
}

// Not a coroutine itself: it hands on the service's task, as do the other methods that use a plain
// return.
QCoro::Task<bool> SyncServiceTaskQueue::hasRunningTasks()
{
    return service().hasRunningTasks();
}

QCoro::Task<QList<SyncTask>> SyncServiceTaskQueue::getFailedTasks()
{
    return service().getFailedTasks();
}

QCoro::Task<SyncTaskStats> SyncServiceTaskQueue::getTaskStats()
{
    return service().getTaskStats();
}

// An absent status selects every task.
QCoro::Task<QList<SyncTask>> SyncServiceTaskQueue::getTasks(std::optional<SyncTaskStatus> status)
{
    return status ? service().getTasksByStatus(*status) : service().getAllTasks();
}

QCoro::Task<std::optional<SyncTask>> SyncServiceTaskQueue::getTask(QString taskId)
{
    return service().getTask(std::move(taskId));
}

QCoro::Task<bool> SyncServiceTaskQueue::retryTask(QString taskId)
{
    return service().retryTask(std::move(taskId));
}

QCoro::Task<void> SyncServiceTaskQueue::removeTask(QString taskId)
{
    return service().removeTask(std::move(taskId));
}

QCoro::Task<int> SyncServiceTaskQueue::removeFinishedTasks()
{
    return service().removeFinishedTasks();
}

QCoro::Task<void> SyncServiceTaskQueue::removeOldFinishedTasks()
{
    co_await service().removeOldFinishedTasks();
}

QCoro::Task<void> SyncServiceTaskQueue::syncData(SyncOperation operation)
{
    co_await service().syncData(operation);
}

QCoro::Task<void> SyncServiceTaskQueue::reload()
{
    co_await service().reload();
}

} // namespace tavrio

namespace tavrio {

std::optional<StorageWaits::Wait> SyncServiceTaskQueue::storageWait() const
{
    return StorageWaits::instance().oldest(_spaceId);
}

} // namespace tavrio
