#pragma once

#include "app/service/sync/sync_task.h"

#include <QList>

#include <array>

namespace tavrio {

// `started` and `syncing` come first; the queue emits neither, the status bar
// shows both as a running synchronisation.
enum class SyncEventType { started, syncing, taskChanged, completed, failed, cancelled };

QString syncEventTypeName(SyncEventType type);

struct SyncStateEvent
{
    SyncStateEvent(SyncEventType type, int totalTasks = 0, int completedTasks = 0, int failedTasks = 0,
                   std::optional<SyncTask> task = std::nullopt, std::optional<SyncTaskType> currentType = std::nullopt,
                   std::optional<base::Json> extra = std::nullopt);

    SyncEventType type;
    std::optional<SyncTask> task;
    int totalTasks;
    int completedTasks;
    int failedTasks;
    std::optional<SyncTaskType> currentType;
    base::DateTime timestamp;
    std::optional<base::Json> extra;

    base::Json toJson() const;
    QString toString() const;
};

struct SyncTaskStats
{
    int total = 0;
    int pending = 0;
    int running = 0;
    int completed = 0;
    int failed = 0;
    int cancelled = 0;
    // Empty when the figures come from the database's per-status counts.
    QList<std::pair<SyncTaskType, int>> byType;
    QList<std::pair<SyncOperation, int>> byOperation;

    static SyncTaskStats fromTasks(const QList<SyncTask> &tasks);
    base::Json toJson() const;
    QString toString() const;
};

enum class RefreshType { full, incremental };

} // namespace tavrio
