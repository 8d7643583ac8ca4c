#pragma once

#include "agent/src/device/impl/device_events.h"
#include "agent/src/entity/lan_client.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace tavrio {

// 局域网: this computer as the LAN host, or the current space joining one.
class LanSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kCreateFailed = QStringLiteral("创建局域网失败: ");
    static inline const QString kBadPort = QStringLiteral("端口必须在 1 到 65535 之间");
    static inline const QString kJoinFailed = QStringLiteral("加入局域网失败: ");
    static inline const QString kBadCode = QStringLiteral("配对码无效");
    static inline const QString kNotCreated = QStringLiteral("未创建");
    // The pairing code of the host joined, kept protected per space.
    static QString pairingKey(const QString &spaceId);

    using SettingsPaneController::SettingsPaneController;

    bool hostRunning() const { return _hostRunning; }
    const QString &localIp() const { return _localIp; }
    const QString &hostStorageDir() const { return _storageDir; }
    const std::vector<agent::LanClient> &clients() const { return _clients; }
    const QString &hostStatusText() const { return _hostStatus; }
    // Shown while the host runs, for the devices that join.
    const QString &pairingCode() const { return _pairingCode; }
    bool canCreate() const { return !_storageDir.isEmpty() && !_hostRunning; }
    bool isBusy() const { return _busy; }
    agent::DeviceConnectionState joinState() const { return _joinState; }
    const QString &joinStatusText() const { return _joinStatus; }
    static QString joinStatusFor(agent::DeviceConnectionState state);

    // Field texts, kept with the window.
    QString hostPortText = QStringLiteral("9090");
    QString hostIpText;
    QString joinPortText = QStringLiteral("9090");
    QString topicText;
    QString pairingText;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void setStorageDir(QString dir);
    QCoro::Task<void> pickStorageDir();
    QCoro::Task<void> createLan();
    QCoro::Task<void> stopLan();
    // Stores the join settings and the pairing code; a failure says so in a
    // toast, and a code the host refuses is not kept (false).
    QCoro::Task<bool> joinLan();
    QCoro::Task<void> leaveLan();

private:
    void loadConfig();
    void subscribeHost();
    void syncHostState();
    void subscribeConnectionState();
    void setJoinState(agent::DeviceConnectionState state);

    bool _hostRunning = false;
    bool _busy = false;
    QString _localIp;
    QString _storageDir;
    std::vector<agent::LanClient> _clients;
    QString _hostStatus = kNotCreated;
    QString _pairingCode;
    agent::DeviceConnectionState _joinState = agent::DeviceConnectionState::disconnected;
    QString _joinStatus = joinStatusFor(agent::DeviceConnectionState::disconnected);
    QMetaObject::Connection _connectionSubscription;
};

} // namespace tavrio
