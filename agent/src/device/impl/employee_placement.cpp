/*
 * Decides which device an employee belongs to and answers whether it is a given one, reading each
 * employee from the manager once and remembering the result for the life of the object.
 */
#include "agent/src/device/impl/employee_placement.h"

#include "agent/src/service/employee_manager.h"

namespace agent {

QString deviceOfEmployee(const AiEmployeeEntity &employee)
{
    if (employee.currentDeviceId && !employee.currentDeviceId->isEmpty())
        return *employee.currentDeviceId;
    return employee.deviceId.value_or(QString());
}

EmployeePlacement::EmployeePlacement(EmployeeManagerImpl &employees) : _employees(&employees) {}

QCoro::Task<bool> EmployeePlacement::runsOn(QString employeeId, QString deviceId)
{
    if (employeeId.isEmpty() || deviceId.isEmpty())
        co_return false;
    auto known = _devices.constFind(employeeId);
    if (known == _devices.constEnd()) {
        // Copied to a local guard; with the manager gone the answer is no, and nothing is
        // remembered.
        QPointer<EmployeeManagerImpl> employees = _employees;
        if (!employees)
            co_return false;
        // A deleted employee's late words still come from its own device.
        const auto stored = co_await employees->getEmployeeIncludingDeleted(employeeId);
        // An employee not stored is remembered with empty text, so it is refused from then on
        // without another read. The iterator is set anew because the one from before the wait may
        // no longer be valid.
        known = _devices.insert(employeeId, stored ? deviceOfEmployee(*stored) : QString());
    }
    co_return !known->isEmpty() && *known == deviceId;
}

} // namespace agent
