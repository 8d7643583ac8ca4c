/*
 * Loads the online devices for the dialog and moves the employee to the one picked. Loading starts
 * when the view's state is set up and ends in updateView, whether or not the device query worked.
 * Switching is a chain of switch, close, after-switch action, and a failure stops it at that
 * point. Both coroutines can outlive the dialog, so they check guarded pointers after awaiting.
 */
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/device_switch_service.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "base/error.h"

namespace tavrio::mobile {

DeviceSwitchDialogController::DeviceSwitchDialogController(agent::AiEmployeeEntity employee, AfterSwitch afterSwitch,
                                                           AIDeviceClient *client, QString localDeviceId,
                                                           QObject *parent)
    : MvcContextController(parent), _employee(std::move(employee)), _afterSwitch(std::move(afterSwitch)),
      _client(client ? client : AIDeviceClient::forCurrentSpace()),
      _localDeviceId(localDeviceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : std::move(localDeviceId))
{
    // Set before a view is built, so its first pass shows the spinner and not an empty device
    // list.
    setLoading(true);
}

void DeviceSwitchDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    loadDevices();
}

QList<agent::LanDeviceInfo> DeviceSwitchDialogController::otherDevices() const
{
    QList<agent::LanDeviceInfo> others;
    // Drops this device, which the view lists separately. With local id "a" and devices a, b, c
    // the result is b, c in that order.
    for (const agent::LanDeviceInfo &device : _devices)
        if (device.id != _localDeviceId)
            others << device;
    return others;
}

bool DeviceSwitchDialogController::isCurrentDevice(const QString &deviceId) const
{
    return _employee.currentDeviceId == deviceId;
}

QCoro::Task<void> DeviceSwitchDialogController::loadDevices()
{
    QPointer<DeviceSwitchDialogController> self(this);
    setLoading(true);
    updateView();
    // Filled locally, so _devices keeps its old content until the load is over and is left alone
    // if the controller has gone.
    QList<agent::LanDeviceInfo> devices;
    try {
        // The range expression is awaited once, before the first pass of the loop. Without a
        // client the list stays empty.
        if (QPointer<AIDeviceClient> client = _client)
            for (const agent::LanDeviceInfo &device : co_await client->getOnlineDevices()) {
                // Only these three fields are carried over; the others keep their defaults.
                agent::LanDeviceInfo kept;
                kept.id = device.id;
                kept.name = device.name;
                kept.ip = device.ip;
                devices << kept;
            }
    } catch (const std::exception &) {
        // Without the LAN the dialog offers this device alone.
        devices.clear();
    }
    if (!self)
        co_return;
    _devices = devices;
    setLoading(false);
    updateView();
}

QCoro::Task<void> DeviceSwitchDialogController::switchDevice(QWidget *dialogContext, QString deviceId)
{
    QPointer<DeviceSwitchDialogController> self(this);
    QPointer<QWidget> dialog(dialogContext);
    // The controller goes with the dialog: keep what runs after it.
    AfterSwitch afterSwitch = _afterSwitch;
    try {
        // The id is a by-value parameter and so lives in the coroutine across this await. If the
        // switch throws, the dialog stays open for another try.
        co_await DeviceSwitchService::switchDevice(_employee, deviceId, _client);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("切换设备失败"), base::errorMessage(e));
        co_return;
    }
    // Closed meanwhile: the switch stays, the chat is not re-initialised.
    if (!self || !dialog || !chat_popup_route::isShown(dialog))
        co_return;
    // From here on the controller may be destroyed, so only the local copy of the action is used.
    chat_popup_route::closeWith(dialog, true);
    if (!afterSwitch)
        co_return;
    // A failure here is only logged: the dialog has already closed with true and the switch is not
    // undone.
    try {
        co_await afterSwitch();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("切换设备失败"), base::errorMessage(e));
    }
}

} // namespace tavrio::mobile
