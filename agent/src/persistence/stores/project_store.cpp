#include "agent/src/persistence/stores/project_store.h"

#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/store_merge_util.h"
#include "base/sql/sql.h"

#include "base/clock.h"
#include "base/like_pattern.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

const QString kProjects = QStringLiteral("zolt_projects");
const QString kModules = QStringLiteral("zolt_project_modules");
const QString kSkills = QStringLiteral("zolt_project_skills");
const QString kIssues = QStringLiteral("zolt_project_issues");
const QString kLive = QStringLiteral("IFNULL(deleted, 0) != 1");

QString snake(const std::string &key)
{
    QString out;
    for (QChar c : QString::fromStdString(key)) {
        if (c.isUpper()) {
            out.append(u'_');
            out.append(c.toLower());
        } else {
            out.append(c);
        }
    }
    return out;
}

base::SqlValue sqlValueOf(const base::Json &v)
{
    if (v.is_null())
        return {};
    if (v.is_number_integer())
        return qint64(v.get<qint64>());
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    return base::fromStd(v.dump());
}

} // namespace

// The record's map is in column order and its keys are the camelCase column
// names, so one statement writes any of the four tables.
template<typename E>
QCoro::Task<void> ProjectStore::_save(QString table, E record) const
{
    const base::Json map = record.toMap();
    QStringList columns;
    base::sql::Args args;
    for (auto it = map.begin(); it != map.end(); ++it) {
        columns.append(snake(it.key()));
        args.append(sqlValueOf(it.value()));
    }
    auto job = [table, columns, args](SQLite::Database &db) { base::sql::execute(db, base::sql::insertSql(table, columns, base::sql::Conflict::Replace), args); };
    co_await run(std::move(job));
}

template<typename E>
QCoro::Task<QList<E>> ProjectStore::_query(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<E> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(E::fromMap(rowToCamelMap(row)));
        return out;
    };
    co_return co_await run(std::move(job));
}

// Waits twice: it works on a copy of the store (see StoreBase).
template<typename E>
QCoro::Task<bool> ProjectStore::_upsert(QString table, E incoming) const
{
    const ProjectStore store = *this;
    const auto found = co_await store._query<E>(
        QStringLiteral("SELECT * FROM ") % table % QStringLiteral(" WHERE uuid = ?"), {incoming.uuid});
    if (found.isEmpty()) {
        if (incoming.audit.deleted == 1)
            co_return false;
        co_await store._save(table, incoming);
        co_return true;
    }
    const E &local = found.first();
    const MergeDeleteResult merged = StoreMergeUtil::mergeDeleteState(
        local.audit.deleteTime, local.audit.deleted, local.audit.updateTime, incoming.audit.deleteTime,
        incoming.audit.deleted, incoming.audit.updateTime);
    const bool newer = incoming.audit.updateTime > local.audit.updateTime;
    const bool changed = merged.deleteTime != local.audit.deleteTime || merged.deleted != local.audit.deleted;
    if (!newer && !changed)
        co_return false;
    E chosen = newer ? incoming : local;
    chosen.audit.deleted = merged.deleted;
    chosen.audit.deleteTime = merged.deleteTime;
    co_await store._save(table, chosen);
    co_return true;
}

QCoro::Task<void> ProjectStore::saveProject(ProjectEntity p) const { co_await _save(kProjects, p); }
QCoro::Task<void> ProjectStore::saveModule(ProjectModuleEntity m) const { co_await _save(kModules, m); }
QCoro::Task<void> ProjectStore::saveSkill(ProjectSkillEntity s) const { co_await _save(kSkills, s); }
QCoro::Task<void> ProjectStore::saveIssue(ProjectIssueEntity i) const { co_await _save(kIssues, i); }

