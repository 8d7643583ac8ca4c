#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>

#include <functional>

namespace tavrio {
class AIDeviceClient;
}

namespace tavrio::mobile {

// Which device the AI employee runs on: this one, keyed by the current
// space's id, or an online device of the local network.
class DeviceSwitchDialogController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using AfterSwitch = std::function<QCoro::Task<void>()>;

    // Without a client, the current space's; without a local id, the current space's id.
    DeviceSwitchDialogController(agent::AiEmployeeEntity employee, AfterSwitch afterSwitch,
                                 AIDeviceClient *client = nullptr, QString localDeviceId = {},
                                 QObject *parent = nullptr);

    const agent::AiEmployeeEntity &employee() const { return _employee; }
    const QString &localDeviceId() const { return _localDeviceId; }
    // Id, name and address of each online device, in the client's order.
    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    // The listed devices other than this one.
    QList<agent::LanDeviceInfo> otherDevices() const;
    bool isCurrentDevice(const QString &deviceId) const;

    QCoro::Task<void> loadDevices();
    // Closes the dialog and runs the after-switch action once the switch worked.
    QCoro::Task<void> switchDevice(QWidget *dialogContext, QString deviceId);

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

private:
    agent::AiEmployeeEntity _employee;
    AfterSwitch _afterSwitch;
    QPointer<AIDeviceClient> _client;
    QString _localDeviceId;
    QList<agent::LanDeviceInfo> _devices;
};

} // namespace tavrio::mobile
