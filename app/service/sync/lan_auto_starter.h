#pragma once

#include "app/service/sync/lan_config_service.h"
#include "app/service/sync/lan_device_client.h"

#include "agent/src/agent/notification/agent_notification_hub.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tavrio {

// Starts the LAN host when it is enabled and brings up the current space's
// device client at start-up and on every space switch: initialised always
// (the AI employees need it), connected when the space's LAN settings say so.
class LanAutoStarter final
{
public:
    // The space's device client; the space id is its device id.
    using ClientSource = std::function<LanDeviceClient &(const QString &spaceId)>;
    // Starts the process-wide LAN host on the port with the storage folder.
    using HostStarter = std::function<QCoro::Task<void>(int port, std::optional<QString> storageDir)>;

    static LanAutoStarter &instance();
    static void resetForTesting();

    void setClientSource(ClientSource source) { _clients = std::move(source); }
    // Replaces the real host start (tests).
    void setHostStarter(HostStarter starter) { _hostStarter = std::move(starter); }

    // Once per run; never fails. A saved link whose host cannot be reached
    // yet is tried again every few seconds, as a link that fell is.
    QCoro::Task<void> autoStartIfNeeded();
    // Never fails.
    QCoro::Task<void> switchSpace(QString spaceId);

    // The local model-configuration provider of a space.
    static QCoro::Task<QList<base::Json>> localModelConfigs(QString spaceId);

private:
    QCoro::Task<void> _startHost();
    QCoro::Task<void> _startClient(std::optional<QString> spaceId);
    void _watchHub(const QString &spaceId, LanDeviceClient &client);
    void _retryLater(const QString &spaceId);

    LanConfigService _config;
    bool _started = false;
    ClientSource _clients;
    HostStarter _hostStarter;
    QHash<QString, QList<agent::AgentNotificationSubscription>> _hubSubscriptions;
    QObject _retryScope;
    QHash<QString, QPointer<QTimer>> _retries;
    // Spaces whose connect failed, so a retry that fails again prints nothing more.
    QSet<QString> _failing;
};

} // namespace tavrio
