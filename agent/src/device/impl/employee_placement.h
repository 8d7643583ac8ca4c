#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>

namespace agent {

class EmployeeManagerImpl;
struct AiEmployeeEntity;

// The device an employee's agent runs on: its current device, else the one it
// was made on; empty when neither is set.
QString deviceOfEmployee(const AiEmployeeEntity &employee);

// Where the employees' agents run as this device stores them, each read once
// for one run of work (a pull, a push received). What a peer says of an employee (its agent's events, its replies, its rows)
// counts only from the employee's own device: a paired device cannot speak
// for an employee that lives on another one.
class EmployeePlacement final
{
public:
    explicit EmployeePlacement(EmployeeManagerImpl &employees);

    // Whether the employee is stored here and its agent runs on `deviceId`.
    QCoro::Task<bool> runsOn(QString employeeId, QString deviceId);

private:
    QPointer<EmployeeManagerImpl> _employees;
    // Employee id -> its device; empty text for one not stored here.
    QHash<QString, QString> _devices;
};

} // namespace agent
