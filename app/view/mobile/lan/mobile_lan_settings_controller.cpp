/*
 * Drives hosting a LAN on this device and joining another host's LAN for the current space. The
 * host side mirrors the LAN host service: a message from it makes the controller read the state
 * afresh and update the view. The join side follows the connection state of the space's device
 * client. The four actions are coroutines that save the configuration, wait on the service or
 * client, and then refresh the view. The page can close during a wait, so they check a guarded
 * pointer before touching members again.
 */
#include "app/view/mobile/lan/mobile_lan_settings_controller.h"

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
#include "base/app_paths.h"
#include "base/error.h"
#include "base/protected_store.h"

#include <QDebug>
#include <QDir>
#include <QPointer>

namespace tavrio {

namespace {

// Any integer text is taken as it is; anything else is the default port.
int portOf(const QString &text)
{
    // Surrounding spaces are dropped, so " 8080 " gives 8080, while empty text or "abc" leaves ok
    // false and gives the default.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : LanConfigService::kDefaultPort;
}

// A blank topic counts as no topic: "  " gives nullopt and " team " gives "team".
std::optional<QString> topicOf(const QString &text)
{
    const QString topic = text.trimmed();
    return topic.isEmpty() ? std::nullopt : std::optional(topic);
}

// Starting the host and building the displayed pairing code both go through here, so the code
// shown carries the secret the host was started with. The folder is made first because the secret
// file lives in it.
QByteArray pairingSecret()
{
    const QString lanDir = base::dataRoot() + QStringLiteral("/lan");
    QDir().mkpath(lanDir);
    return agent::lan_security::loadOrCreatePairingSecret(lanDir + QStringLiteral("/pairing.secret"));
}

} // namespace

QString MobileLanSettingsController::joinStatusFor(agent::DeviceConnectionState state)
{
    switch (state) {
    case agent::DeviceConnectionState::connecting: return QStringLiteral("正在连接...");
    case agent::DeviceConnectionState::connected: return QStringLiteral("已连接");
    case agent::DeviceConnectionState::reconnecting: return QStringLiteral("正在重连...");
    case agent::DeviceConnectionState::disconnected: break;
    }
    return QStringLiteral("未连接");
}

void MobileLanSettingsController::setTab(int tab)
{
    // Choosing the tab already shown causes no view update.
    if (_tab == tab)
        return;
    _tab = tab;
    updateView();
}

void MobileLanSettingsController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The message itself is ignored; it serves as a signal that the host's state or client list
    // may have changed.
    _hostSubscription = QObject::connect(&agent::LanHostServiceImpl::instance(),
                                         &agent::LanHostServiceImpl::messageReceived, this, [this] {
                                             _syncHostState();
                                             updateView();
                                         });
    _loadConfig();
}

// Takes over from the controller being replaced, including text typed but not yet saved, which is
// why the stored configuration is not loaded again here. The subscriptions are not copied: the old
// ones call into the old controller, so this one makes its own.
void MobileLanSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileLanSettingsController *>(old);
    if (!previous)
        return;
    _tab = previous->_tab;
    _hostRunning = previous->_hostRunning;
    _hostIp = previous->_hostIp;
    _hostPort = previous->_hostPort;
    _clients = previous->_clients;
    _hostStatus = previous->_hostStatus;
    _pairingCode = previous->_pairingCode;
    _joinState = previous->_joinState;
    _joinStatus = previous->_joinStatus;
    joinHostIpText = previous->joinHostIpText;
    joinPortText = previous->joinPortText;
    joinTopicText = previous->joinTopicText;
    hostPortText = previous->hostPortText;
    pairingText = previous->pairingText;
    QObject::disconnect(_hostSubscription);
    _hostSubscription = QObject::connect(&agent::LanHostServiceImpl::instance(),
                                         &agent::LanHostServiceImpl::messageReceived, this, [this] {
                                             _syncHostState();
                                             updateView();
                                         });
    // Also replaces the copied join state with the client's present one, in case it changed in the
    // meantime.
    _subscribeConnectionState();
}

