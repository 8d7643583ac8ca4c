#include "app/service/sync/lan_sync_service.h"

namespace tavrio {

LanSyncService &LanSyncService::instance()
{
    static LanSyncService service;
    return service;
}

QCoro::Task<void> LanSyncService::sendToLan(QString spaceId, ZoltbakSyncMessage message)
{
    if (_sender)
        co_await _sender(spaceId, message);
}

} // namespace tavrio
