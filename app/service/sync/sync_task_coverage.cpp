/*
 * Decides whether a completed task makes up for an earlier failed one. Data tasks are reduced to
 * sets of steps, and the completed task's set must include the failed one's. File tasks are
 * compared by operation and target ids, where an upload without ids stands for every file.
 */
#include "app/service/sync/sync_task_coverage.h"

#include <QSet>

namespace tavrio {

namespace {

// The steps a data task takes; a task's work is done when another did them all.
enum Step : unsigned {
    // Each step is a bit of its own, so a task's steps combine with | and a subset test is a
    // single mask.
    uploadEnded = 1,
    // The current hour's block too, where an upload of ended hours leaves it.
    uploadCurrent = 2,
    download = 4,
    reload = 8,
    uploadCached = 16,
};

unsigned dataSteps(const SyncTask &task, bool sentCurrentHour)
{
    // Has to come before the switch: such a record is also an upload, and would there lose the
    // current hour, where its unsent rows may lie.
    if (isFailedSendRecord(task))
        return uploadEnded | uploadCurrent;
    const unsigned current = sentCurrentHour ? unsigned(uploadCurrent) : 0u;
    switch (task.operation) {
    case SyncOperation::upload: return uploadEnded | current;
    case SyncOperation::download: return download;
    case SyncOperation::sync: return uploadEnded | current | download;
    case SyncOperation::syncImport:
    case SyncOperation::syncTimer: return uploadEnded | uploadCurrent | download;
    case SyncOperation::reload: return download | reload;
    case SyncOperation::uploadCached: return uploadCached | uploadEnded | uploadCurrent;
    }
    return 0;
}

// A file upload of no file in particular sends every file the storage lacks.
bool uploadsEveryFile(const SyncTask &task)
{
    return task.type == SyncTaskType::file && task.targetUuids.isEmpty()
           && (task.operation == SyncOperation::upload || task.operation == SyncOperation::sync
               || task.operation == SyncOperation::syncImport || task.operation == SyncOperation::syncTimer);
}

// Order and duplicates don't matter, and an empty `wanted` is held by any list.
bool holdsAll(const QStringList &done, const QStringList &wanted)
{
    const QSet<QString> held(done.begin(), done.end());
    for (const QString &id : wanted) {
        if (!held.contains(id))
            return false;
    }
    return true;
}

} // namespace

bool isFailedSendRecord(const SyncTask &task)
{
    return task.type == SyncTaskType::data && task.operation == SyncOperation::upload && task.dataType.has_value();
}

bool coversWorkOf(const SyncTask &done, const SyncTask &failed, bool sentCurrentHour)
{
    if (done.type != failed.type)
        return false;
    switch (failed.type) {
    case SyncTaskType::message: return false;
    case SyncTaskType::data: {
        // A failed sync wants uploadEnded | download = 5. A completed upload of ended hours has
        // only 1 and does not cover it; a completed syncTimer has 7 and does. The zero check keeps
        // an empty set from being covered by everything.
        const unsigned wanted = dataSteps(failed, false);
        return wanted != 0 && (dataSteps(done, sentCurrentHour) & wanted) == wanted;
    }
    case SyncTaskType::file:
        if (failed.operation == SyncOperation::download)
            return done.operation == SyncOperation::download && holdsAll(done.targetUuids, failed.targetUuids);
        if (failed.operation == SyncOperation::reload || failed.operation == SyncOperation::uploadCached)
            return false;
        if (uploadsEveryFile(done))
            return true;
        // A failed upload of every file must be ruled out first, because its empty id list would
        // pass holdsAll against any upload.
        return !uploadsEveryFile(failed) && done.operation == SyncOperation::upload
               && holdsAll(done.targetUuids, failed.targetUuids);
    }
    return false;
}

} // namespace tavrio
