#pragma once

#include "local_store/src/database/database_handle.h"
#include "local_store/src/models/project_records.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <memory>

namespace local_store {

// Project queries and writes over one open space file.
class ProjectDao final
{
public:
    explicit ProjectDao(std::shared_ptr<DatabaseHandle> db);

    // Live projects, newest first, at most 50.
    QCoro::Task<QList<LocalZoltProject>> queryList();
    // Deleted rows included, no order.
    QCoro::Task<QList<LocalZoltProject>> queryByUuidList(QStringList uuids);
    QCoro::Task<void> batchInsert(QList<LocalZoltProject> projects);
    // Each project carries the id of the row it updates.
    QCoro::Task<void> batchUpdate(QList<LocalZoltProject> projects);

    QCoro::Task<QList<LocalZoltProjectModule>> queryModules(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectSkill>> querySkills(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectIssue>> queryIssues(QString projectUuid);
    QCoro::Task<QList<LocalZoltProjectPermission>> queryPermissions(QString projectUuid);

    QCoro::Task<qint64> insertModule(LocalZoltProjectModule module);
    QCoro::Task<qint64> insertSkill(LocalZoltProjectSkill skill);
    QCoro::Task<qint64> insertIssue(LocalZoltProjectIssue issue);
    QCoro::Task<qint64> insertPermission(LocalZoltProjectPermission permission);

private:
    std::shared_ptr<DatabaseHandle> _db;
};

} // namespace local_store
