/*
 * Defines the sync queue's task as a plain value, with the enums that classify it and their name
 * conversions. The enumerators' order matters as much as their spelling: the name tables are
 * indexed by it, and task rows carry type, operation and status as numbers, but the data kind as a
 * name.
 */
#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QStringList>

#include <optional>

namespace tavrio {

enum class SyncTaskType { data, file, message };
enum class SyncOperation { upload, download, sync, syncImport, syncTimer, reload, uploadCached };
enum class SyncTaskStatus { pending, running, completed, failed, cancelled };

// The kind of content a sync task concerns, with the label the sync popup shows.
enum class DataType {
    file, link, linkSet, docRepository, docGroup, docNode, docNodeContent, task, note, tag,
    attachment, comment, user, space, other,
};

QString syncTaskTypeName(SyncTaskType value);
QString syncOperationName(SyncOperation value);
QString syncTaskStatusName(SyncTaskStatus value);
QString dataTypeName(DataType value);
QString dataTypeLabel(DataType value);
std::optional<SyncTaskType> syncTaskTypeFromName(const QString &name);
std::optional<SyncOperation> syncOperationFromName(const QString &name);
std::optional<SyncTaskStatus> syncTaskStatusFromName(const QString &name);
// A stored name that matches no value reads as `other`.
DataType dataTypeFromName(const QString &name);

// These counts size the name tables, so a new enumerator needs its count raised and a name added
// at the same position.
constexpr int kSyncTaskTypeCount = 3;
constexpr int kSyncOperationCount = 7;
constexpr int kSyncTaskStatusCount = 5;

// One unit of the sync queue's work.
struct SyncTask
{
    QString taskId;
    SyncTaskType type = SyncTaskType::data;
    // On a data upload, having a value here is what marks the task as a failed send record.
    std::optional<DataType> dataType;
    SyncOperation operation = SyncOperation::sync;
    QStringList targetUuids;
    SyncTaskStatus status = SyncTaskStatus::pending;
    int progress = 0;
    std::optional<QString> errorMessage;
    int retryCount = 0;
    int maxRetryCount = 0;
    bool deletable = true;
    // The clock is read once for each default, so updatedAt can be slightly later than createdAt
    // on a new task.
    base::DateTime createdAt = base::DateTime::now();
    base::DateTime updatedAt = base::DateTime::now();
    std::optional<base::DateTime> completedAt;

    // Goes by the status alone; completedAt is not consulted.
    bool isFinished() const
    {
        return status == SyncTaskStatus::completed || status == SyncTaskStatus::failed
            || status == SyncTaskStatus::cancelled;
    }
    base::Json toJson() const;
    QString toString() const;
};

} // namespace tavrio
