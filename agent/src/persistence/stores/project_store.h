/*
 * Gives coroutine access to projects and to the modules, skills and issues stored under them. The
 * public methods are typed per entity, for local saves, for reads and for merging records that
 * come from a remote side. The private templates take the record type as a parameter, and the two
 * that write also take the table name, so one body can serve several tables.
 */
#pragma once

#include "agent/src/persistence/entities/project_entities.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// The four project tables. Saves and remote merges publish nothing; the
// project service does.
class ProjectStore final : public StoreBase
{
public:
    explicit ProjectStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("ProjectStore")) {}

    // Parameters are taken by value because a coroutine may still be suspended when the caller's
    // arguments are gone; a reference parameter could dangle after the first wait.
    QCoro::Task<void> saveProject(ProjectEntity project) const;
    QCoro::Task<void> saveModule(ProjectModuleEntity module) const;
    QCoro::Task<void> saveSkill(ProjectSkillEntity skill) const;
    QCoro::Task<void> saveIssue(ProjectIssueEntity issue) const;

    QCoro::Task<std::optional<ProjectEntity>> findProject(QString uuid) const;
    QCoro::Task<std::optional<ProjectEntity>> findProjectIncludingDeleted(QString uuid) const;
    QCoro::Task<QList<ProjectEntity>> findAllProjects() const;
    QCoro::Task<QList<ProjectEntity>> findAllProjectsIncludingDeleted() const;
    QCoro::Task<QList<ProjectEntity>> searchProjects(QString keyword) const;
    QCoro::Task<QList<ProjectModuleEntity>> findModules(QString projectUuid) const;
    QCoro::Task<QList<ProjectModuleEntity>> findAllModulesIncludingDeleted() const;
    QCoro::Task<QList<ProjectSkillEntity>> findSkills(QString projectUuid) const;
    QCoro::Task<QList<ProjectSkillEntity>> findAllSkillsIncludingDeleted() const;
    QCoro::Task<QList<ProjectIssueEntity>> findIssues(QString projectUuid) const;
    QCoro::Task<QList<ProjectIssueEntity>> findAllIssuesIncludingDeleted() const;
    QCoro::Task<void> deleteProject(QString uuid) const;

    QCoro::Task<bool> upsertFromRemote(ProjectEntity project) const;
    QCoro::Task<bool> upsertModuleFromRemote(ProjectModuleEntity module) const;
    QCoro::Task<bool> upsertSkillFromRemote(ProjectSkillEntity skill) const;
    QCoro::Task<bool> upsertIssueFromRemote(ProjectIssueEntity issue) const;

private:
    // E appears only in the return type, so a call must name it explicitly, as in
    // _query<ProjectEntity>(...); _save and _upsert can deduce it from the record.
    template<typename E>
    QCoro::Task<QList<E>> _query(QString text, base::sql::Args args) const;
    template<typename E>
    QCoro::Task<void> _save(QString table, E record) const;
    template<typename E>
    QCoro::Task<bool> _upsert(QString table, E incoming) const;
};

} // namespace agent
