#pragma once

#include "app/service/employee_chat/chat_selectors.h"
#include "app/widgets/ai/selectors/pending_load.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class ProjectSelectorPeers;
class ProjectSelectorPrompts;

// Which project a chat's agent works in: reads the agent's binding, lists
// the space's projects, sets a pick on the agent and makes sure the pick has
// a work path that exists on the agent's device.
class ProjectSelectorController final : public QObject, public ChatProjectSelector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSelectorController)

public:
    static constexpr int kWaitMs = 4000;
    using Project = std::optional<agent::ProjectEntity>;

    ProjectSelectorController(std::unique_ptr<ProjectSelectorPeers> peers,
                              std::unique_ptr<ProjectSelectorPrompts> prompts, QString employeeId = {});
    ~ProjectSelectorController() override;

    bool simplified = true;
    const QString &employeeId() const { return _employeeId; }
    const QList<agent::ProjectEntity> &projects() const { return _projects; }
    const std::optional<QString> &selectedProjectUuid() const { return _selectedProjectUuid; }
    const QHash<QString, QString> &workPaths() const { return _workPaths; }
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    bool isLoading() const { return _isLoading; }
    Project selectedProject() const;
    ProjectSelectorPeers &peers() const { return *_peers; }
    ProjectSelectorPrompts *prompts() const { return _prompts.get(); }

    // The first call starts the loads; later calls do nothing.
    void didChangeDependencies();
    // Loads even when no view was shown; waits at most 4 s for each pending load.
    QCoro::Task<void> ensureLoaded();
    QCoro::Task<void> loadProjects();
    QCoro::Task<void> onProjectSelected(Project project);
    // Takes over the state and agent of the instance it replaces.
    void onReplace(ProjectSelectorController &old);
    void onDispose();

    QCoro::Task<void> showWorkPathDialog(QString projectUuid, QString title);
    QCoro::Task<bool> checkPathExists(QString path);
    bool checkRemoteWindows(const std::optional<QString> &deviceId) const;

    // ChatProjectSelector
    QCoro::Task<void> refresh() override;
    QCoro::Task<void> refreshAgentProxy() override;
    void setOnChanged(Changed callback) override { _onProjectChanged = std::move(callback); }

Q_SIGNALS:
    void updateView();

private:
    void startProjectLoad();
    QCoro::Task<void> loadAgentProxy();
    QCoro::Task<void> waitForLoad(PendingLoad &load);
    QCoro::Task<void> loadProjectsTracked();
    void subscribePmChanges();
    void subscribeAgentEvents();
    void cancelSubscriptions();
    std::optional<QString> agentProjectUuid() const;
    QCoro::Task<Project> loadProject(QString uuid);
    void restoreSelectedProject();
    void notifyLater(Project project);

    QCoro::Task<void> validatePathAndPrompt(QString projectUuid, QString path, QString title);
    void promptLater(QString projectUuid, QString title);
    QCoro::Task<std::optional<QString>> browseWorkPath();
    QCoro::Task<void> updateProjectWorkPath(agent::ProjectEntity project, QString path);
    QCoro::Task<void> setProjectWorkPath(QString projectUuid, QString path);

    std::unique_ptr<ProjectSelectorPeers> _peers;
    std::unique_ptr<ProjectSelectorPrompts> _prompts;
    QString _employeeId;
    bool _ready = false;
    QList<agent::ProjectEntity> _projects;
    std::optional<QString> _selectedProjectUuid;
    bool _isLoading = true;
    std::optional<agent::AiEmployeeEntity> _employee;
    QHash<QString, QString> _workPaths;
    std::optional<QString> _agentProjectUuid;
    bool _notifyPending = false;
    int _loadsRunning = 0;
    PendingLoad _agentProxyLoad;
    PendingLoad _projectLoad;
    QMetaObject::Connection _pmSubscription;
    QMetaObject::Connection _agentSubscription;
    Changed _onProjectChanged;
};

} // namespace tavrio
