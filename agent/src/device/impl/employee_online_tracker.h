#pragma once

#include "agent/src/device/device_services.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <map>
#include <optional>
#include <vector>

namespace agent {

class DeviceRegistry;
struct AiEmployeeEntity;
struct EmployeeChangeEvent;

// Which AI employees can be reached: those running on this device or on a
// device the registry has seen online while this device's link is up.
class EmployeeOnlineTracker final : public QObject
{
    Q_OBJECT

public:
    EmployeeOnlineTracker(DeviceServices services, const DeviceRegistry &registry, QObject *parent = nullptr);

    std::optional<bool> isEmployeeOnline(const QString &employeeId) const;
    // The device the employee's agent runs on as last stored here; nothing
    // for an employee not decided yet.
    std::optional<QString> deviceOfEmployee(const QString &employeeId) const;
    QCoro::Task<void> refreshEmployeeOnlineStates();
    void markDeviceEmployeesOffline(const QString &deviceId);
    QCoro::Task<void> markAllRemoteEmployeesOffline();
    // Follows the device's employee changes for the tracker's whole life.
    void startListening();
    bool isListening() const { return _listening; }

signals:
    void employeeOnlineChanged(const QString &employeeId, bool online);
    // The device the employee runs on changed as stored here (a move, or first known).
    void employeePlaced(const QString &employeeId, const QString &deviceId);

private:
    void _update(const QString &employeeId, bool online, const QString &deviceId);
    void _onEmployeeChanged(const EmployeeChangeEvent &event);
    void _setSingleEmployeeOnlineState(const AiEmployeeEntity &employee);
    void _place(const QString &employeeId, const QString &deviceId);

    QString _deviceId;
    DeviceServices _services;
    const DeviceRegistry &_registry;
    // Kept in the order employees were first decided.
    std::vector<std::pair<QString, bool>> _online;
    std::map<QString, QString> _employeeDevices;
    bool _listening = false;
    Logger _log{QStringLiteral("EmployeeOnlineTracker")};
};

} // namespace agent
