/*
 * Stands in for the sync task queue with a plain list that tests fill and inspect directly.
 * Changing the list tells nobody: a test alters the tasks and then calls emitEvent() to make the
 * listeners look again. The queries answer from the list as it is at that moment, and the counters
 * show how often the code under test asked. Only the check for running tasks can be made to wait.
 */
#pragma once

#include "app/widgets/status_bar/sync_task_queue.h"

#include <QFuture>
#include <QMap>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <optional>

namespace tavrio::test {

// An in-memory queue: tasks by id, listeners by owner, and call counts.
class FakeSyncQueue final : public SyncTaskQueue
{
public:
    QList<SyncTask> tasks;
    // Keyed by owner, so a second listener of the same owner replaces the first.
    QMap<QObject *, Listener> listeners;
    int getTasksCalls = 0;
    int syncCalls = 0;
    int reloadCalls = 0;
    int statsCalls = 0;
    // While set, the check for running tasks waits for it.
    std::optional<QFuture<void>> holdRunningCheck;

    void addStateListener(QObject *owner, Listener listener) override { listeners.insert(owner, std::move(listener)); }
    void removeStateListener(QObject *owner) override { listeners.remove(owner); }
    void emitEvent(SyncEventType type)
    {
        // A listener may add or remove listeners while it runs, so the loop walks a copy; one
        // removed midway is still called in this round.
        const auto copy = listeners;
        for (const auto &listener : copy)
            listener(SyncStateEvent(type));
    }

    QCoro::Task<bool> hasRunningTasks() override
    {
        // The count is taken after the wait, so changes made to the tasks while the check is held
        // are seen.
        if (holdRunningCheck)
            co_await *holdRunningCheck;
        co_return count(SyncTaskStatus::running) > 0;
    }
    QCoro::Task<QList<SyncTask>> getFailedTasks() override { co_return only(SyncTaskStatus::failed); }
    QCoro::Task<SyncTaskStats> getTaskStats() override
    {
        ++statsCalls;
        co_return SyncTaskStats::fromTasks(tasks);
    }
    QCoro::Task<QList<SyncTask>> getTasks(std::optional<SyncTaskStatus> status) override
    {
        ++getTasksCalls;
        // No status means no filter: the full list is returned.
        co_return status ? only(*status) : tasks;
    }
    QCoro::Task<std::optional<SyncTask>> getTask(QString taskId) override
    {
        for (const auto &t : tasks)
            if (t.taskId == taskId)
                co_return t;
        co_return std::nullopt;
    }
    QCoro::Task<bool> retryTask(QString) override { co_return false; }
    QCoro::Task<void> removeTask(QString taskId) override
    {
        tasks.removeIf([&](const SyncTask &t) { return t.taskId == taskId; });
        co_return;
    }
    QCoro::Task<int> removeFinishedTasks() override
    {
        // Gives the number of tasks removed; failed and running ones stay.
        co_return int(tasks.removeIf([](const SyncTask &t) { return t.status == SyncTaskStatus::completed; }));
    }
    QCoro::Task<void> removeOldFinishedTasks() override { co_return; }
    QCoro::Task<void> syncData(SyncOperation) override
    {
        ++syncCalls;
        co_return;
    }
    QCoro::Task<void> reload() override
    {
        ++reloadCalls;
        co_return;
    }

    // The reference points into the list and is good only until the list next changes. Ids follow
    // the list's size, so the first task is t0 and the third t2; they stay unique as long as
    // nothing is removed between two adds.
    SyncTask &add(SyncTaskStatus status, qint64 updatedMs = 0)
    {
        SyncTask t;
        t.taskId = QStringLiteral("t%1").arg(tasks.size());
        t.status = status;
        t.updatedAt = base::DateTime::fromMs(updatedMs);
        t.createdAt = t.updatedAt;
        tasks.append(t);
        return tasks.last();
    }

private:
    int count(SyncTaskStatus s) const { return int(only(s).size()); }
    QList<SyncTask> only(SyncTaskStatus s) const
    {
        QList<SyncTask> out;
        for (const auto &t : tasks)
            if (t.status == s)
                out << t;
        return out;
    }
};

} // namespace tavrio::test
