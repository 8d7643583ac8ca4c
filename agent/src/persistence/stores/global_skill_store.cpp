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

namespace {

base::sql::Args saveArgs(const GlobalSkillEntity &s)
{
    const base::SqlValue config =
        s.config ? base::SqlValue(isMcp(s.skillType) ? protectMcpSecrets(*s.config) : *s.config) : base::SqlValue();
    return {s.uuid, s.name, base::sql::nullable(s.description), s.skillType, config, s.enabled, s.sortOrder,
            s.deleted, base::sql::nullable(s.deleteTime), s.createTime, s.updateTime};
}

const QString &saveStatement()
{
    static const QString statement = base::sql::insertSql(
        QStringLiteral("global_skills"),
        {"uuid", "name", "description", "skill_type", "config", "enabled", "sort_order", "deleted", "delete_time",
         "create_time", "update_time"},
        base::sql::Conflict::Replace);
    return statement;
}

} // namespace

QCoro::Task<void> GlobalSkillStore::save(GlobalSkillEntity s) const
{
    auto job = [args = saveArgs(s)](SQLite::Database &db) { base::sql::execute(db, saveStatement(), args); };
    co_await run(std::move(job));
}

QCoro::Task<bool> GlobalSkillStore::saveIfUnchanged(GlobalSkillEntity s, std::optional<qint64> readUpdateTime) const
{
    auto job = [args = saveArgs(s), uuid = s.uuid, readUpdateTime](SQLite::Database &db) {
        // The check and the write are one job, so no other write comes between them.
        const auto row =
            base::sql::queryFirst(db, QStringLiteral("SELECT update_time FROM global_skills WHERE uuid = ?"), {uuid});
        const std::optional<qint64> now =
            row ? std::optional(base::sql::toVariant(row->value(QStringLiteral("update_time"))).toLongLong())
                : std::nullopt;
        if (now != readUpdateTime)
            return false;
        base::sql::execute(db, saveStatement(), args);
        return true;
    };
    co_return co_await run(std::move(job));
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
