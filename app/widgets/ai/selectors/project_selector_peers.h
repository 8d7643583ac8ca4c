#pragma once

#include "agent/src/agent/entity/project_data.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// What the project selector reads and sets: the space's projects, the
// employee record and the employee's agent, plus its clock and toasts.
class ProjectSelectorPeers
{
public:
    virtual ~ProjectSelectorPeers() = default;

    virtual QCoro::Task<QList<agent::ProjectEntity>> getAllProjects() = 0;
    virtual QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId) = 0;
    // Obtains the employee's agent; false when none is held afterwards.
    virtual QCoro::Task<bool> loadAgent(QString employeeId, std::optional<agent::AiEmployeeEntity> employee) = 0;
    virtual void dropAgent() = 0;
    virtual bool hasAgent() const = 0;
    virtual std::optional<QString> agentCachedProjectUuid() const = 0;
    virtual QCoro::Task<std::optional<QString>> agentCurrentProjectUuid() = 0;
    virtual QCoro::Task<void> setAgentProject(std::optional<agent::ProjectData> project) = 0;

    // Completes after `ms`; tests hand in a timer they fire themselves.
    virtual QCoro::Task<void> sleep(int ms) = 0;
    virtual void toast(const QString &text) = 0;
};

} // namespace tavrio
