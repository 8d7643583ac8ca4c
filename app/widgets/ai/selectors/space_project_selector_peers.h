/*
 * Declares the project selector's access to stored projects, devices and the employee's agent.
 * Project calls work from construction on, whereas agent calls depend on loadAgent() or
 * adoptAgent() having supplied a proxy. The agent layer's classes are only forward declared, which
 * keeps their headers out of the sources that include this one.
 */
#pragma once

#include "app/widgets/ai/selectors/project_selector_peers.h"

#include <QPointer>

namespace agent {
class CachedAgentProxy;
class DeviceClient;
class ProjectManagerImpl;
} // namespace agent

namespace tavrio {

class AIDeviceClient;

// The project selector's peers in the app: the current space's project
// service, its device client and the employee's agent proxy.
class SpaceProjectSelectorPeers final : public ProjectSelectorPeers
{
public:
    SpaceProjectSelectorPeers();

    // The space at construction time; a later switch of space does not alter it.
    QString spaceId() const override { return _spaceId; }
    QCoro::Task<QList<agent::ProjectEntity>> getAllProjects() override;
    QCoro::Task<std::optional<agent::ProjectEntity>> getProject(QString uuid) override;
    QCoro::Task<void> saveProject(agent::ProjectEntity project) override;
    QCoro::Task<void> updateProject(agent::ProjectEntity project) override;
    QCoro::Task<void> createProject(agent::ProjectEntity project) override;
    QCoro::Task<void> deleteProjectWithSync(QString uuid) override;
    bool deviceConnected() const override;
    QCoro::Task<void> broadcastProject(QString uuid) override;
    QMetaObject::Connection watchProjects(QObject *receiver, std::function<void()> onChange) override;
    std::optional<QString> devicePlatform(const QString &deviceId) const override;

    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId) override;
    QCoro::Task<bool> loadAgent(QString employeeId, std::optional<agent::AiEmployeeEntity> employee) override;
    // Only forgets the pointer; the proxy itself is not deleted.
    void dropAgent() override;
    bool hasAgent() const override;
    void adoptAgent(ProjectSelectorPeers &other) override;
    bool agentIsLocal() const override;
    std::optional<QString> agentCachedProjectUuid() const override;
    QCoro::Task<std::optional<QString>> agentCurrentProjectUuid() override;
    QCoro::Task<void> setAgentProject(std::optional<agent::ProjectData> project) override;
    QCoro::Task<bool> agentPathExists(QString path) override;
    std::shared_ptr<AgentFileProxy> agentFiles() override;
    QMetaObject::Connection watchAgentEvents(QObject *receiver,
                                             std::function<void(const agent::AgentEvent &)> onEvent) override;

    QCoro::Task<void> sleep(int ms) override;
    void toast(const QString &text) override;

private:
    // Never null, as it returns a reference; see the definition for how the manager is chosen.
    agent::ProjectManagerImpl &projects() const;
    // The agent layer's client behind the space's device client; none in tests with a fake.
    agent::DeviceClient *client() const;

    // Also the key for the project manager when there is no device client.
    QString _spaceId;
    // Not owned, and null once the client is destroyed, so test it before each use.
    QPointer<AIDeviceClient> _device;
    // Not owned either; a null pointer is what hasAgent() reports as no agent.
    QPointer<agent::CachedAgentProxy> _agent;
};

} // namespace tavrio
