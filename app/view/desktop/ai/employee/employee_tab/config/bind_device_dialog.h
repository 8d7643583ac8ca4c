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

class DesktopTextBlock;
class EmployeeConfigController;
class EmployeeDetailListRow;

// "绑定设备": the current binding, and the LAN devices the employee can move
// to, read anew on opening and on every refresh.
class BindDeviceDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnBind = std::function<void(const QString &deviceId, const QString &deviceName)>;
    static constexpr int kWidth = 480;
    static constexpr int kMaxContentHeight = 560;
    static constexpr int kMaxListHeight = 240;

    BindDeviceDialog(agent::AiEmployeeEntity employee, QString localDeviceId, EmployeeConfigController *controller,
                     OnBind onBind, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    const QList<agent::LanDeviceInfo> &devices() const { return _devices; }
    const QList<EmployeeDetailListRow *> &deviceRows() const { return _rows; }
    // The line shown instead of rows, empty while rows or the spinner show.
    QString emptyLine() const;
    QAbstractButton *refreshButton() const { return _refresh; }
    QAbstractButton *closeButton() const { return _close; }

    QCoro::Task<void> loadDevices();

Q_SIGNALS:
    void closeRequested();

private:
    bool hasBinding() const;
    QWidget *buildCurrentBinding();
    void rebuildList();

    agent::AiEmployeeEntity _employee;
    QString _localDeviceId;
    QPointer<EmployeeConfigController> _controller;
    OnBind _onBind;
    bool _loading = true;
    QList<agent::LanDeviceInfo> _devices;
    DesktopTextBlock *_header = nullptr;
    QVBoxLayout *_list = nullptr;
    QList<EmployeeDetailListRow *> _rows;
    DesktopTextBlock *_empty = nullptr;
    QAbstractButton *_refresh = nullptr;
    QAbstractButton *_close = nullptr;
};

} // namespace tavrio
