#pragma once

#include "app/service/project/agent_project_feed.h"

#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// The projects of the current space's agent database for the project tab:
// search, selection, create, change and delete, each change sent to the
// other LAN devices; the list reloads after its store changes and pulls
// from the others when a device comes online.
class ProjectTabController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectTabController)

public:
    static constexpr int kRefreshDebounceMs = AgentProjectFeed::kRefreshDebounceMs;
    static constexpr int kDeviceSyncDelayMs = AgentProjectFeed::kDeviceSyncDelayMs;
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建项目失败: ");
    static inline const QString kUpdateFailedPrefix = QStringLiteral("更新项目失败: ");
    static inline const QString kDeleteFailedPrefix = QStringLiteral("删除项目失败: ");

    // Without a client, each operation takes the current space's one afresh.
    explicit ProjectTabController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                  QObject *parent = nullptr);
    ~ProjectTabController() override;

    // A new project record as the create dialog hands it over; blank texts are absent.
    static agent::ProjectEntity newProject(const QString &title, const QString &description, const QString &workPath,
                                           const QString &gitUrl, qint64 nowMs);
    // Subscribes once for the controller's life, then loads.
    void onInit();
    // Releases the subscriptions and stops the timers.
    void onDispose();
    void onReplace(const ProjectTabController &previous);

    QCoro::Task<void> loadProjects();
    void setSearchKeyword(const QString &keyword);
    void clearSearch();
    void selectProject(const QString &uuid);
    QCoro::Task<void> createProject(agent::ProjectEntity project);
    QCoro::Task<void> updateProject(agent::ProjectEntity project);
    QCoro::Task<void> deleteProject(QStringList uuids);

    QList<agent::ProjectEntity> filteredProjects() const;
    std::optional<agent::ProjectEntity> selectedProject() const;
    const QList<agent::ProjectEntity> &projects() const { return _projects; }
    const QString &searchKeyword() const { return _searchKeyword; }
    const std::optional<QString> &selectedUuid() const { return _selectedUuid; }
    bool isLoading() const { return _loading; }
    // Why the last load failed; the list then shows this with a way to try again.
    const std::optional<QString> &loadError() const { return _loadError; }
    bool isSubscribed() const { return _feed.isSubscribed(); }

Q_SIGNALS:
    void changed();
    void toastRequested(const QString &text);
    // The search field empties with the keyword.
    void searchCleared();

private:
    void _fail(const QString &prefix, const std::exception &e);

    AgentProjectFeed _feed;
    QList<agent::ProjectEntity> _projects;
    QString _searchKeyword;
    std::optional<QString> _selectedUuid;
    bool _loading = false;
    std::optional<QString> _loadError;
};

} // namespace tavrio
