#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/employee_entity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace tavrio {

class AIDeviceClient;
class DeviceOptionCard;
class DesktopDialogHost;

// "切换运行设备": this machine and the other online devices, the employee's
// current one marked; picking another moves the employee there.
class DeviceSwitchDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnSwitched = std::function<QCoro::Task<void>()>;
    static constexpr int kWidth = 400;

    // Without a client, the current space's; without a local id, the current space id.
    DeviceSwitchDialog(agent::AiEmployeeEntity employee, OnSwitched onSwitched, AIDeviceClient *client = nullptr,
                       QString localDeviceId = {}, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    const QString &localDeviceId() const { return _localDeviceId; }
    QAbstractButton *cancelButton() const { return _cancel; }
    // This machine first, then the other online devices in list order.
    const QList<DeviceOptionCard *> &cards() const { return _cards; }

    QCoro::Task<void> loadDevices();
    // Moves the employee; closes and then runs onSwitched only when it worked.
    QCoro::Task<void> switchDevice(QString deviceId);

    static DesktopDialogHost *createHost(QWidget *context, agent::AiEmployeeEntity employee, OnSwitched onSwitched,
                                         AIDeviceClient *client = nullptr, QString localDeviceId = {});
    static void show(QWidget *parent, agent::AiEmployeeEntity employee, std::function<QCoro::Task<void>()> onSwitched);

Q_SIGNALS:
    void closeRequested();
    // The switch finished and the dialog asked to close.
    void switched(const QString &deviceId);

private:
    void rebuild();

    agent::AiEmployeeEntity _employee;
    OnSwitched _onSwitched;
    QPointer<AIDeviceClient> _client;
    QString _localDeviceId;
    bool _loading = true;
    QList<agent::LanDeviceInfo> _devices;
    QVBoxLayout *_body = nullptr;
    QList<DeviceOptionCard *> _cards;
    QAbstractButton *_cancel = nullptr;
};

} // namespace tavrio
