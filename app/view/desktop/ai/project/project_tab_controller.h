#pragma once

#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace agent {
class DeviceClient;
class ProjectManagerImpl;
} // namespace agent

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
    static constexpr int kRefreshDebounceMs = 300;
    static constexpr int kDeviceSyncDelayMs = 1000;
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建项目失败: ");
    static inline const QString kUpdateFailedPrefix = QStringLiteral("更新项目失败: ");
    static inline const QString kDeleteFailedPrefix = QStringLiteral("删除项目失败: ");
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载项目列表失败: ");
    static inline const QString kSyncFailedPrefix = QStringLiteral("同步项目数据失败: ");
    static inline const QString kBroadcastFailedPrefix = QStringLiteral("广播项目数据失败: ");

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
    bool isSubscribed() const { return bool(_projectSub); }

Q_SIGNALS:
    void changed();
    void toastRequested(const QString &text);
    // The search field empties with the keyword.
    void searchCleared();

private:
    AIDeviceClient *_device() const;
    agent::ProjectManagerImpl &_projectManager() const;
    agent::DeviceClient *_agentClient() const;
    bool _connected() const;
    void _subscribeProjectChanges();
    void _subscribeDeviceEvents();
    void _debouncedRefresh();
    QCoro::Task<void> _syncProjectsFromDevices();
    QCoro::Task<void> _broadcastProjectToAllDevices(QString uuid);
    void _fail(const QString &prefix, const std::exception &e);

    QPointer<AIDeviceClient> _client;
    bool _hasInjectedClient = false;
    SyncTimers &_timers;
    QList<agent::ProjectEntity> _projects;
    QString _searchKeyword;
    std::optional<QString> _selectedUuid;
    bool _loading = false;
    QMetaObject::Connection _projectSub, _dataSyncSub, _deviceSub;
    int _refreshTimer = 0;
    int _deviceTimer = 0;
};

} // namespace tavrio
