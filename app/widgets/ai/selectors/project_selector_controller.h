#pragma once

#include "app/service/employee_chat/chat_selectors.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class ProjectSelectorPeers;

// Which project a chat's agent works in: reads the agent's binding, lists
// the space's projects and sets a pick on the agent.
class ProjectSelectorController final : public QObject, public ChatProjectSelector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSelectorController)

public:
    static constexpr int kWaitMs = 4000;
    using Project = std::optional<agent::ProjectEntity>;

    explicit ProjectSelectorController(std::unique_ptr<ProjectSelectorPeers> peers, QString employeeId = {});
    ~ProjectSelectorController() override;

    bool simplified = true;
    const QList<agent::ProjectEntity> &projects() const { return _projects; }
    const std::optional<QString> &selectedProjectUuid() const { return _selectedProjectUuid; }
    const QHash<QString, QString> &workPaths() const { return _workPaths; }
    bool isLoading() const { return _isLoading; }
    Project selectedProject() const;

    QCoro::Task<void> initialize();
    QCoro::Task<void> loadProjects();
    QCoro::Task<void> onProjectSelected(Project project);

    // ChatProjectSelector
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> refreshAgentProxy() override;
    void setOnChanged(Changed callback) override { _onProjectChanged = std::move(callback); }

Q_SIGNALS:
    void updateView();

private:
    QCoro::Task<void> loadAgentProxy();
    std::optional<QString> agentProjectUuid() const;
    void restoreSelectedProject();
    void notifyLater(Project project);

    std::unique_ptr<ProjectSelectorPeers> _peers;
    QString _employeeId;
    bool _ready = false;
    QList<agent::ProjectEntity> _projects;
    std::optional<QString> _selectedProjectUuid;
    bool _isLoading = true;
    std::optional<agent::AiEmployeeEntity> _employee;
    QHash<QString, QString> _workPaths;
    std::optional<QString> _agentProjectUuid;
    bool _notifyPending = false;
    Changed _onProjectChanged;
};

} // namespace tavrio
