#include "app/service/sync/device_lan_client.h"

#include "app/service/sync/lan_pairing_code.h"

#include "app/utils/zolt_path_util.h"

#include "agent/src/device/device_client.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_security.h"

#include "base/app_paths.h"
#include "base/instance_map.h"

#include <QDir>
#include <QHash>

namespace tavrio {

DeviceLanClient &DeviceLanClient::forSpace(const QString &spaceId)
{
    return base::InstanceMap<DeviceLanClient>::get(
        spaceId, [&] { return new DeviceLanClient(agent::DeviceClient::getInstance(spaceId)); });
}

void DeviceLanClient::resetForTesting()
{
    base::InstanceMap<DeviceLanClient>::reset();
}

QString DeviceLanClient::fallbackStoragePath(const QString &spaceId)
{
    return ZoltPathUtil::databaseDir() + QStringLiteral("/agent/") + spaceId;
}

namespace {

// The same secret the host of this installation demands (kept protected at rest),
// and the certificate of that host when it runs in this process: a host of
// another machine is not trusted without a pinned certificate.
void handPairingSecretOn(agent::DeviceClient &client)
{
    const QString lanDir = base::dataRoot() + QStringLiteral("/lan");
    QDir().mkpath(lanDir);
    agent::LanClientSettings settings;
    // Read once per file: unprotecting it may reach the system key store.
    static QHash<QString, QByteArray> secrets;
    const QString file = lanDir + QStringLiteral("/pairing.secret");
    if (!secrets.contains(file))
        secrets.insert(file, agent::lan_security::loadOrCreatePairingSecret(file));
    settings.pairingSecret = secrets.value(file);
    const auto &host = agent::LanHostServiceImpl::instance();
    if (host.isRunning())
        settings.pinnedFingerprint = host.certificateFingerprint();
    // A space that joined another machine's host with its pairing code uses that code.
    if (const auto code = LanPairingCode::storedFor(client.deviceId)) {
        settings.pairingSecret = code->secret;
        settings.pinnedFingerprint = code->fingerprint;
    }
    client.setClientSettings(std::move(settings));
}

} // namespace

bool DeviceLanClient::isInitialized() const { return _client.isInitialized(); }

QCoro::Task<void> DeviceLanClient::initialize(LanDeviceClientConfig config)
{
    handPairingSecretOn(_client);
    agent::DeviceClientConfig deviceConfig;
    deviceConfig.storagePath = config.storagePath.isEmpty() ? fallbackStoragePath(_client.deviceId) : config.storagePath;
    deviceConfig.host = config.host;
    deviceConfig.port = config.port;
    deviceConfig.topic = config.topic;
    co_await _client.initialize(std::move(deviceConfig));
}

void DeviceLanClient::setModelConfigProvider(ModelConfigProvider provider)
{
    _client.setLocalModelConfigProvider(std::move(provider));
}

QCoro::Task<void> DeviceLanClient::restoreUnreadStatus() { co_await _client.restoreUnreadStatus(); }
QCoro::Task<void> DeviceLanClient::restorePendingRequests() { co_await _client.restorePendingRequests(); }
agent::AgentNotificationHub &DeviceLanClient::notificationHub() { return _client.notificationHub(); }
bool DeviceLanClient::isConnected() const { return _client.isConnected(); }

LanDeviceClientConfig DeviceLanClient::config() const
{
    LanDeviceClientConfig current;
    current.host = _client.host();
    current.port = _client.port();
    current.topic = _client.topic();
    return current;
}

void DeviceLanClient::updateConfig(QString host, int port, std::optional<QString> topic)
{
    // Not connected when the starter calls it, so nothing is left waiting on a reconnection.
    _client.updateConfig(std::move(host), port, std::move(topic));
}

QCoro::Task<void> DeviceLanClient::connect()
{
    // The AI pages may have initialised the client before the starter reached it.
    handPairingSecretOn(_client);
    co_await _client.connect();
}

} // namespace tavrio
