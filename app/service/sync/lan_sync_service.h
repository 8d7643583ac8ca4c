#pragma once

#include "app/service/sync/zoltbak_sync_message.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// Hands sync messages straight to the LAN peers of a space. The LAN layer
// installs the sender; until then a hand-over reaches nobody.
class LanSyncService final
{
public:
    using Sender = std::function<QCoro::Task<void>(const QString &spaceId, const ZoltbakSyncMessage &message)>;

    static LanSyncService &instance();
    // Forgets the sender.
    static void resetForTesting();
    void setSender(Sender sender) { _sender = std::move(sender); }
    bool hasSender() const { return bool(_sender); }
    QCoro::Task<void> sendToLan(QString spaceId, ZoltbakSyncMessage message);

private:
    Sender _sender;
};

} // namespace tavrio
