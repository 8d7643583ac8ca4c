#pragma once

#include "agent/src/persistence/entities/scheduled_task_entity.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace agent {

// What a run of a task came to: success, or a failure with the reason the
// person reads on the task. A plain false is a failure whose reason is not told.
struct TaskRunResult
{
    TaskRunResult(bool ok = true) : succeeded(ok) {}
    static TaskRunResult failed(QString reason);

    bool succeeded;
    std::optional<QString> error;
};

// The in-memory timer of one device's scheduled tasks. It stores nothing:
// every changed task goes to onTaskUpdated, which saves and announces it.
class TaskScheduler final : public QObject
{
    Q_OBJECT

public:
    using Executor = std::function<QCoro::Task<TaskRunResult>(AiScheduledTaskEntity)>;
    using UpdateHandler = std::function<void(const AiScheduledTaskEntity &)>;

    static constexpr qint64 kRunTimeoutMs = 10 * 60 * 1000;

    // A non-positive interval starts no timer; the owner then drives _tick itself.
    explicit TaskScheduler(std::chrono::milliseconds tickInterval = std::chrono::seconds(1), QObject *parent = nullptr);

    Executor onExecute;
    UpdateHandler onTaskUpdated;

    void start(const QList<AiScheduledTaskEntity> &tasks);
    // Watches nothing more and reports nothing of a run under way: its
    // device's store is going (the space is deleted).
    void stop();
    void addTask(const AiScheduledTaskEntity &task);
    void removeTask(const QString &uuid);

    bool isRunning() const { return _running; }
    QList<AiScheduledTaskEntity> tasks() const;
    bool isExecuting(const QString &uuid) const { return _executing.contains(uuid); }

    // One look at every watched task; the timer calls it once a second.
    void _tick();

private:
    QCoro::Task<void> _executeTask(AiScheduledTaskEntity task);
    AiScheduledTaskEntity _ensureNextExecutionAt(const AiScheduledTaskEntity &task) const;
    AiScheduledTaskEntity _autoDisable(AiScheduledTaskEntity task, int failures);
    void _replaceIfWatched(const AiScheduledTaskEntity &task);
    void _report(const AiScheduledTaskEntity &task) const;

    std::chrono::milliseconds _tickInterval;
    QTimer _timer;
    bool _running = false;
    bool _stopped = false;
    // Insertion order is kept by _order; _tasks holds the current copies.
    QList<QString> _order;
    QHash<QString, AiScheduledTaskEntity> _tasks;
    QSet<QString> _executing;
    QHash<QString, qint64> _executionStartedAt;
    Logger _log{QStringLiteral("TaskScheduler")};
};

} // namespace agent
