/*
 * Declares the per-device project service, whose operations are coroutines over one store. Callers
 * obtain it by device id, await an operation and listen to one signal for changes; the signal
 * tells them what kind of change happened.
 */
#pragma once

#include "agent/src/persistence/stores/project_store.h"
#include "agent/src/service/change_events.h"

#include <QObject>

namespace agent {

// Projects of one device id; one event per service operation, after the write.
class ProjectManagerImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectManagerImpl)

public:
    static ProjectManagerImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<QList<ProjectEntity>> getAllProjects();
    QCoro::Task<std::optional<ProjectEntity>> getProject(QString uuid);
    QCoro::Task<QList<ProjectEntity>> searchProjects(QString keyword);
    // Returns the project as stored, with the times set here, so callers should go on with the
    // result and not their own copy.
    QCoro::Task<ProjectEntity> createProject(ProjectEntity project);
    QCoro::Task<void> updateProject(ProjectEntity project);
    QCoro::Task<void> saveProject(ProjectEntity project);
    QCoro::Task<void> deleteProject(QString uuid);

    const ProjectStore &store() const { return _store; }

signals:
    void projectChanged(const agent::ProjectChangeEvent &event);

private:
    explicit ProjectManagerImpl(const QString &deviceId);
    ProjectStore _store;
};

} // namespace agent
