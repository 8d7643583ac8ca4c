#pragma once

#include "app/service/sync/sync_task.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// The texts of one row of the sync-task popup.
QString syncTaskTitle(const SyncTask &task);
QString syncOperationDeleteName(SyncOperation operation);
QString syncTaskTypeLabel(const SyncTask &task);
// "完成于 3 分钟前 · 创建于 今天 09:15" (失败于 or 取消于 for a task that ended so),
// against a local "now".
QString syncTaskTimeLine(const SyncTask &task, const QDateTime &now);
QString syncAgeText(const QDateTime &then, const QDateTime &now);
QString syncCreationText(const QDateTime &created, const QDateTime &now);
QString formatSyncFileSize(std::optional<qint64> bytes);
QString emptySyncListText(int filter);

} // namespace tavrio
