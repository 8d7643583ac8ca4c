#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrio {

class DeviceListFollower;
class DeviceSource;

// "/mobile/devices": the devices of the current space's LAN connection, this
// device first; renames go through the device layer.
class MobileDeviceListController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 500;
    static inline const QString kExplorerRoute = QStringLiteral("/mobile/devices/file-explorer");

    explicit MobileDeviceListController(QObject *parent = nullptr);
    ~MobileDeviceListController() override;

    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    bool isConnected() const { return _connected; }
    bool isUpdating() const { return _updating; }
    // This device first, the others in the order they came.
    QList<agent::LanDeviceInfo> sortedDevices() const;
    bool isLocalDevice(const agent::LanDeviceInfo &device) const;
    QString getConnectedTime(const agent::LanDeviceInfo &device) const;
    // The explorer's title: the name, else at most 8 characters of the id.
    static QString deviceDisplayName(const agent::LanDeviceInfo &device);
    // Both query values percent-encoded: a peer's id is outside input too.
    static QString explorerLocation(const agent::LanDeviceInfo &device);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> refreshDevices();
    QCoro::Task<bool> updateDeviceInfoForDevice(QString deviceId, QString name);
    void openFileManager(const agent::LanDeviceInfo &device);

private:
    QCoro::Task<void> initService();
    void subscribeEvents();
    void updateConnectionState();

    std::shared_ptr<DeviceSource> _source;
    QList<agent::LanDeviceInfo> _devices;
    bool _connected = false;
    bool _updating = false;
    std::unique_ptr<DeviceListFollower> _follower;
};

} // namespace tavrio
