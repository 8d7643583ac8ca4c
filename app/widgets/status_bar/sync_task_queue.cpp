/*
 * Keeps the one process-wide provider and asks it for a space's queue; before setProvider() the
 * answer is null.
 */
#include "app/widgets/status_bar/sync_task_queue.h"

#include "app/service/space/space_config_service_impl.h"

namespace tavrio {

namespace {
SyncTaskQueue::Provider &provider()
{
    static SyncTaskQueue::Provider instance;
    return instance;
}
} // namespace

void SyncTaskQueue::setProvider(Provider p)
{
    provider() = std::move(p);
}

SyncTaskQueue *SyncTaskQueue::forSpace(const QString &spaceId)
{
    return provider() ? provider()(spaceId) : nullptr;
}

SyncTaskQueue *SyncTaskQueue::forCurrentSpace()
{
    // Without a current space the provider receives an empty id.
    return forSpace(SpaceConfigService::instance().getCurrentSpaceId().value_or(QString()));
}

} // namespace tavrio
