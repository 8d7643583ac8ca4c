#include "app/view/desktop/settings/lan/lan_settings_controller.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_pairing_refused.h"
#include "agent/src/lan/lan_security.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/lan_config_service.h"
#include "app/service/sync/lan_pairing_code.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/protected_store.h"

#include <QDebug>
#include <QDir>
#include <QPointer>

namespace tavrio {

namespace {

// A port field's value, none unless it is a port one can listen on.
std::optional<int> portOf(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<QString> topicOf(const QString &text)
{
    const QString topic = text.trimmed();
    return topic.isEmpty() ? std::nullopt : std::optional(topic);
}

QByteArray pairingSecret()
{
    const QString lanDir = base::dataRoot() + QStringLiteral("/lan");
    QDir().mkpath(lanDir);
    return agent::lan_security::loadOrCreatePairingSecret(lanDir + QStringLiteral("/pairing.secret"));
}

} // namespace

QString LanSettingsController::pairingKey(const QString &spaceId)
{
    return LanPairingCode::configKey(spaceId);
}

void LanSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    subscribeHost();
    loadConfig();
}

void LanSettingsController::subscribeHost()
{
    subscribe(&agent::LanHostServiceImpl::instance(), &agent::LanHostServiceImpl::messageReceived, [this] {
        syncHostState();
        updateView();
    });
}

void LanSettingsController::onDispose()
{
    QObject::disconnect(_connectionSubscription);
    SettingsPaneController::onDispose();
}

QString LanSettingsController::joinStatusFor(agent::DeviceConnectionState state)
{
    switch (state) {
    case agent::DeviceConnectionState::connecting: return QStringLiteral("正在连接...");
    case agent::DeviceConnectionState::connected: return QStringLiteral("已连接");
    case agent::DeviceConnectionState::reconnecting: return QStringLiteral("正在重连...");
    case agent::DeviceConnectionState::disconnected: break;
    }
    return QStringLiteral("未连接");
}

void LanSettingsController::setJoinState(agent::DeviceConnectionState state)
{
    _joinState = state;
    _joinStatus = joinStatusFor(state);
    updateView();
}

// One subscription at a time, to the client of the space shown now.
void LanSettingsController::subscribeConnectionState()
{
    QObject::disconnect(_connectionSubscription);
    const QString space = SpaceUtil::getCurrentSpaceId();
    _joinState = agent::DeviceClient::getInstance(space).connectionState();
    _joinStatus = joinStatusFor(_joinState);
    _connectionSubscription = QObject::connect(&agent::DeviceStateHolder::getInstance(space),
                                               &agent::DeviceStateHolder::onConnectionStateChanged, this,
                                               [this](agent::DeviceConnectionState state) { setJoinState(state); });
}

void LanSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<LanSettingsController *>(old);
    if (!previous)
        return;
    _storageDir = previous->_storageDir;
    hostPortText = previous->hostPortText;
    hostIpText = previous->hostIpText;
    joinPortText = previous->joinPortText;
    topicText = previous->topicText;
    pairingText = previous->pairingText;
    // The link and the host as they are now, not as the old controller last saw them.
    subscribeHost();
    syncHostState();
    subscribeConnectionState();
    updateView();
}

void LanSettingsController::loadConfig()
{
    const LanConfigService config;
    if (const auto host = config.loadHostConfig()) {
        hostPortText = QString::number(host->port);
        _storageDir = host->storageDir.value_or(QString());
    }
    if (const auto client = config.loadClientConfig(SpaceUtil::getCurrentSpaceId())) {
        hostIpText = client->hostIp;
        joinPortText = QString::number(client->port);
        topicText = client->topic.value_or(QString());
    }
    syncHostState();
    subscribeConnectionState();
    updateView();
}

void LanSettingsController::syncHostState()
{
    const auto &host = agent::LanHostServiceImpl::instance();
    _hostRunning = host.isRunning();
    _localIp = host.hostIp().value_or(QString());
    _clients = host.clients();
    _hostStatus = _hostRunning ? QStringLiteral("运行中 · ") + _localIp + u':' + QString::number(host.hostPort())
                               : kNotCreated;
    _pairingCode = _hostRunning ? LanPairingCode{pairingSecret(), host.certificateFingerprint()}.toText() : QString();
}

void LanSettingsController::setStorageDir(QString dir)
{
    _storageDir = std::move(dir);
    updateView();
}

