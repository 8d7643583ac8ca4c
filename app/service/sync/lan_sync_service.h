#pragma once

#include "app/service/sync/zoltbak_sync_message.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

namespace agent {
class LanClientServiceImpl;
struct LanMessage;
} // namespace agent

namespace tavrio {

class ZoltbakMessageReceiver;

// Carries sync messages between the devices of a LAN group: the backup bridge
// hands each data update here, it goes out on the space's LAN link, and the
// updates other devices send are applied through the space's receiver.
class LanSyncService final
{
public:
    using Sender = std::function<QCoro::Task<void>(const QString &spaceId, const ZoltbakSyncMessage &message)>;

    static LanSyncService &instance();
    // Forgets the sender and every subscription.
    static void resetForTesting();
    // Replaces the LAN road (tests record the hand-overs with it).
    void setSender(Sender sender) { _sender = std::move(sender); }
    // Whether a hand-over can reach anybody: a sender, or a subscribed space.
    bool hasSender() const { return bool(_sender) || !_clients.isEmpty(); }
    // Never fails; sends nothing while the space's link is down.
    QCoro::Task<void> sendToLan(QString spaceId, ZoltbakSyncMessage message);

    // Listens for the space's sync messages on its device's LAN link from
    // now on; a second call changes nothing.
    void subscribe(const QString &spaceId);
    void subscribe(const QString &spaceId, agent::LanClientServiceImpl &link);
    bool isSubscribed(const QString &spaceId) const { return _spaces.contains(spaceId); }

    QCoro::Task<void> handleLanMessage(QString spaceId, agent::LanMessage message);

private:
    QCoro::Task<void> _sendOverLan(QString spaceId, ZoltbakSyncMessage message);

    Sender _sender;
    QSet<QString> _spaces;
    QHash<QString, QPointer<agent::LanClientServiceImpl>> _clients;
    std::map<QString, QMetaObject::Connection> _subscriptions;
    std::map<QString, std::shared_ptr<ZoltbakMessageReceiver>> _receivers;
    std::unique_ptr<QObject> _context = std::make_unique<QObject>();
};

} // namespace tavrio
