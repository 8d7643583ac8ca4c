/*
 * Answers project queries and writes by opening the database for the held path, building a
 * ProjectDao on it and awaiting one DAO call. The path is the only state a service keeps between
 * calls, so no call depends on an earlier one. Arguments are taken by value because a coroutine
 * can suspend while the database opens, and a reference to the caller's object could be gone by
 * then. The create methods differ from the rest in handing the record back with its new id.
 */
#include "local_store/src/services/local_project_service.h"

#include "local_store/src/dao/project_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"

namespace local_store {

LocalProjectService::LocalProjectService(QString path)
    : _path(std::move(path))
{
}

// The constructor is private, so the lambda here, which has member access, does the building for
// InstanceMap. The path is both the lookup key and the constructor argument.
LocalProjectService &LocalProjectService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalProjectService>::get(databasePath, [&] { return new LocalProjectService(databasePath); });
}

void LocalProjectService::resetForTesting()
{
    InstanceMap<LocalProjectService>::reset();
}

QCoro::Task<QList<LocalZoltProject>> LocalProjectService::queryProjectList()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.queryList();
}

QCoro::Task<QList<LocalZoltProject>> LocalProjectService::queryProjectByUuidList(QStringList uuids)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.queryByUuidList(std::move(uuids));
}

QCoro::Task<void> LocalProjectService::batchInsertProjects(QList<LocalZoltProject> projects)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_await dao.batchInsert(std::move(projects));
}

QCoro::Task<void> LocalProjectService::batchUpdateProjects(QList<LocalZoltProject> projects)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_await dao.batchUpdate(std::move(projects));
}

QCoro::Task<QList<LocalZoltProjectModule>> LocalProjectService::queryModules(QString projectUuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.queryModules(std::move(projectUuid));
}

QCoro::Task<QList<LocalZoltProjectSkill>> LocalProjectService::querySkills(QString projectUuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.querySkills(std::move(projectUuid));
}

QCoro::Task<QList<LocalZoltProjectIssue>> LocalProjectService::queryIssues(QString projectUuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.queryIssues(std::move(projectUuid));
}

QCoro::Task<QList<LocalZoltProjectPermission>> LocalProjectService::queryPermissions(QString projectUuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_return co_await dao.queryPermissions(std::move(projectUuid));
}

// The record is copied into the insert, not moved, because it is used again afterwards: the id the
// DAO returns overwrites whatever id the caller passed. A module sent in with id 0 and stored
// under 42 comes back with id 42 and its other fields as sent.
QCoro::Task<LocalZoltProjectModule> LocalProjectService::createModule(LocalZoltProjectModule module)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    const qint64 id = co_await dao.insertModule(module);
    module.id = id;
    co_return module;
}

QCoro::Task<LocalZoltProjectSkill> LocalProjectService::createSkill(LocalZoltProjectSkill skill)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    const qint64 id = co_await dao.insertSkill(skill);
    skill.id = id;
    co_return skill;
}

QCoro::Task<LocalZoltProjectIssue> LocalProjectService::createIssue(LocalZoltProjectIssue issue)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    const qint64 id = co_await dao.insertIssue(issue);
    issue.id = id;
    co_return issue;
}

// Goes through the DAO's insertPermission, so how an already stored permission is treated is
// settled by that insert and not here.
QCoro::Task<void> LocalProjectService::updatePermission(LocalZoltProjectPermission permission)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    ProjectDao dao(db);
    co_await dao.insertPermission(std::move(permission));
}

} // namespace local_store
