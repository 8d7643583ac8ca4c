#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

namespace tavrio {

// The employee skill records of the current space's device and their
// broadcast to the other LAN devices, as the employee tabs use them.
class EmployeeSkillClient
{
public:
    virtual ~EmployeeSkillClient() = default;

    virtual QCoro::Task<QList<agent::AiEmployeeSkillEntity>> getSkills(QString employeeId) = 0;
    virtual QCoro::Task<agent::AiEmployeeSkillEntity> createSkill(agent::AiEmployeeSkillEntity skill) = 0;
    virtual QCoro::Task<void> updateSkill(agent::AiEmployeeSkillEntity skill) = 0;
    // A soft delete.
    virtual QCoro::Task<void> deleteSkill(QString uuid) = 0;
    virtual QCoro::Task<void> setSkillEnabled(QString uuid, bool enabled) = 0;
    virtual QCoro::Task<void> broadcastSkillToAllDevices(QString employeeId) = 0;
    // This device's skills folder; empty while the device is not set up.
    virtual QString skillsDir() const { return {}; }
    // Calls `onChange` with the employee id of each stored skill change while
    // `receiver` lives; none when the store is not up.
    virtual QMetaObject::Connection onSkillChanged(QObject *receiver,
                                                   std::function<void(const QString &employeeId)> onChange);
    // Pulls the skill records of the other online devices.
    virtual QCoro::Task<void> syncSkillsFromDevices();

    // The skill manager of the current space's device client; the one a test
    // installed instead, when there is one. Taken afresh per operation.
    static EmployeeSkillClient &forCurrentSpace();
    static void setForTesting(EmployeeSkillClient *client);
};

} // namespace tavrio