void MobileLanSettingsController::onDispose()
{
    // Both connections are cut before the base class disposes, so no late signal updates the view
    // of a disposed controller.
    QObject::disconnect(_hostSubscription);
    QObject::disconnect(_stateSubscription);
    MvcContextController::onDispose();
}

// Fills the fields from the saved host settings and those of the current space. Where nothing was
// saved, the fields keep their defaults, such as port 9090. The live state is then read from the
// services rather than from the saved enabled flag.
void MobileLanSettingsController::_loadConfig()
{
    const LanConfigService config;
    if (const auto host = config.loadHostConfig()) {
        _hostPort = host->port;
        hostPortText = QString::number(host->port);
    }
    if (const auto client = config.loadClientConfig(SpaceUtil::getCurrentSpaceId())) {
        joinHostIpText = client->hostIp;
        joinPortText = QString::number(client->port);
        if (client->topic)
            joinTopicText = *client->topic;
    }
    _syncHostState();
    _subscribeConnectionState();
    updateView();
}

void MobileLanSettingsController::_syncHostState()
{
    const auto &host = agent::LanHostServiceImpl::instance();
    _hostRunning = host.isRunning();
    _hostIp = host.hostIp().value_or(QString());
    _clients = host.clients();
    _hostStatus = _hostRunning ? QStringLiteral("运行中 · ") + _hostIp + u':' + QString::number(host.hostPort())
                               : kNotCreated;
    // The code joins the pairing secret with the fingerprint of the host's certificate, and is
    // empty while the host is not running.
    _pairingCode = _hostRunning ? LanPairingCode{pairingSecret(), host.certificateFingerprint()}.toText() : QString();
}

void MobileLanSettingsController::_subscribeConnectionState()
{
    // Dropping the earlier connection first keeps a repeated call, such as the one in joinLan(),
    // from leaving two handlers, or one for another space.
    QObject::disconnect(_stateSubscription);
    const QString space = SpaceUtil::getCurrentSpaceId();
    // The signal reports changes, so the present state has to be read once by hand.
    _joinState = agent::DeviceClient::getInstance(space).connectionState();
    _joinStatus = joinStatusFor(_joinState);
    _stateSubscription = QObject::connect(&agent::DeviceStateHolder::getInstance(space),
                                          &agent::DeviceStateHolder::onConnectionStateChanged, this,
                                          [this](agent::DeviceConnectionState state) { setJoinState(state); });
}

void MobileLanSettingsController::setJoinState(agent::DeviceConnectionState state)
{
    _joinState = state;
    _joinStatus = joinStatusFor(state);
    updateView();
}

QCoro::Task<void> MobileLanSettingsController::createLan()
{
    // The page may be closed while the host starts. After the wait, members are touched only if
    // this pointer still holds.
    QPointer<MobileLanSettingsController> self(this);
    QPointer<QWidget> where = context();
    const int port = portOf(hostPortText);
    // Remembered for stopLan(), which saves this port even if the text field has been edited
    // since.
    _hostPort = port;
    try {
        // Stored as enabled only once the host listens, so a port in use is
        // not tried again at every start.
        agent::LanHostSettings settings;
        settings.port = quint16(port);
        settings.pairingSecret = pairingSecret();
        co_await agent::LanHostServiceImpl::instance().start(std::move(settings));
        LanConfigService().saveHostConfig(true, port, std::nullopt);
    } catch (const std::exception &e) {
        Toast::show(where, kCreateFailed + base::errorMessage(e));
    }
    if (!self)
        co_return;
    // Runs after a failure as well, so the page shows what the host reports rather than what was
    // attempted.
    _syncHostState();
    updateView();
}

QCoro::Task<void> MobileLanSettingsController::stopLan()
{
    QPointer<MobileLanSettingsController> self(this);
    // Saved as disabled before the wait, so the choice is stored even if the page closes while the
    // host is stopping. The port is kept for the next time.
    LanConfigService().saveHostConfig(false, _hostPort, std::nullopt);
    co_await agent::LanHostServiceImpl::instance().stop();
    if (!self)
        co_return;
    _syncHostState();
    updateView();
}

