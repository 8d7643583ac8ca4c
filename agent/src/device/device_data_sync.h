#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace agent {

// The data sync of a device as its device client forwards to it: employees,
// sessions, summaries, skills and projects pulled from and pushed to other devices.
class DeviceDataSync
{
public:
    virtual ~DeviceDataSync() = default;
    // Everything other devices hold: the pull made on every connection.
    virtual QCoro::Task<void> syncAllFromDevices() = 0;
    virtual QCoro::Task<void> syncEmployeesFromDevices() = 0;
    virtual QCoro::Task<std::optional<AiEmployeeEntity>> syncEmployeeFromDevice(QString employeeId) = 0;
    virtual QCoro::Task<bool> syncEmployeeToDevice(QString employeeId, QString targetDeviceId) = 0;
    virtual QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) = 0;
    virtual QCoro::Task<void> deleteEmployeeWithSync(QString employeeId) = 0;
    virtual QCoro::Task<void> syncSessionsFromDevices() = 0;
    virtual QCoro::Task<void> syncSessionSummariesFromDevices() = 0;
    virtual QCoro::Task<void> deleteSessionWithSync(QString employeeId) = 0;
    virtual QCoro::Task<void> syncSkillsFromDevices() = 0;
    virtual QCoro::Task<void> broadcastSkillToAllDevices(QString employeeId) = 0;
    virtual QCoro::Task<void> broadcastGlobalSkillsToAllDevices() = 0;
    virtual QCoro::Task<void> syncProjectsFromDevices() = 0;
    virtual QCoro::Task<void> broadcastProjectToAllDevices(QString projectId) = 0;
    virtual QCoro::Task<void> deleteProjectWithSync(QString projectId) = 0;
    // Fetches a folder skill's files from the online devices; the local path, or none.
    virtual QCoro::Task<std::optional<QString>> syncSingleFolderSkill(QString skillId, QString skillName,
                                                                      std::optional<QString> originName) = 0;
};

} // namespace agent
