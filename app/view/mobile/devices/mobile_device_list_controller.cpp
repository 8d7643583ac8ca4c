#include "app/view/mobile/devices/mobile_device_list_controller.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/device_manager_service.h"
#include "app/utils/relative_time_format.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/desktop/settings/devices/device_list_follower.h"
#include "app/view/desktop/settings/devices/device_source.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace tavrio {

namespace {

void console(const QString &line)
{
    base::printLine(QStringLiteral("[MobileDevice] ") + line);
}

} // namespace

MobileDeviceListController::MobileDeviceListController(QObject *parent)
    : MvcContextController(parent), _source(DeviceSource::application())
{
    // The page shows its progress indicator until the first refresh ends.
    setLoading(true);
}

MobileDeviceListController::~MobileDeviceListController() = default;

QList<agent::LanDeviceInfo> MobileDeviceListController::sortedDevices() const
{
    QList<agent::LanDeviceInfo> sorted = _devices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const auto &a, const auto &b) { return int(!isLocalDevice(a)) < int(!isLocalDevice(b)); });
    return sorted;
}

bool MobileDeviceListController::isLocalDevice(const agent::LanDeviceInfo &device) const
{
    return _source->isLocalDevice(device.id);
}

QString MobileDeviceListController::getConnectedTime(const agent::LanDeviceInfo &device) const
{
    if (!device.connectedAtMicros)
        return {};
    return formatAgo(base::Clock::current().nowMs() - *device.connectedAtMicros / 1000, AgoStyle::JustNowToDays);
}

QString MobileDeviceListController::deviceDisplayName(const agent::LanDeviceInfo &device)
{
    if (device.name && !device.name->isEmpty())
        return *device.name;
    const QString named = device_labels::displayName(device);
    return named == QStringLiteral("未知设备") ? device.id.left(8) : named;
}

QString MobileDeviceListController::explorerLocation(const agent::LanDeviceInfo &device)
{
    const auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return kExplorerRoute + QStringLiteral("?deviceId=") + encode(device.id) + QStringLiteral("&deviceName=")
           + encode(deviceDisplayName(device));
}

void MobileDeviceListController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    initService();
}

void MobileDeviceListController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileDeviceListController *>(old);
    if (!previous)
        return;
    _devices = previous->_devices;
    setLoading(previous->isLoading());
    _connected = previous->_connected;
    subscribeEvents();
}

void MobileDeviceListController::onDispose()
{
    if (_follower)
        _follower->stop();
    MvcContextController::onDispose();
}

QCoro::Task<void> MobileDeviceListController::initService()
{
    QPointer<MobileDeviceListController> self(this);
    const QString space = SpaceUtil::getCurrentSpaceId();
    if (space.isEmpty())
        co_return;
    std::shared_ptr<DeviceSource> source = _source;
    co_await source->setCurrentSpace(space);
    if (!self)
        co_return;
    subscribeEvents();
    co_await refreshDevices();
}

void MobileDeviceListController::subscribeEvents()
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

void MobileDeviceListController::updateConnectionState()
{
    _connected = _source->isConnected();
}

QCoro::Task<void> MobileDeviceListController::refreshDevices()
{
    QPointer<MobileDeviceListController> self(this);
    std::shared_ptr<DeviceSource> source = _source;
    setLoading(true);
    updateView();
    try {
        co_await source->requestDeviceInfoBroadcast();
        // The announcements answer the broadcast as device events.
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPauseMs));
        if (!self)
            co_return;
        QList<agent::LanDeviceInfo> online = co_await source->getOnlineDevices();
        if (!self)
            co_return;
        console(QStringLiteral("refreshDevices: got ") + QString::number(online.size()) + QStringLiteral(" devices"));
        for (const agent::LanDeviceInfo &d : online)
            console(QStringLiteral("  device: id=") + d.id.left(8) + QStringLiteral("..., name=")
                    + d.name.value_or(QString()) + QStringLiteral(", isHost=")
                    + (d.isHost ? QStringLiteral("true") : QStringLiteral("false")));
        _devices = std::move(online);
        updateConnectionState();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        console(QStringLiteral("refreshDevices error: ") + base::errorMessage(e));
        _devices = source->cachedDevices();
    }
    setLoading(false);
    updateView();
}

QCoro::Task<bool> MobileDeviceListController::updateDeviceInfoForDevice(QString deviceId, QString name)
{
    if (!_connected)
        co_return false;
    QPointer<MobileDeviceListController> self(this);
    std::shared_ptr<DeviceSource> source = _source;
    _updating = true;
    updateView();
    bool done = false;
    try {
        console(QStringLiteral("updateDeviceInfoForDevice: deviceId=") + deviceId + QStringLiteral(", name=") + name
                + QStringLiteral(", localDeviceId=")
                + DeviceManagerService::instance().currentSpaceId().value_or(QString()));
        co_await source->renameDevice(deviceId, name);
        if (self) {
            console(QStringLiteral("updateDeviceInfoForDevice: success, refreshing..."));
            co_await refreshDevices();
            done = true;
        }
    } catch (const std::exception &e) {
        console(QStringLiteral("updateDeviceInfoForDevice: error: ") + base::errorMessage(e));
    }
    if (self) {
        _updating = false;
        updateView();
    }
    co_return done;
}

void MobileDeviceListController::openFileManager(const agent::LanDeviceInfo &device)
{
    const QString location = explorerLocation(device);
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location));
}

} // namespace tavrio