QCoro::Task<std::optional<ProjectEntity>> ProjectStore::findProject(QString uuid) const
{
    const auto list = co_await _query<ProjectEntity>(QStringLiteral("SELECT * FROM zolt_projects WHERE uuid = ? AND ") % kLive, {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<std::optional<ProjectEntity>> ProjectStore::findProjectIncludingDeleted(QString uuid) const
{
    const auto list = co_await _query<ProjectEntity>(QStringLiteral("SELECT * FROM zolt_projects WHERE uuid = ?"), {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<QList<ProjectEntity>> ProjectStore::findAllProjects() const
{
    co_return co_await _query<ProjectEntity>(
        QStringLiteral("SELECT * FROM zolt_projects WHERE ") % kLive % QStringLiteral(" ORDER BY update_time DESC"), {});
}

QCoro::Task<QList<ProjectEntity>> ProjectStore::findAllProjectsIncludingDeleted() const
{
    co_return co_await _query<ProjectEntity>(QStringLiteral("SELECT * FROM zolt_projects ORDER BY update_time DESC"), {});
}

QCoro::Task<QList<ProjectEntity>> ProjectStore::searchProjects(QString keyword) const
{
    const QString pattern = base::likePattern(keyword);
    co_return co_await _query<ProjectEntity>(QStringLiteral("SELECT * FROM zolt_projects WHERE ") % kLive
                                                 % QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? "
                                                                  "ESCAPE '\\') ORDER BY update_time DESC"),
                                             {pattern, pattern});
}

QCoro::Task<QList<ProjectModuleEntity>> ProjectStore::findModules(QString projectUuid) const
{
    co_return co_await _query<ProjectModuleEntity>(QStringLiteral("SELECT * FROM zolt_project_modules WHERE project_uuid = ? AND ")
                                                       % kLive % QStringLiteral(" ORDER BY sort_order ASC"),
                                                   {projectUuid});
}

QCoro::Task<QList<ProjectModuleEntity>> ProjectStore::findAllModulesIncludingDeleted() const
{
    co_return co_await _query<ProjectModuleEntity>(QStringLiteral("SELECT * FROM zolt_project_modules ORDER BY sort_order ASC"), {});
}

QCoro::Task<QList<ProjectSkillEntity>> ProjectStore::findSkills(QString projectUuid) const
{
    co_return co_await _query<ProjectSkillEntity>(QStringLiteral("SELECT * FROM zolt_project_skills WHERE project_uuid = ? AND ")
                                                      % kLive % QStringLiteral(" ORDER BY sort_order ASC"),
                                                  {projectUuid});
}

QCoro::Task<QList<ProjectSkillEntity>> ProjectStore::findAllSkillsIncludingDeleted() const
{
    co_return co_await _query<ProjectSkillEntity>(QStringLiteral("SELECT * FROM zolt_project_skills ORDER BY sort_order ASC"), {});
}

QCoro::Task<QList<ProjectIssueEntity>> ProjectStore::findIssues(QString projectUuid) const
{
    co_return co_await _query<ProjectIssueEntity>(QStringLiteral("SELECT * FROM zolt_project_issues WHERE project_uuid = ? AND ")
                                                      % kLive % QStringLiteral(" ORDER BY create_time DESC"),
                                                  {projectUuid});
}

QCoro::Task<QList<ProjectIssueEntity>> ProjectStore::findAllIssuesIncludingDeleted() const
{
    co_return co_await _query<ProjectIssueEntity>(QStringLiteral("SELECT * FROM zolt_project_issues ORDER BY create_time DESC"), {});
}

QCoro::Task<void> ProjectStore::deleteProject(QString uuid) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [uuid, now](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("UPDATE zolt_projects SET deleted = 1, delete_time = ? WHERE uuid = ?"), {now, uuid});
    };
    co_await run(std::move(job));
}

QCoro::Task<bool> ProjectStore::upsertFromRemote(ProjectEntity p) const { co_return co_await _upsert(kProjects, p); }
QCoro::Task<bool> ProjectStore::upsertModuleFromRemote(ProjectModuleEntity m) const { co_return co_await _upsert(kModules, m); }
QCoro::Task<bool> ProjectStore::upsertSkillFromRemote(ProjectSkillEntity s) const { co_return co_await _upsert(kSkills, s); }
QCoro::Task<bool> ProjectStore::upsertIssueFromRemote(ProjectIssueEntity i) const { co_return co_await _upsert(kIssues, i); }

} // namespace agent
