#include "app/service/sync/lan_auto_starter.h"
#include "base/app_context.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/service/sync/sound_service.h"

#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_pairing_refused.h"
#include "agent/src/lan/lan_security.h"

#include "base/app_paths.h"
#include "base/console.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <QDir>

namespace tavrio {

namespace {

// As long as a link that fell waits before it tries again.
constexpr int kRetryMs = 5'000;

QString what(const std::exception &e)
{
    return base::errorMessage(e);
}

void print(const QString &line)
{
    base::printLine(QStringLiteral("[LanAutoStarter] ") + line);
}

// The host of this process, with the space group's pairing secret kept next to its identity.
QCoro::Task<void> startProcessHost(int port, std::optional<QString> storageDir)
{
    const auto host = [&]() -> agent::LanHostServiceImpl & { return agent::LanHostServiceImpl::instance(); };
    if (host().isRunning())
        co_return;
    agent::LanHostSettings settings;
    settings.port = quint16(port);
    const QString lanDir = base::dataRoot() + QStringLiteral("/lan");
    QDir().mkpath(lanDir);
    settings.pairingSecret = agent::lan_security::loadOrCreatePairingSecret(lanDir + QStringLiteral("/pairing.secret"));
    co_await host().start(std::move(settings), std::move(storageDir));
    print(QStringLiteral("Host started: ") + host().hostIp().value_or(QString()) + u':' + QString::number(port));
}

} // namespace

LanAutoStarter &LanAutoStarter::instance()
{
    base::AppContext::checkLookup("LanAutoStarter");
    static LanAutoStarter starter;
    [[maybe_unused]] static const bool registered = base::registerReset(&LanAutoStarter::resetForTesting);
    return starter;
}

void LanAutoStarter::resetForTesting()
{
    LanAutoStarter &starter = instance();
    starter._started = false;
    starter._clients = {};
    starter._hostStarter = {};
    for (auto &subscriptions : starter._hubSubscriptions)
        for (auto &subscription : subscriptions)
            subscription.cancel();
    starter._hubSubscriptions.clear();
    qDeleteAll(starter._retryScope.children());
    starter._retries.clear();
    starter._failing.clear();
}

QCoro::Task<void> LanAutoStarter::autoStartIfNeeded()
{
    if (_started)
        co_return;
    _started = true;
    co_await _startHost();
    co_await _startClient(std::nullopt);
}

QCoro::Task<void> LanAutoStarter::switchSpace(QString spaceId)
{
    co_await _startClient(std::move(spaceId));
}

QCoro::Task<void> LanAutoStarter::_startHost()
{
    try {
        const auto host = _config.loadHostConfig();
        if (!host || !host->enabled)
            co_return;
        if (_hostStarter)
            co_await _hostStarter(host->port, host->storageDir);
        else
            co_await startProcessHost(host->port, host->storageDir);
    } catch (const std::exception &e) {
        print(QStringLiteral("Host start failed: ") + what(e));
    }
}

QCoro::Task<void> LanAutoStarter::_startClient(std::optional<QString> requested)
{
    QString spaceId = requested.value_or(SpaceConfigService::instance().getCurrentSpaceId().value_or(QString()));
    try {
        if (spaceId.isEmpty())
            throw base::Error(QStringLiteral("没有当前空间"));
        if (!_clients)
            throw base::Error(QStringLiteral("设备客户端未就绪"));
        const auto settings = _config.loadClientConfig(spaceId);
        LanDeviceClient &client = _clients(spaceId);
        if (!client.isInitialized()) {
            const auto space = co_await SpaceConfigService::instance().queryConfig(spaceId);
            LanDeviceClientConfig config;
            config.storagePath = space ? space->storagePath.value_or(QString()) : QString();
            config.host = settings ? settings->hostIp : QString();
            config.port = settings ? settings->port : LanConfigService::kDefaultPort;
            config.topic = settings ? settings->topic : std::nullopt;
            co_await client.initialize(config);
            print(QStringLiteral("DeviceClient initialized for spaceId=") + spaceId);
            client.setModelConfigProvider([spaceId]() { return localModelConfigs(spaceId); });
            print(QStringLiteral("ModelConfig callback registered for spaceId=") + spaceId);
            try {
                co_await client.restoreUnreadStatus();
                print(QStringLiteral("Unread status restored for spaceId=") + spaceId);
            } catch (const std::exception &e) {
                print(QStringLiteral("Restore unread status failed: ") + what(e));
            }
            [](LanDeviceClient &c) -> QCoro::Task<void> {
                try {
                    co_await c.restorePendingRequests();
                } catch (const std::exception &e) {
                    print(QStringLiteral("Restore pending requests failed: ") + what(e));
                }
            }(client);
            print(QStringLiteral("Pending requests restored for spaceId=") + spaceId);
            _watchHub(spaceId, client);
        }
        if (!settings || !settings->enabled || settings->hostIp.isEmpty())
            co_return;
        if (client.isConnected()) {
            print(QStringLiteral("DeviceClient already connected for spaceId=") + spaceId);
            co_return;
        }
        const LanDeviceClientConfig current = client.config();
        if (current.host != settings->hostIp || current.port != settings->port || current.topic != settings->topic) {
            print(QStringLiteral("Config changed, reconnecting: ") + settings->hostIp + u':'
                  + QString::number(settings->port));
            client.updateConfig(settings->hostIp, settings->port, settings->topic);
        }
        try {
            co_await client.connect();
        } catch (const agent::LanPairingRefused &) {
            throw;
        } catch (const std::exception &e) {
            // The host may start after this device: the saved link comes up once it does.
            if (!_failing.contains(spaceId))
                print(QStringLiteral("DeviceClient start failed for spaceId=") + spaceId + QStringLiteral(": ")
                      + what(e) + QStringLiteral(", retrying"));
            _failing.insert(spaceId);
            _retryLater(spaceId);
            co_return;
        }
        _failing.remove(spaceId);
        print(QStringLiteral("DeviceClient connected for spaceId=") + spaceId + QStringLiteral(" to ")
              + settings->hostIp + u':' + QString::number(settings->port));
        try {
            co_await client.restoreUnreadStatus();
            print(QStringLiteral("Read status synced after connect for spaceId=") + spaceId);
        } catch (const std::exception &e) {
            print(QStringLiteral("Sync read status after connect failed: ") + what(e));
        }
        try {
            LanSyncService::instance().subscribe(spaceId);
            print(QStringLiteral("LAN sync subscribed for spaceId=") + spaceId);
        } catch (const std::exception &e) {
            print(QStringLiteral("LAN sync subscribe failed for spaceId=") + spaceId + QStringLiteral(": ") + what(e));
        }
    } catch (const std::exception &e) {
        print(QStringLiteral("DeviceClient start failed for spaceId=") + spaceId + QStringLiteral(": ") + what(e));
    }
}

void LanAutoStarter::_retryLater(const QString &spaceId)
{
    QPointer<QTimer> &timer = _retries[spaceId];
    if (!timer) {
        timer = new QTimer(&_retryScope);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &_retryScope, [this, spaceId] { _startClient(spaceId); });
    }
    if (!timer->isActive())
        timer->start(kRetryMs);
}

