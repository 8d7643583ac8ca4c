#include "agent/src/persistence/stores/global_skill_store.h"

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

bool isMcp(const QString &skillType)
{
    return skillType == QLatin1String("mcp");
}

} // namespace

GlobalSkillEntity GlobalSkillStore::_rowToEntity(const base::RowMap &row)
{
    base::Json map = base::Json::object();
    for (const auto &[key, column] : std::initializer_list<std::pair<const char *, const char *>>{
             {"uuid", "uuid"}, {"name", "name"}, {"description", "description"}, {"skillType", "skill_type"},
             {"config", "config"}}) {
        if (auto v = base::sql::looseText(row, QString::fromLatin1(column)))
            map[key] = base::toStd(*v);
    }
    for (const auto &[key, column] : std::initializer_list<std::pair<const char *, const char *>>{
             {"enabled", "enabled"}, {"sortOrder", "sort_order"}, {"deleted", "deleted"}, {"deleteTime", "delete_time"},
             {"createTime", "create_time"}, {"updateTime", "update_time"}}) {
        if (auto v = base::sql::looseInt(row, QString::fromLatin1(column)))
            map[key] = *v;
    }
    GlobalSkillEntity skill = GlobalSkillEntity::fromMap(map);
    if (skill.config && isMcp(skill.skillType))
        skill.config = unprotectMcpSecrets(*skill.config);
    return skill;
}

QCoro::Task<void> GlobalSkillStore::save(GlobalSkillEntity s) const
{
    const base::SqlValue config =
        s.config ? base::SqlValue(isMcp(s.skillType) ? protectMcpSecrets(*s.config) : *s.config) : base::SqlValue();
    const base::sql::Args args{s.uuid, s.name, base::sql::nullable(s.description), s.skillType, config, s.enabled, s.sortOrder,
                         s.deleted, base::sql::nullable(s.deleteTime), s.createTime, s.updateTime};
    auto job = [args](SQLite::Database &db) {
        base::sql::execute(db,
                     base::sql::insertSql(QStringLiteral("global_skills"),
                                    {"uuid", "name", "description", "skill_type", "config", "enabled", "sort_order",
                                     "deleted", "delete_time", "create_time", "update_time"}, base::sql::Conflict::Replace),
                     args);
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<GlobalSkillEntity>> GlobalSkillStore::_query(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<GlobalSkillEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(_rowToEntity(row));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<GlobalSkillEntity>> GlobalSkillStore::find(QString uuid) const
{
    const auto list = co_await _query(QStringLiteral("SELECT * FROM global_skills WHERE uuid = ? AND IFNULL(deleted, 0) != 1"),
                                      {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<std::optional<GlobalSkillEntity>> GlobalSkillStore::findIncludingDeleted(QString uuid) const
{
    const auto list = co_await _query(QStringLiteral("SELECT * FROM global_skills WHERE uuid = ?"), {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<QList<GlobalSkillEntity>> GlobalSkillStore::findAll() const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM global_skills WHERE IFNULL(deleted, 0) != 1 "
                                             "ORDER BY sort_order ASC, create_time DESC"),
                              {});
}

QCoro::Task<QList<GlobalSkillEntity>> GlobalSkillStore::findAllIncludingDeleted() const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM global_skills ORDER BY sort_order ASC, create_time DESC"), {});
}

} // namespace agent
