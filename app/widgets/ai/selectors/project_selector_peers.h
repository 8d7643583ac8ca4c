#pragma once

#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace tavrio {

class AgentFileProxy;

// What the project selector reads and sets: the space's projects, the
// employee record and the employee's agent, plus its clock and toasts.
class ProjectSelectorPeers
{
public:
    virtual ~ProjectSelectorPeers() = default;

    virtual QString spaceId() const = 0;
    virtual QCoro::Task<QList<agent::ProjectEntity>> getAllProjects() = 0;
    virtual QCoro::Task<std::optional<agent::ProjectEntity>> getProject(QString uuid) = 0;
    virtual QCoro::Task<void> saveProject(agent::ProjectEntity project) = 0;
    virtual QCoro::Task<void> updateProject(agent::ProjectEntity project) = 0;
    virtual QCoro::Task<void> createProject(agent::ProjectEntity project) = 0;
    // Deletes on this device and on the others.
    virtual QCoro::Task<void> deleteProjectWithSync(QString uuid) = 0;
    virtual bool deviceConnected() const = 0;
    virtual QCoro::Task<void> broadcastProject(QString uuid) = 0;
    // Every change of the space's projects; the connection ends the watch.
    virtual QMetaObject::Connection watchProjects(QObject *receiver, std::function<void()> onChange) = 0;
    // The LAN platform of a cached device ("windows", ...), none when unknown.
    virtual std::optional<QString> devicePlatform(const QString &deviceId) const = 0;

    virtual QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId) = 0;
    // Obtains the employee's agent; false when none is held afterwards.
    virtual QCoro::Task<bool> loadAgent(QString employeeId, std::optional<agent::AiEmployeeEntity> employee) = 0;
    virtual void dropAgent() = 0;
    virtual bool hasAgent() const = 0;
    // Takes over the agent `other` holds (a replaced selector's).
    virtual void adoptAgent(ProjectSelectorPeers &other) = 0;
    // The agent runs in this program.
    virtual bool agentIsLocal() const = 0;
    virtual std::optional<QString> agentCachedProjectUuid() const = 0;
    virtual QCoro::Task<std::optional<QString>> agentCurrentProjectUuid() = 0;
    virtual QCoro::Task<void> setAgentProject(std::optional<agent::ProjectData> project) = 0;
    virtual QCoro::Task<bool> agentPathExists(QString path) = 0;
    // The agent's disks for the folder picker; none without an agent.
    virtual std::shared_ptr<AgentFileProxy> agentFiles() = 0;
    virtual QMetaObject::Connection watchAgentEvents(QObject *receiver,
                                                     std::function<void(const agent::AgentEvent &)> onEvent) = 0;

    // Completes after `ms`; tests hand in a timer they fire themselves.
    virtual QCoro::Task<void> sleep(int ms) = 0;
    virtual void toast(const QString &text) = 0;
};

} // namespace tavrio
