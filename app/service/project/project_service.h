#pragma once

#include "app/entity/zolt_project_records.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// The projects of one space with their modules, skills, issues and
// permission rules. Project tables stay on this device: nothing is pushed
// to synchronisation and nothing is announced.
class ProjectService
{
public:
    static ProjectService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual ~ProjectService();

    virtual QCoro::Task<QList<ZoltProject>> queryProjectList() = 0;
    virtual QCoro::Task<QList<ZoltProjectModule>> queryModules(QString projectUuid) = 0;
    virtual QCoro::Task<QList<ZoltProjectSkill>> querySkills(QString projectUuid) = 0;
    virtual QCoro::Task<QList<ZoltProjectIssue>> queryIssues(QString projectUuid) = 0;
    virtual QCoro::Task<QList<ZoltProjectPermission>> queryPermissions(QString projectUuid) = 0;
    virtual QCoro::Task<std::optional<ZoltProjectModule>> createModule(ZoltProjectModule module) = 0;
    virtual QCoro::Task<std::optional<ZoltProjectSkill>> createSkill(ZoltProjectSkill skill) = 0;
    virtual QCoro::Task<std::optional<ZoltProjectIssue>> createIssue(ZoltProjectIssue issue) = 0;
    virtual QCoro::Task<void> updatePermission(ZoltProjectPermission permission) = 0;
    // Project maps as ZoltProject::toJson writes them (the archive import).
    virtual QCoro::Task<void> mergeRows(std::vector<base::Json> rows) = 0;
};

} // namespace tavrio