QCoro::Task<void> LanSettingsController::pickStorageDir()
{
    QPointer<LanSettingsController> self(this);
    const auto dir = co_await FileDialogService::pickFolder(context(), QStringLiteral("选择文件存储目录"));
    if (self && dir)
        setStorageDir(*dir);
}

QCoro::Task<void> LanSettingsController::createLan()
{
    QPointer<LanSettingsController> self(this);
    QPointer<QWidget> where = context();
    const auto port = portOf(hostPortText);
    if (!port) {
        Toast::show(where, kCreateFailed + kBadPort);
        co_return;
    }
    _busy = true;
    updateView();
    const QString storage = _storageDir;
    try {
        // Started first and stored as enabled only once it listens, so a port
        // in use is not retried at every launch.
        agent::LanHostSettings settings;
        settings.port = quint16(*port);
        settings.pairingSecret = pairingSecret();
        co_await agent::LanHostServiceImpl::instance().start(std::move(settings), storage);
        LanConfigService().saveHostConfig(true, *port, storage);
    } catch (const std::exception &e) {
        Toast::show(where, kCreateFailed + base::errorMessage(e));
    }
    if (!self)
        co_return;
    _busy = false;
    syncHostState();
    updateView();
}

QCoro::Task<void> LanSettingsController::stopLan()
{
    QPointer<LanSettingsController> self(this);
    const auto port = portOf(hostPortText).value_or(LanConfigService::kDefaultPort);
    LanConfigService().saveHostConfig(false, port, _storageDir.isEmpty() ? std::nullopt : std::optional(_storageDir));
    co_await agent::LanHostServiceImpl::instance().stop();
    if (!self)
        co_return;
    syncHostState();
    updateView();
}

QCoro::Task<bool> LanSettingsController::joinLan()
{
    QPointer<QWidget> where = context();
    const QString ip = hostIpText.trimmed();
    if (ip.isEmpty())
        co_return false;
    const auto code = LanPairingCode::parse(pairingText);
    if (!code) {
        Toast::show(where, kJoinFailed + kBadCode);
        co_return false;
    }
    const QString space = SpaceUtil::getCurrentSpaceId();
    const int port = portOf(joinPortText).value_or(LanConfigService::kDefaultPort);
    const std::optional<QString> topic = topicOf(topicText);
    LanConfigService().saveClientConfig(space, true, ip, port, topic);
    // The secret is a credential: kept only in protected form.
    ConfigServiceImpl::instance().writeConfig(pairingKey(space),
                                              base::ProtectedStore::instance().protect(code->toText()));
    QPointer<LanSettingsController> self(this);
    std::optional<QString> failure;
    bool refused = false;
    try {
        // Looked up again after each wait, never held across one.
        const auto client = [&]() -> auto &
        {
            return agent::DeviceClient::getInstance(space);
        };
        agent::LanClientSettings settings;
        settings.pairingSecret = code->secret;
        settings.pinnedFingerprint = code->fingerprint;
        client().setClientSettings(std::move(settings));
        subscribeConnectionState();
        updateView();
        co_await client().reconnect(ip, port, topic);
        qDebug().noquote() << QStringLiteral("[LanSettingsController] DeviceClient reconnected to ") + ip + u':'
                                  + QString::number(port);
    } catch (const agent::LanPairingRefused &e) {
        // The host turned this code down: kept, it would fail the same way at every start.
        LanConfigService().saveClientConfig(space, false, ip, port, topic);
        LanPairingCode::forget(space);
        failure = base::errorMessage(e);
        refused = true;
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("[LanSettingsController] DeviceClient reconnect failed: ") + *failure;
        Toast::show(where, kJoinFailed + *failure);
        if (self)
            setJoinState(agent::DeviceConnectionState::disconnected);
    }
    co_return !refused;
}

QCoro::Task<void> LanSettingsController::leaveLan()
{
    QPointer<LanSettingsController> self(this);
    const QString space = SpaceUtil::getCurrentSpaceId();
    LanConfigService().saveClientConfig(space, false, hostIpText.trimmed(),
                                        portOf(joinPortText).value_or(LanConfigService::kDefaultPort),
                                        topicOf(topicText));
    try {
        co_await agent::DeviceClient::getInstance(space).disconnect();
        qDebug().noquote() << QStringLiteral("[LanSettingsController] DeviceClient disconnected");
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("[LanSettingsController] DeviceClient disconnect failed: ")
                                  + base::errorMessage(e);
    }
    if (self)
        setJoinState(agent::DeviceConnectionState::disconnected);
}

} // namespace tavrio
