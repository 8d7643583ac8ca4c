#pragma once

#include "app/widgets/status_bar/sync_task_queue.h"

namespace tavrio {

class SyncServiceImpl;

// The chrome's view of a space's sync-task queue, answered by the queue
// service of that space.
class SyncServiceTaskQueue final : public SyncTaskQueue
{
public:
    explicit SyncServiceTaskQueue(QString spaceId);

    // Installs the provider that hands each space its queue.
    static void install();

    void addStateListener(QObject *owner, Listener listener) override;
    void removeStateListener(QObject *owner) override;
    QCoro::Task<bool> hasRunningTasks() override;
    QCoro::Task<QList<SyncTask>> getFailedTasks() override;
    QCoro::Task<SyncTaskStats> getTaskStats() override;
    QCoro::Task<QList<SyncTask>> getTasks(std::optional<SyncTaskStatus> status) override;
    QCoro::Task<std::optional<SyncTask>> getTask(QString taskId) override;
    QCoro::Task<bool> retryTask(QString taskId) override;
    QCoro::Task<void> removeTask(QString taskId) override;
    QCoro::Task<int> removeFinishedTasks() override;
    QCoro::Task<void> removeOldFinishedTasks() override;
    QCoro::Task<void> syncData(SyncOperation operation) override;
    QCoro::Task<void> reload() override;
    std::optional<StorageWaits::Wait> storageWait() const override;

private:
    SyncServiceImpl &service() const;

    QString _spaceId;
};

} // namespace tavrio
