/*
 * Keeps two tables in memory, employee to online state and employee to device, and emits a signal
 * when an entry changes. An employee counts as online when its device is this one or one the
 * registry reports reachable. startListening ties the tracker to the employee manager: a change
 * event first settles the employee it carries, then starts a pass over all stored employees. All
 * writes go through _update and _place, which drop repeats, so listeners hear of real changes
 * only. Queries read the tables alone and never ask the database.
 */
#include "agent/src/device/impl/employee_online_tracker.h"

#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/employee_placement.h"
#include "agent/src/service/employee_manager.h"

#include <QPointer>

namespace agent {

EmployeeOnlineTracker::EmployeeOnlineTracker(DeviceServices services, const DeviceRegistry &registry, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId), _services(services), _registry(registry)
{
}

std::optional<bool> EmployeeOnlineTracker::isEmployeeOnline(const QString &employeeId) const
{
    for (const auto &[id, online] : _online)
        if (id == employeeId)
            return online;
    // Not decided yet is a third answer, distinct from offline; callers must not read it as false
    // without meaning to.
    return std::nullopt;
}

std::optional<QString> EmployeeOnlineTracker::deviceOfEmployee(const QString &employeeId) const
{
    const auto it = _employeeDevices.find(employeeId);
    if (it == _employeeDevices.end())
        return std::nullopt;
    return it->second;
}

// Stores the state and signals it only when it differs from the known one. A first decision is
// signalled too, even when it is offline.
void EmployeeOnlineTracker::_update(const QString &employeeId, bool online, const QString &deviceId)
{
    for (auto &[id, state] : _online) {
        if (id != employeeId)
            continue;
        if (state == online)
            return;
        // Stored before the signal, so a listener that asks isEmployeeOnline gets the new value.
        // The method returns right after the emit because a listener may add an entry and
        // invalidate this loop's references.
        state = online;
        emit employeeOnlineChanged(employeeId, online);
        return;
    }
    _online.emplace_back(employeeId, online);
    _log.info(QStringLiteral("[updateState] empId=") + employeeId.left(8) + QStringLiteral("..., new=")
              + (online ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", devId=") + deviceId);
    emit employeeOnlineChanged(employeeId, online);
}

QCoro::Task<void> EmployeeOnlineTracker::refreshEmployeeOnlineStates()
{
    // The tracker can be destroyed while the query is suspended. The guard is tested after the
    // wait, and in the handler, before any member is touched.
    QPointer<EmployeeOnlineTracker> self(this);
    try {
        const QList<AiEmployeeEntity> employees = co_await _services.employees.getEmployees(true);
        if (!self)
            co_return;
        for (const AiEmployeeEntity &employee : employees) {
            const QString device = agent::deviceOfEmployee(employee);
            // An employee without a device keeps the placement stored earlier, if there is one,
            // but is set offline below.
            if (!device.isEmpty())
                _place(employee.uuid, device);
            // For example, with this device "A": an employee on "A" is online without asking the
            // registry, one on "B" only while "B" is reachable, and one with no device is offline.
            const bool online = !device.isEmpty() && (device == _deviceId || _registry.isReachable(device));
            _update(employee.uuid, online, device);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("refreshEmployeeOnlineStates failed: ") + QString::fromUtf8(e.what()));
    }
}

// Works from the stored placements, with no query, so the states are changed when the call
// returns. This device's own employees are never touched.
void EmployeeOnlineTracker::markDeviceEmployeesOffline(const QString &deviceId)
{
    if (deviceId == _deviceId)
        return;
    // Iterates over a copy because _update emits, and a listener that leads to a new entry would
    // reallocate _online under the loop.
    const auto snapshot = _online;
    for (const auto &[id, online] : snapshot) {
        const auto it = _employeeDevices.find(id);
        if (online && it != _employeeDevices.end() && it->second == deviceId)
            _update(id, false, deviceId);
    }
}

QCoro::Task<void> EmployeeOnlineTracker::markAllRemoteEmployeesOffline()
{
    QPointer<EmployeeOnlineTracker> self(this);
    try {
        const QList<AiEmployeeEntity> employees = co_await _services.employees.getEmployees(true);
        if (!self)
            co_return;
        for (const AiEmployeeEntity &employee : employees) {
            // An undecided employee yields nullopt, which does not equal true, so this pass only
            // turns online entries off and adds none.
            if (employee.currentDeviceId.value_or(QString()) != _deviceId && isEmployeeOnline(employee.uuid) == true)
                _update(employee.uuid, false, agent::deviceOfEmployee(employee));
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("markAllRemoteEmployeesOffline failed: ") + QString::fromUtf8(e.what()));
    }
}

void EmployeeOnlineTracker::startListening()
{
    if (_listening) {
        _log.info(QStringLiteral("[startListening] 已启动，跳过, deviceId=") + _deviceId);
        return;
    }
    _listening = true;
    _log.info(QStringLiteral("[startListening] 启动事件监听, deviceId=") + _deviceId);
    QObject::connect(&_services.employees, &EmployeeManagerImpl::employeeEvent, this,
                     &EmployeeOnlineTracker::_onEmployeeChanged);
    // Stored employees raise no change event after a restart; without this pass
    // the ones of this device read as unknown (shown offline) until one is edited.
    refreshEmployeeOnlineStates();
}

void EmployeeOnlineTracker::_onEmployeeChanged(const EmployeeChangeEvent &event)
{
    // Settled at once from the record in the event, so its listeners need not wait for the query
    // that follows.
    if (event.employee)
        _setSingleEmployeeOnlineState(*event.employee);
    else
        _log.info(QStringLiteral("[onEmployeeChanged] employee=null, 跳过单员工设置"));
    // Started without waiting for it. For an event that carries no employee, this pass is the only
    // thing that updates the tables.
    refreshEmployeeOnlineStates();
}

void EmployeeOnlineTracker::_setSingleEmployeeOnlineState(const AiEmployeeEntity &employee)
{
    const QString device = agent::deviceOfEmployee(employee);
    if (device.isEmpty()) {
        _log.info(QStringLiteral("[setSingleOnline] devId 为空，跳过设置！(currentDeviceId 和 deviceId 都为 null)"));
        return;
    }
    // Placed before the state is signalled, so a listener of employeeOnlineChanged that asks for
    // the device gets the new one. refreshEmployeeOnlineStates keeps the same order.
    _place(employee.uuid, device);
    _update(employee.uuid, device == _deviceId || _registry.isReachable(device), device);
}

void EmployeeOnlineTracker::_place(const QString &employeeId, const QString &deviceId)
{
    // A new employee gets an empty entry here, which differs from any real device id, so the first
    // placement is signalled as well. Both callers pass a non-empty device.
    QString &known = _employeeDevices[employeeId];
    if (known == deviceId)
        return;
    known = deviceId;
    emit employeePlaced(employeeId, deviceId);
}

} // namespace agent
