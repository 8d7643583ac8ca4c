/*
 * Declares asynchronous access to projects and their modules, skills, issues and permissions for
 * one database path. Callers obtain the service through getInstance, since the constructor is
 * private, and await the returned tasks; results and new ids are there only once a task has
 * finished.
 */
#pragma once

#include "local_store/src/models/project_records.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

namespace local_store {

// Projects and their parts, each call through a fresh ProjectDao; records stored unchanged.
class LocalProjectService final
{
public:
    static LocalProjectService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<QList<LocalZoltProject>> queryProjectList();
    QCoro::Task<QList<LocalZoltProject>> queryProjectByUuidList(QStringList uuids);
    QCoro::Task<void> batchInsertProjects(QList<LocalZoltProject> projects);
    QCoro::Task<void> batchUpdateProjects(QList<LocalZoltProject> projects);
    QCoro::Task<QList<LocalZoltProjectModule>> queryModules(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectSkill>> querySkills(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectIssue>> queryIssues(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectPermission>> queryPermissions(QString projectUuid);
    // Go on with the returned record, not the one passed in: only the copy that comes back carries
    // the id given on insert. The same holds for skills and issues.
    QCoro::Task<LocalZoltProjectModule> createModule(LocalZoltProjectModule module);
    QCoro::Task<LocalZoltProjectSkill> createSkill(LocalZoltProjectSkill skill);
    QCoro::Task<LocalZoltProjectIssue> createIssue(LocalZoltProjectIssue issue);
    QCoro::Task<void> updatePermission(LocalZoltProjectPermission permission);

private:
    explicit LocalProjectService(QString path);
    QString _path;
};

} // namespace local_store
