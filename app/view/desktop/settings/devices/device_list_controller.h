#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrio {

class DeviceListFollower;
class DeviceSource;

// 设备管理: the LAN's devices as the current space's device client sees them.
class DeviceListController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 500;
    static inline const QString kRenameFailed = QStringLiteral("修改失败: ");
    static inline const QString kNotConnected = QStringLiteral("设备未连接");

    explicit DeviceListController(QObject *owner);
    ~DeviceListController() override;

    // The source every controller made afterwards uses; none: the application's.
    static void setSourceForTesting(std::shared_ptr<DeviceSource> source);

    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    bool isConnected() const { return _connected; }
    bool isUpdating() const { return _updating; }
    // The local device first, the rest as they came.
    QList<agent::LanDeviceInfo> sortedDevices() const;
    bool isLocalDevice(const agent::LanDeviceInfo &device) const;
    QString getConnectedTime(const agent::LanDeviceInfo &device) const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> refreshDevices();
    QCoro::Task<bool> updateDeviceInfoForDevice(QString deviceId, QString name);
    QCoro::Task<void> openFileManager(QWidget *context, agent::LanDeviceInfo device);

private:
    QCoro::Task<void> initService();
    void subscribeEvents();
    void updateConnectionState();

    std::shared_ptr<DeviceSource> _source;
    std::unique_ptr<DeviceListFollower> _follower;
    QList<agent::LanDeviceInfo> _devices;
    bool _connected = false;
    bool _updating = false;
};

} // namespace tavrio
