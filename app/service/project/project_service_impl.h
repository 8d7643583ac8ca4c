/*
 * Declares the implementation of ProjectService that is bound to one space id for its whole life.
 * Callers get it through getInstance, and the methods find the space's database from that id at
 * the time of the call.
 */
#pragma once

#include "app/service/project/project_service.h"
#include "base/async_mutex.h"

namespace tavrio {

class ProjectServiceImpl final : public ProjectService
{
public:
    static ProjectServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~ProjectServiceImpl() override;

    QCoro::Task<QList<ZoltProject>> queryProjectList() override;
    QCoro::Task<QList<ZoltProjectModule>> queryModules(QString projectUuid) override;
    QCoro::Task<QList<ZoltProjectSkill>> querySkills(QString projectUuid) override;
    QCoro::Task<QList<ZoltProjectIssue>> queryIssues(QString projectUuid) override;
    QCoro::Task<QList<ZoltProjectPermission>> queryPermissions(QString projectUuid) override;
    QCoro::Task<std::optional<ZoltProjectModule>> createModule(ZoltProjectModule module) override;
    QCoro::Task<std::optional<ZoltProjectSkill>> createSkill(ZoltProjectSkill skill) override;
    QCoro::Task<std::optional<ZoltProjectIssue>> createIssue(ZoltProjectIssue issue) override;
    QCoro::Task<void> updatePermission(ZoltProjectPermission permission) override;
    QCoro::Task<void> mergeRows(std::vector<base::Json> rows) override;

    const QString &spaceId() const { return _spaceId; }
    // A test that holds this lock makes a non-empty mergeRows wait before it reads anything.
    base::AsyncMutex &mergeLockForTesting() { return _mergeLock; }

private:
    // Private, so that instances come from getInstance, whose factory makes the call.
    explicit ProjectServiceImpl(QString spaceId);
    QCoro::Task<QString> databasePath() const;

    QString _spaceId;
    // Taken by mergeRows for its whole read, decide and write sequence.
    base::AsyncMutex _mergeLock;
};

} // namespace tavrio
