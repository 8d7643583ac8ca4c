/*
 * Maps each filter to two Chinese texts, the chip label and the hint for an empty list. Neither
 * switch has a default, so a compiler with switch warnings on can point out a filter that was
 * added without a text.
 */
#include "app/view/mobile/sync/mobile_sync_task_filter.h"

namespace tavrio {

QString mobileSyncFilterLabel(MobileSyncTaskFilter filter)
{
    switch (filter) {
    case MobileSyncTaskFilter::all: return QStringLiteral("全部");
    case MobileSyncTaskFilter::pending: return QStringLiteral("等待中");
    case MobileSyncTaskFilter::running: return QStringLiteral("执行中");
    case MobileSyncTaskFilter::failed: return QStringLiteral("失败");
    case MobileSyncTaskFilter::completed: return QStringLiteral("已完成");
    }
    // Reached by a value outside the cases, which yields a null string.
    return {};
}

QString mobileSyncEmptyText(MobileSyncTaskFilter filter)
{
    switch (filter) {
    case MobileSyncTaskFilter::all: return QStringLiteral("暂无同步任务");
    case MobileSyncTaskFilter::pending: return QStringLiteral("暂无等待中的任务");
    case MobileSyncTaskFilter::running: return QStringLiteral("暂无执行中的任务");
    case MobileSyncTaskFilter::failed: return QStringLiteral("没有失败的任务");
    case MobileSyncTaskFilter::completed: return QStringLiteral("暂无已完成的任务");
    }
    return {};
}

} // namespace tavrio
