/*
 * Builds the event that reports what a sync queue is doing, and the tallies over a list of tasks,
 * and turns both into JSON or one line of text. An event takes its time at construction, so it
 * should be built when the change happens and not kept for later. The tallies come from a single
 * pass over the tasks. Enumerator values serve as array indexes here, so the order of the enums is
 * part of how this works.
 */
#include "app/service/sync/sync_state_event.h"

namespace tavrio {

QString syncEventTypeName(SyncEventType type)
{
    // Indexed by the enumerator's value, so the names must stand in the order of SyncEventType:
    // `taskChanged` is 2 and picks the third entry.
    static const char *const names[] = {"started", "syncing", "taskChanged", "completed", "failed", "cancelled"};
    return QString::fromLatin1(names[int(type)]);
}

// The total comes before the completed count, and both are plain ints, so swapped arguments
// compile without complaint.
SyncStateEvent::SyncStateEvent(SyncEventType type, int totalTasks, int completedTasks, int failedTasks,
                               std::optional<SyncTask> task, std::optional<SyncTaskType> currentType,
                               std::optional<base::Json> extra)
    : type(type), task(std::move(task)), totalTasks(totalTasks), completedTasks(completedTasks),
      failedTasks(failedTasks), currentType(currentType), timestamp(base::DateTime::now()), extra(std::move(extra))
{
}

// Each key is present in the result; an optional that holds nothing is written as null, not left
// out.
base::Json SyncStateEvent::toJson() const
{
    base::Json json = base::Json::object();
    json["type"] = base::toStd(syncEventTypeName(type));
    json["task"] = task ? task->toJson() : base::Json(nullptr);
    json["totalTasks"] = totalTasks;
    json["completedTasks"] = completedTasks;
    json["failedTasks"] = failedTasks;
    json["currentType"] = currentType ? base::Json(base::toStd(syncTaskTypeName(*currentType))) : base::Json(nullptr);
    json["timestamp"] = base::toStd(timestamp.toLocal().toIso8601());
    json["extra"] = extra ? *extra : base::Json(nullptr);
    return json;
}

// With 3 of 5 tasks completed and 1 failed, the text reads "progress: 3/5, failed: 1".
QString SyncStateEvent::toString() const
{
    return QStringLiteral("SyncStateEvent(type: SyncEventType.") + syncEventTypeName(type)
        + QStringLiteral(", progress: ") + QString::number(completedTasks) + u'/' + QString::number(totalTasks)
        + QStringLiteral(", failed: ") + QString::number(failedTasks) + u')';
}

SyncTaskStats SyncTaskStats::fromTasks(const QList<SyncTask> &tasks)
{
    SyncTaskStats stats;
    std::array<int, kSyncTaskTypeCount> types{};
    std::array<int, kSyncOperationCount> operations{};
    for (const SyncTask &task : tasks) {
        // Counts under the enumerator's value, which therefore has to stay below the size of the
        // array.
        ++types[std::size_t(task.type)];
        ++operations[std::size_t(task.operation)];
        switch (task.status) {
        case SyncTaskStatus::pending: ++stats.pending; break;
        case SyncTaskStatus::running: ++stats.running; break;
        case SyncTaskStatus::completed: ++stats.completed; break;
        case SyncTaskStatus::failed: ++stats.failed; break;
        case SyncTaskStatus::cancelled: ++stats.cancelled; break;
        }
    }
    stats.total = int(tasks.size());
    // Types without a task are listed with 0, in enumerator order, so the list has the same length
    // for whatever tasks came in.
    for (int i = 0; i < kSyncTaskTypeCount; ++i)
        stats.byType.append({SyncTaskType(i), types[std::size_t(i)]});
    for (int i = 0; i < kSyncOperationCount; ++i)
        stats.byOperation.append({SyncOperation(i), operations[std::size_t(i)]});
    return stats;
}

base::Json SyncTaskStats::toJson() const
{
    base::Json json = base::Json::object();
    json["total"] = total;
    json["pending"] = pending;
    json["running"] = running;
    json["completed"] = completed;
    json["failed"] = failed;
    json["cancelled"] = cancelled;
    // Starts as an empty object, so statistics without a breakdown by type give {} here, not null.
    base::Json types = base::Json::object();
    for (const auto &[type, count] : byType)
        types[base::toStd(syncTaskTypeName(type))] = count;
    json["byType"] = types;
    base::Json operations = base::Json::object();
    for (const auto &[operation, count] : byOperation)
        operations[base::toStd(syncOperationName(operation))] = count;
    json["byOperation"] = operations;
    return json;
}

QString SyncTaskStats::toString() const
{
    return QStringLiteral("SyncTaskStats(total: ") + QString::number(total) + QStringLiteral(", pending: ")
        + QString::number(pending) + QStringLiteral(", running: ") + QString::number(running)
        + QStringLiteral(", completed: ") + QString::number(completed) + QStringLiteral(", failed: ")
        + QString::number(failed) + QStringLiteral(", cancelled: ") + QString::number(cancelled) + u')';
}

} // namespace tavrio
