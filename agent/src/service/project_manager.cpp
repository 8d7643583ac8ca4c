/*
 * Passes project reads and writes to the device's store and announces each successful write with a
 * signal. Every write takes a QPointer to the manager before it waits, since the manager can be
 * destroyed while the store works; the signal is sent only if it is still there. A store call that
 * throws skips the signal, and the error reaches whoever awaits the operation.
 */
#include "agent/src/service/project_manager.h"

#include "base/clock.h"
#include "base/instance_map.h"

#include <QPointer>

#include <memory>

namespace agent {

ProjectManagerImpl::ProjectManagerImpl(const QString &deviceId) : _store(DatabaseManager::getInstance(deviceId)) {}

ProjectManagerImpl &ProjectManagerImpl::getInstance(const QString &deviceId)
{
    // The lambda is written inside a member function, which gives it access to the private
    // constructor.
    return base::InstanceMap<ProjectManagerImpl>::get(deviceId, [&] { return new ProjectManagerImpl(deviceId); });
}

void ProjectManagerImpl::resetForTesting()
{
    base::InstanceMap<ProjectManagerImpl>::reset();
}

QCoro::Task<QList<ProjectEntity>> ProjectManagerImpl::getAllProjects()
{
    co_return co_await _store.findAllProjects();
}

QCoro::Task<std::optional<ProjectEntity>> ProjectManagerImpl::getProject(QString uuid)
{
    co_return co_await _store.findProject(uuid);
}

QCoro::Task<QList<ProjectEntity>> ProjectManagerImpl::searchProjects(QString keyword)
{
    // An empty keyword lists all projects instead of searching.
    if (keyword.isEmpty())
        co_return co_await getAllProjects();
    co_return co_await _store.searchProjects(keyword);
}

QCoro::Task<ProjectEntity> ProjectManagerImpl::createProject(ProjectEntity project)
{
    // The clock is read once, so a new project starts with equal create and update times.
    const qint64 now = base::Clock::current().nowMs();
    project.audit.createTime = now;
    project.audit.updateTime = now;
    // No signal once the manager went with its device during a wait.
    QPointer<ProjectManagerImpl> self(this);
    co_await _store.saveProject(project);
    if (self)
        emit projectChanged({ProjectChangeType::created});
    // The project lives in the coroutine's frame, so it can be returned, with its new times, even
    // when the manager is gone.
    co_return project;
}

QCoro::Task<void> ProjectManagerImpl::updateProject(ProjectEntity project)
{
    // Only the update time is set; the create time is stored as the caller passed it.
    project.audit.updateTime = base::Clock::current().nowMs();
    QPointer<ProjectManagerImpl> self(this);
    co_await _store.saveProject(project);
    if (self)
        emit projectChanged({ProjectChangeType::updated});
}

// Stores the project with the times it came with, unlike create and update, which stamp their own.
QCoro::Task<void> ProjectManagerImpl::saveProject(ProjectEntity project)
{
    QPointer<ProjectManagerImpl> self(this);
    // Must run before the save, which would make the project exist in either case. Deleted
    // projects count as existing, so saving over one is reported as updated, not created.
    const auto existing = co_await _store.findProjectIncludingDeleted(project.uuid);
    // The next step uses the store member, which is gone if the manager was destroyed during the
    // lookup.
    if (!self)
        co_return;
    co_await _store.saveProject(project);
    if (self)
        emit projectChanged({existing ? ProjectChangeType::updated : ProjectChangeType::created});
}

QCoro::Task<void> ProjectManagerImpl::deleteProject(QString uuid)
{
    QPointer<ProjectManagerImpl> self(this);
    co_await _store.deleteProject(uuid);
    // Sent whenever the store call returns normally; whether the uuid was known is not looked up.
    if (self)
        emit projectChanged({ProjectChangeType::deleted});
}

} // namespace agent
