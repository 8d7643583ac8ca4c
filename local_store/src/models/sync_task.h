#pragma once

#include "base/sql/row_map.h"

#include <QStringList>

#include <optional>

namespace local_store {

enum class SyncTaskType { data, file, message };
enum class SyncOperation { upload, download, sync, syncImport, syncTimer, reload, uploadCached };
enum class SyncTaskStatus { pending, running, completed, failed, cancelled };

QString toText(SyncTaskType type);
QString toText(SyncOperation operation);
QString toText(SyncTaskStatus status);
// Case-insensitive; null or an unknown text reads as data, sync and pending.
SyncTaskType syncTaskTypeFrom(const std::optional<QString> &text);
SyncOperation syncOperationFrom(const std::optional<QString> &text);
SyncTaskStatus syncTaskStatusFrom(const std::optional<QString> &text);

// The fields copyWith may replace; one left unset keeps its value.
struct SyncTaskChanges
{
    std::optional<SyncTaskStatus> status = std::nullopt;
    std::optional<qint64> progress = std::nullopt;
    std::optional<QString> errorMessage = std::nullopt;
    std::optional<qint64> retryCount = std::nullopt;
    std::optional<qint64> completedAt = std::nullopt;
};

// One row of sync_task: a task of the sync queue that survives a restart.
struct SyncTask
{
    std::optional<qint64> id;
    QString taskId;
    SyncTaskType type = SyncTaskType::data;
    std::optional<QString> dataType;
    SyncOperation operation = SyncOperation::sync;
    QString targetUuids = QStringLiteral("[]");
    SyncTaskStatus status = SyncTaskStatus::pending;
    qint64 progress = 0;
    std::optional<QString> errorMessage;
    qint64 retryCount = 0;
    qint64 maxRetryCount = 3;
    std::optional<qint64> deletable;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<qint64> completedAt;

    static SyncTask fromMap(const base::RowMap &row);
    base::RowMap toMap() const;

    using Changes = SyncTaskChanges;
    // A field given replaces its own; none leaves it, so errorMessage and
    // completedAt cannot be cleared this way.
    SyncTask copyWith(qint64 updatedAt, const Changes &changes = {}) const;

    QStringList targetUuidList() const;
    bool isFinished() const;
};

} // namespace local_store
