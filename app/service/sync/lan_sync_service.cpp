#include "app/service/sync/lan_sync_service.h"

#include "base/reset_registry.h"

namespace tavrio {

LanSyncService &LanSyncService::instance()
{
    static LanSyncService service;
    [[maybe_unused]] static const bool registered = base::registerReset(&LanSyncService::resetForTesting);
    return service;
}

void LanSyncService::resetForTesting()
{
    instance().setSender({});
}

QCoro::Task<void> LanSyncService::sendToLan(QString spaceId, ZoltbakSyncMessage message)
{
    if (_sender)
        co_await _sender(spaceId, message);
}

} // namespace tavrio
