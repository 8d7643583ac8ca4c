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

class DesktopDialogHost;
class MobileText;

namespace mobile {

class EmployeeConfigController;

// "绑定设备": the current binding and the LAN devices offered in its place,
// read anew on opening and on "刷新设备列表".
class BindDeviceDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnBind = std::function<void(const QString &deviceId, const QString &label)>;

    BindDeviceDialog(agent::AiEmployeeEntity employee, QString localDeviceId, EmployeeConfigController *controller,
                     OnBind onBind, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    // The "绑定" buttons of the offered devices, in order.
    const QList<QAbstractButton *> &bindButtons() const { return _binds; }
    QString emptyLine() const;
    QAbstractButton *closeButton() const { return _close; }
    QAbstractButton *refreshButton() const { return _refresh; }

    QCoro::Task<void> loadDevices();
    // os, os version and ip, else "在线".
    static QString deviceSubtitle(const agent::LanDeviceInfo &device);

    static DesktopDialogHost *createHost(QWidget *context, agent::AiEmployeeEntity employee,
                                         EmployeeConfigController *controller, OnBind onBind);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isBound() const;
    void rebuildList();

    agent::AiEmployeeEntity _employee;
    QString _localDeviceId;
    QPointer<EmployeeConfigController> _controller;
    OnBind _onBind;
    bool _loading = true;
    QList<agent::LanDeviceInfo> _devices;
    QVBoxLayout *_list = nullptr;
    QWidget *_listBox = nullptr;
    QList<QAbstractButton *> _binds;
    MobileText *_empty = nullptr;
    QAbstractButton *_close = nullptr;
    QAbstractButton *_refresh = nullptr;
};

} // namespace mobile
} // namespace tavrio
