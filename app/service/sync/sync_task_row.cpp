/*
 * Copies a task field by field to its database row and back. Type, operation and status cross as
 * numbers, so the enums on both sides must keep the same order; the data kind crosses as a name
 * and times as epoch milliseconds. Optional fields are set only when present, so an unset one
 * stays unset.
 */
#include "app/service/sync/sync_task_row.h"

namespace tavrio {

QString encodeTargetUuids(const QStringList &ids)
{
    if (ids.isEmpty())
        return QStringLiteral("[]");
    QStringList quoted;
    quoted.reserve(ids.size());
    // Ids go in without escaping, so the format relies on them holding no double quotes. Ids a and
    // b become "a","b".
    for (const QString &id : ids)
        quoted << (u'"' + id + u'"');
    return quoted.join(u',');
}

local_store::SyncTask toSyncTaskRow(const SyncTask &task)
{
    local_store::SyncTask row;
    row.taskId = task.taskId;
    row.type = local_store::SyncTaskType(int(task.type));
    if (task.dataType)
        row.dataType = dataTypeName(*task.dataType);
    row.operation = local_store::SyncOperation(int(task.operation));
    row.targetUuids = encodeTargetUuids(task.targetUuids);
    row.status = local_store::SyncTaskStatus(int(task.status));
    row.progress = task.progress;
    row.errorMessage = task.errorMessage;
    row.retryCount = task.retryCount;
    row.maxRetryCount = task.maxRetryCount;
    row.deletable = task.deletable ? 1 : 0;
    row.createdAt = task.createdAt.ms();
    row.updatedAt = task.updatedAt.ms();
    if (task.completedAt)
        row.completedAt = task.completedAt->ms();
    return row;
}

SyncTask fromSyncTaskRow(const local_store::SyncTask &row)
{
    SyncTask task;
    task.taskId = row.taskId;
    task.type = SyncTaskType(int(row.type));
    // An unknown name becomes `other`, not unset, so a data upload read back with it still counts
    // as a failed send record.
    if (row.dataType)
        task.dataType = dataTypeFromName(*row.dataType);
    task.operation = SyncOperation(int(row.operation));
    task.targetUuids = row.targetUuidList();
    task.status = SyncTaskStatus(int(row.status));
    task.progress = int(row.progress);
    task.errorMessage = row.errorMessage;
    task.retryCount = int(row.retryCount);
    task.maxRetryCount = int(row.maxRetryCount);
    // A row without the flag reads as deletable.
    task.deletable = row.deletable.value_or(1) != 0;
    task.createdAt = base::DateTime::fromMs(row.createdAt);
    task.updatedAt = base::DateTime::fromMs(row.updatedAt);
    if (row.completedAt)
        task.completedAt = base::DateTime::fromMs(*row.completedAt);
    return task;
}

} // namespace tavrio
