/*
 * Holds the state behind the LAN page, covering both the host and the join side. The page binds
 * its text fields to the public strings and reads the rest through getters. The actions and
 * service signals change the private members and then update the view, which lets the page rebuild
 * its widgets at any time without losing input.
 */
#pragma once

#include "agent/src/device/impl/device_events.h"
#include "agent/src/entity/lan_client.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace tavrio {

// "/mobile/lan": this phone as the LAN host, or the current space joining one.
// Joining needs the host's pairing code, so only paired devices get in.
class MobileLanSettingsController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kCreateFailed = QStringLiteral("创建局域网失败: ");
    static inline const QString kJoinFailed = QStringLiteral("加入局域网失败: ");
    static inline const QString kBadCode = QStringLiteral("配对码无效");
    static inline const QString kNotCreated = QStringLiteral("未创建");

    using MvcContextController::MvcContextController;

    int tab() const { return _tab; }
    void setTab(int tab);
    bool hostRunning() const { return _hostRunning; }
    const QString &hostIp() const { return _hostIp; }
    const std::vector<agent::LanClient> &clients() const { return _clients; }
    const QString &hostStatusText() const { return _hostStatus; }
    const QString &pairingCode() const { return _pairingCode; }
    agent::DeviceConnectionState joinState() const { return _joinState; }
    const QString &joinStatusText() const { return _joinStatus; }
    // Static because it also supplies the initial value of _joinStatus.
    static QString joinStatusFor(agent::DeviceConnectionState state);

    // The four fields and the pairing code, kept with the page.
    QString joinHostIpText;
    QString joinPortText = QStringLiteral("9090");
    QString joinTopicText;
    QString hostPortText = QStringLiteral("9090");
    // Not filled from the stored code when the page opens, so joining takes the text entered here.
    QString pairingText;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> createLan();
    QCoro::Task<void> stopLan();
    QCoro::Task<void> joinLan();
    QCoro::Task<void> leaveLan();

private:
    void _loadConfig();
    void _syncHostState();
    void _subscribeConnectionState();
    void setJoinState(agent::DeviceConnectionState state);

    int _tab = 0;
    bool _hostRunning = false;
    QString _hostIp;
    // The port last loaded or used for creating, as opposed to hostPortText, which follows the
    // typing.
    int _hostPort = 9090;
    std::vector<agent::LanClient> _clients;
    QString _hostStatus = kNotCreated;
    QString _pairingCode;
    agent::DeviceConnectionState _joinState = agent::DeviceConnectionState::disconnected;
    QString _joinStatus = joinStatusFor(agent::DeviceConnectionState::disconnected);
    // Both handles are kept so that the connections can be cut on dispose and before subscribing
    // again.
    QMetaObject::Connection _hostSubscription;
    QMetaObject::Connection _stateSubscription;
};

} // namespace tavrio
