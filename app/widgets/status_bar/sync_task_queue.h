#pragma once

#include "app/service/sync/storage_waits.h"
#include "app/service/sync/sync_state_event.h"
#include "app/service/sync/sync_state_source.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// What the status bar and the sync-task popup need of a space's sync-task
// queue. The queue implements it; until a space has one, the chrome shows
// no synchronisation activity.
class SyncTaskQueue : public SyncStateSource
{
public:
    virtual QCoro::Task<bool> hasRunningTasks() = 0;
    virtual QCoro::Task<QList<SyncTask>> getFailedTasks() = 0;
    virtual QCoro::Task<SyncTaskStats> getTaskStats() = 0;
    // Every task when no status is given.
    virtual QCoro::Task<QList<SyncTask>> getTasks(std::optional<SyncTaskStatus> status) = 0;
    virtual QCoro::Task<std::optional<SyncTask>> getTask(QString taskId) = 0;
    virtual QCoro::Task<bool> retryTask(QString taskId) = 0;
    // Raises when the task must be synchronised before it may go.
    virtual QCoro::Task<void> removeTask(QString taskId) = 0;
    virtual QCoro::Task<int> removeFinishedTasks() = 0;
    virtual QCoro::Task<void> removeOldFinishedTasks() = 0;
    virtual QCoro::Task<void> syncData(SyncOperation operation) = 0;
    virtual QCoro::Task<void> reload() = 0;
    // The space's request to its storage on its way the longest; a queue
    // without a storage of its own has none.
    virtual std::optional<StorageWaits::Wait> storageWait() const { return std::nullopt; }

    using Provider = std::function<SyncTaskQueue *(const QString &spaceId)>;
    static void setProvider(Provider provider);
    // The queue of a space; null while none is provided.
    static SyncTaskQueue *forSpace(const QString &spaceId);
    static SyncTaskQueue *forCurrentSpace();
};

} // namespace tavrio