// Checks the input, saves the settings and the code, hands the secret and fingerprint to the
// space's client, initializes it if needed and then reconnects. An empty address ends it silently,
// while an unreadable code shows a toast; in both cases nothing has been saved yet. The fields are
// copied into locals before the first wait, so later edits or a closed page do not affect the
// attempt.
QCoro::Task<void> MobileLanSettingsController::joinLan()
{
    QPointer<MobileLanSettingsController> self(this);
    QPointer<QWidget> where = context();
    const QString ip = joinHostIpText.trimmed();
    if (ip.isEmpty())
        co_return;
    const auto code = LanPairingCode::parse(pairingText);
    if (!code) {
        Toast::show(where, kJoinFailed + kBadCode);
        co_return;
    }
    const int port = portOf(joinPortText);
    const QString space = SpaceUtil::getCurrentSpaceId();
    const std::optional<QString> topic = topicOf(joinTopicText);
    LanConfigService().saveClientConfig(space, true, ip, port, topic);
    // The pairing code is a credential: kept only in protected form.
    ConfigServiceImpl::instance().writeConfig(LanPairingCode::configKey(space),
                                              base::ProtectedStore::instance().protect(code->toText()));
    std::optional<QString> failure;
    try {
        // Looked up again after each wait, never held across one.
        const auto client = [&]() -> auto &
        {
            return agent::DeviceClient::getInstance(space);
        };
        agent::LanClientSettings settings;
        settings.pairingSecret = code->secret;
        settings.pinnedFingerprint = code->fingerprint;
        // Set before initialize() and reconnect(), so the secret and the pinned fingerprint are in
        // place when the client connects.
        client().setClientSettings(std::move(settings));
        const std::optional<SpaceConfig> current = co_await SpaceUtil::getCurrentSpaceConfig(space);
        // A missing configuration and a missing storage path both become an empty string, which
        // skips the initialization below.
        const QString storage = current ? current->storagePath.value_or(QString()) : QString();
        // Without a space folder the client would keep its database in the working folder.
        if (!client().isInitialized() && !storage.isEmpty()) {
            agent::DeviceClientConfig config;
            config.storagePath = storage;
            config.host = ip;
            config.port = port;
            config.topic = topic;
            co_await client().initialize(std::move(config));
        }
        if (!self)
            co_return;
        // Subscribing before the reconnect lets the page follow the attempt as its state changes.
        _subscribeConnectionState();
        updateView();
        // From here on the success path uses locals alone, so it needs no further check that the
        // page is open.
        co_await client().reconnect(ip, port, topic);
        qDebug().noquote() << QStringLiteral("[MobileLanSettingsController] DeviceClient reconnected to ") + ip + u':'
                                  + QString::number(port);
    } catch (const agent::LanPairingRefused &e) {
        // The host turned this code down: kept, it would fail the same way at every start.
        LanConfigService().saveClientConfig(space, false, ip, port, topic);
        LanPairingCode::forget(space);
        failure = base::errorMessage(e);
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("[MobileLanSettingsController] DeviceClient reconnect failed: ")
                                  + *failure;
        // The toast is not tied to the controller being alive; the state change below is.
        Toast::show(where, kJoinFailed + *failure);
        if (self)
            setJoinState(agent::DeviceConnectionState::disconnected);
    }
}

// Saves the space's client settings as disabled and then disconnects. The stored pairing code is
// left alone. A failed disconnect is only logged, and the page shows the disconnected state either
// way.
QCoro::Task<void> MobileLanSettingsController::leaveLan()
{
    QPointer<MobileLanSettingsController> self(this);
    const QString space = SpaceUtil::getCurrentSpaceId();
    LanConfigService().saveClientConfig(space, false, joinHostIpText, portOf(joinPortText), topicOf(joinTopicText));
    try {
        co_await agent::DeviceClient::getInstance(space).disconnect();
        qDebug().noquote() << QStringLiteral("[MobileLanSettingsController] DeviceClient disconnected");
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("[MobileLanSettingsController] DeviceClient disconnect failed: ")
                                  + base::errorMessage(e);
    }
    if (self)
        setJoinState(agent::DeviceConnectionState::disconnected);
}

} // namespace tavrio
