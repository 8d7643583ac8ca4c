#include "app/view/desktop/settings/devices/device_list_controller.h"

#include "app/utils/space_util.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/desktop/settings/devices/device_list_follower.h"
#include "app/view/desktop/settings/devices/device_source.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/widgets/app/toast.h"
#include "base/clock.h"
#include "base/error.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace tavrio {

namespace {

std::shared_ptr<DeviceSource> &sourceOverride()
{
    static std::shared_ptr<DeviceSource> source;
    return source;
}

} // namespace

DeviceListController::DeviceListController(QObject *owner)
    : SettingsPaneController(owner), _source(sourceOverride() ? sourceOverride() : DeviceSource::application())
{
    // Loading from construction until the first refresh ends.
    setLoading(true);
}

DeviceListController::~DeviceListController() = default;

void DeviceListController::setSourceForTesting(std::shared_ptr<DeviceSource> source)
{
    sourceOverride() = std::move(source);
}

QList<agent::LanDeviceInfo> DeviceListController::sortedDevices() const
{
    QList<agent::LanDeviceInfo> sorted = _devices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const auto &a, const auto &b) { return int(!isLocalDevice(a)) < int(!isLocalDevice(b)); });
    return sorted;
}

bool DeviceListController::isLocalDevice(const agent::LanDeviceInfo &device) const
{
    return _source->isLocalDevice(device.id);
}

QString DeviceListController::getConnectedTime(const agent::LanDeviceInfo &device) const
{
    if (!device.connectedAtMicros)
        return {};
    return device_labels::connectedTime(*device.connectedAtMicros, base::Clock::current().nowMs() * 1000);
}

void DeviceListController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    initService();
}

void DeviceListController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<DeviceListController *>(old);
    if (!previous)
        return;
    _devices = previous->_devices;
    setLoading(previous->isLoading());
    _connected = previous->_connected;
    subscribeEvents();
}

void DeviceListController::onDispose()
{
    if (_follower)
        _follower->stop();
    SettingsPaneController::onDispose();
}

QCoro::Task<void> DeviceListController::initService()
{
    QPointer<DeviceListController> self(this);
    const QString space = SpaceUtil::getCurrentSpaceId();
    if (space.isEmpty())
        co_return;
    try {
        co_await _source->setCurrentSpace(space);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("设备服务切换空间失败: ") + base::errorMessage(e);
    }
    if (!self)
        co_return;
    subscribeEvents();
    co_await refreshDevices();
}

void DeviceListController::subscribeEvents()
{
    if (!_follower) {
        _follower = std::make_unique<DeviceListFollower>(_source);
        connect(_follower.get(), &DeviceListFollower::devicesChanged, this,
                [this](const QList<agent::LanDeviceInfo> &devices) {
            _devices = devices;
            updateConnectionState();
            updateView();
        });
    }
    _follower->start();
}

void DeviceListController::updateConnectionState()
{
    _connected = _source->isConnected();
}

QCoro::Task<void> DeviceListController::refreshDevices()
{
    QPointer<DeviceListController> self(this);
    std::shared_ptr<DeviceSource> source = _source;
    setLoading(true);
    updateView();
    try {
        co_await source->requestDeviceInfoBroadcast();
        // Answers to the broadcast arrive as device events; give them a moment.
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPauseMs));
        QList<agent::LanDeviceInfo> online = co_await source->getOnlineDevices();
        if (!self)
            co_return;
        _devices = std::move(online);
        updateConnectionState();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        _devices = source->cachedDevices();
    }
    setLoading(false);
    updateView();
}

QCoro::Task<bool> DeviceListController::updateDeviceInfoForDevice(QString deviceId, QString name)
{
    QPointer<DeviceListController> self(this);
    QPointer<QWidget> where = context();
    if (!_connected) {
        Toast::show(where, kRenameFailed + kNotConnected);
        co_return false;
    }
    std::shared_ptr<DeviceSource> source = _source;
    _updating = true;
    updateView();
    try {
        co_await source->renameDevice(deviceId, name);
        if (!self)
            co_return false;
        co_await refreshDevices();
        if (!self)
            co_return false;
        _updating = false;
        updateView();
        co_return true;
    } catch (const std::exception &e) {
        // A rename that did not go through must say so.
        Toast::show(where, kRenameFailed + base::errorMessage(e));
    }
    if (self) {
        _updating = false;
        updateView();
    }
    co_return false;
}

QCoro::Task<void> DeviceListController::openFileManager(QWidget *context, agent::LanDeviceInfo device)
{
    co_await RemoteFileExplorerView::show(context, new RemoteFileExplorerController(device_labels::explorerName(device),
                                                                                    device.id, _source->fileAccess()));
}

} // namespace tavrio
