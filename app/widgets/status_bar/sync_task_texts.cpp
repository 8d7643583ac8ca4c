/*
 * Builds the Chinese texts of a task row from the task's operation, type, status and times. Titles
 * join a verb with the kind of thing synchronised, and the time line joins an end or update age
 * with the creation time. The functions keep no state, and those that depend on the current time
 * take it as an argument.
 */
#include "app/widgets/status_bar/sync_task_texts.h"

#include "app/utils/byte_size_format.h"
#include "app/utils/relative_time_format.h"

namespace tavrio {

namespace {

// Only a data task uses its dataType label here; a data task without one falls back to the general
// word.
QString kindOf(const SyncTask &task)
{
    switch (task.type) {
    case SyncTaskType::message: return QStringLiteral("消息");
    case SyncTaskType::file: return QStringLiteral("文件");
    case SyncTaskType::data: break;
    }
    return task.dataType ? dataTypeLabel(*task.dataType) : QStringLiteral("数据");
}

// Converts epoch milliseconds to a QDateTime in local time, to match the local "now" of the
// callers.
QDateTime local(const base::DateTime &time)
{
    return QDateTime::fromMSecsSinceEpoch(time.ms());
}

} // namespace

QString syncTaskTitle(const SyncTask &task)
{
    switch (task.operation) {
    case SyncOperation::upload: return QStringLiteral("上传") + kindOf(task);
    case SyncOperation::download: return QStringLiteral("下载") + kindOf(task);
    case SyncOperation::sync: return QStringLiteral("同步") + kindOf(task);
    case SyncOperation::syncImport: return QStringLiteral("同步导入的") + kindOf(task);
    // From here on the title is fixed and the task's type plays no part.
    case SyncOperation::syncTimer: return QStringLiteral("定时同步数据");
    case SyncOperation::reload: return QStringLiteral("重新加载数据");
    case SyncOperation::uploadCached: return QStringLiteral("上传缓存数据");
    }
    return {};
}

QString syncOperationDeleteName(SyncOperation operation)
{
    switch (operation) {
    case SyncOperation::upload: return QStringLiteral("上传");
    case SyncOperation::download: return QStringLiteral("下载");
    case SyncOperation::sync: return QStringLiteral("同步");
    case SyncOperation::syncImport: return QStringLiteral("导入");
    case SyncOperation::syncTimer: return QStringLiteral("定时同步");
    case SyncOperation::reload: return QStringLiteral("重载");
    case SyncOperation::uploadCached: return QStringLiteral("上传缓存");
    }
    return {};
}

// Unlike the title, this appends the dataType label for any task type that has one, so a file task
// reads "文件 · " and the label.
QString syncTaskTypeLabel(const SyncTask &task)
{
    QString label;
    switch (task.type) {
    case SyncTaskType::data: label = QStringLiteral("数据"); break;
    case SyncTaskType::file: label = QStringLiteral("文件"); break;
    case SyncTaskType::message: label = QStringLiteral("消息"); break;
    }
    if (task.dataType)
        label += QStringLiteral(" · ") + dataTypeLabel(*task.dataType);
    return label;
}

QString syncAgeText(const QDateTime &then, const QDateTime &now)
{
    // The difference is positive for a past time: three minutes ago gives 180000 ms.
    return formatAgo(then.msecsTo(now), AgoStyle::SecondsToMonths);
}

QString syncCreationText(const QDateTime &created, const QDateTime &now)
{
    return formatDayTime(created, now);
}

QString syncTaskTimeLine(const SyncTask &task, const QDateTime &now)
{
    // A failed or cancelled task has an end time too; it did not complete.
    QString ended = QStringLiteral("完成于 ");
    if (task.status == SyncTaskStatus::failed)
        ended = QStringLiteral("失败于 ");
    else if (task.status == SyncTaskStatus::cancelled)
        ended = QStringLiteral("取消于 ");
    // The status wording is used only when an end time exists. A failed task without completedAt
    // therefore reads "更新于", with the age of its last update.
    const QString age = task.completedAt ? ended + syncAgeText(local(*task.completedAt), now)
                                         : QStringLiteral("更新于 ") + syncAgeText(local(task.updatedAt), now);
    return age + QStringLiteral(" · 创建于 ") + syncCreationText(local(task.createdAt), now);
}

QString formatSyncFileSize(std::optional<qint64> bytes)
{
    // Only an absent size is unknown; 0 bytes is formatted as a size.
    return bytes ? formatByteSize(*bytes) : QStringLiteral("未知");
}

// The numbers match the order of SyncTaskFilter: 1 pending, 2 running, 3 failed. 0, which is
// "all", and other values get the general text.
QString emptySyncListText(int filter)
{
    switch (filter) {
    case 1: return QStringLiteral("暂无等待中的任务");
    case 2: return QStringLiteral("暂无执行中的任务");
    case 3: return QStringLiteral("没有失败的任务");
    default: return QStringLiteral("暂无同步任务");
    }
}

} // namespace tavrio
