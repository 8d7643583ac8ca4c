#include "app/service/sync/zolt_sync_utils.h"

#include "app/service/sync/sync_service_impl.h"
#include "app/utils/space_util.h"
#include "base/console.h"

namespace tavrio {

namespace {

QCoro::Task<void> queueOnCurrent(SyncOperation operation, const char *noSpaceMessage)
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (spaceId.isEmpty()) {
        base::printLine(QString::fromUtf8(noSpaceMessage));
        co_return;
    }
    co_await SyncServiceImpl::getInstance(spaceId).syncData(operation);
}

} // namespace

QCoro::Task<void> ZoltSyncUtils::syncFull()
{
    return queueOnCurrent(SyncOperation::sync, "spaceId 为空，无法同步数据");
}

QCoro::Task<void> ZoltSyncUtils::syncTaskList()
{
    return queueOnCurrent(SyncOperation::sync, "spaceId 为空，无法同步 task 数据");
}

QCoro::Task<void> ZoltSyncUtils::syncDocList()
{
    return queueOnCurrent(SyncOperation::sync, "spaceId 为空，无法同步 doc 数据");
}

QCoro::Task<void> ZoltSyncUtils::syncNoteList()
{
    return queueOnCurrent(SyncOperation::sync, "spaceId 为空，无法同步 note 数据");
}

QCoro::Task<void> ZoltSyncUtils::uploadImportData()
{
    return queueOnCurrent(SyncOperation::syncImport, "spaceId 为空，无法同步数据");
}

} // namespace tavrio