void LanAutoStarter::_watchHub(const QString &spaceId, LanDeviceClient &client)
{
    auto &hub = client.notificationHub();
    QList<agent::AgentNotificationSubscription> subscriptions;
    subscriptions << hub.subscribeMessages([](const agent::AgentNotificationEvent &event) {
        // The person's words stay out of the console: ids and a length only.
        if (const auto *arrived = std::get_if<agent::AgentMessageArrivedEvent>(&event))
            base::printLine(QStringLiteral("[LanAutoStarter] 消息到达: id=") + arrived->message.id
                            + QStringLiteral(", role=") + arrived->message.role + QStringLiteral(", 长度=")
                            + QString::number(arrived->message.content.value_or(QString()).size()));
    });
    subscriptions << hub.subscribe([](const agent::AgentNotificationEvent &event) {
        const auto *status = std::get_if<agent::AgentStatusNotifyEvent>(&event);
        if (status && (status->status == u"idle" || status->status == u"waitingPermission"))
            SoundService::instance().playNotificationSound();
    });
    _hubSubscriptions[spaceId] << subscriptions;
}

QCoro::Task<QList<base::Json>> LanAutoStarter::localModelConfigs(QString spaceId)
{
    QList<base::Json> maps;
    try {
        for (const AIConfigInfo &info : co_await AIConfigService::instance(spaceId).getAllConfigs()) {
            maps << base::Json{{"uuid", base::toStd(info.uuid)},
                               {"name", base::toStd(info.name)},
                               {"type", base::toStd(aiProviderTypeName(info.type))},
                               {"apiKey", info.apiKey ? base::Json(base::toStd(*info.apiKey)) : base::Json(nullptr)},
                               {"baseUrl", info.baseUrl ? base::Json(base::toStd(*info.baseUrl)) : base::Json(nullptr)},
                               {"model", info.model ? base::Json(base::toStd(*info.model)) : base::Json(nullptr)},
                               {"maxTokens", info.maxTokens ? base::Json(*info.maxTokens) : base::Json(nullptr)},
                               {"isSelected", info.isSelected}};
        }
    } catch (const std::exception &e) {
        print(QStringLiteral("ModelConfig callback failed: ") + what(e));
        maps.clear();
    }
    co_return maps;
}

} // namespace tavrio
