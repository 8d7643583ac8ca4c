#include "agent/src/persistence/stores/skill_store.h"

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/schema.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("SkillStore"));
    return logger;
}

bool isMcp(const QString &skillType)
{
    return skillType == QLatin1String("mcp");
}

} // namespace

bool SkillStore::_hasColumn(SQLite::Database &db, const QString &column)
{
    return base::sql::columnExists(db, QStringLiteral("skills"), column);
}

AiEmployeeSkillEntity SkillStore::_rowToEntity(const base::RowMap &row)
{
    try {
        base::Json map = base::Json::object();
        auto text = [&](const char *key, const char *column) {
            if (auto v = base::sql::looseText(row, QString::fromLatin1(column)))
                map[key] = base::toStd(*v);
        };
        auto integer = [&](const char *key, const char *column) {
            if (auto v = base::sql::looseInt(row, QString::fromLatin1(column)))
                map[key] = *v;
        };
        text("uuid", "uuid");
        text("employeeId", "employee_id");
        text("deviceId", "device_id");
        text("name", "name");
        text("description", "description");
        text("skillType", "skill_type");
        text("config", "config");
        text("globalSkillId", "global_skill_id");
        text("originName", "origin_name");
        integer("enabled", "enabled");
        integer("sortOrder", "sort_order");
        integer("deleted", "deleted");
        integer("deleteTime", "delete_time");
        integer("createTime", "create_time");
        integer("updateTime", "update_time");
        AiEmployeeSkillEntity skill = AiEmployeeSkillEntity::fromMap(map);
        if (skill.config && isMcp(skill.skillType))
            skill.config = unprotectMcpSecrets(*skill.config);
        return skill;
    } catch (const std::exception &e) {
        // The settings can hold an MCP server's credentials: name the row by its uuid only.
        log().error(QStringLiteral("_rowToEntity 失败: row=") % base::sql::textOr(row, QStringLiteral("uuid"), QString()),
                    base::errorMessage(e));
        throw;
    }
}

SkillStore::Upsert SkillStore::_upsert(const AiEmployeeSkillEntity &s, bool complete)
{
    const base::SqlValue config =
        s.config ? base::SqlValue(isMcp(s.skillType) ? protectMcpSecrets(*s.config) : *s.config) : base::SqlValue();
    QStringList columns{"uuid", "employee_id", "device_id", "name", "description", "skill_type", "config"};
    base::sql::Args args{s.uuid, s.employeeId, s.deviceId, s.name, base::sql::nullable(s.description), s.skillType, config};
    if (complete) {
        columns << "global_skill_id" << "origin_name";
        args << base::sql::nullable(s.globalSkillId) << base::sql::nullable(s.originName);
    }
    columns << "enabled" << "sort_order" << "deleted" << "delete_time" << "create_time" << "update_time";
    args << s.enabled << s.sortOrder << s.deleted << base::sql::nullable(s.deleteTime) << s.createTime << s.updateTime;
    // Stored again (an edit, a copy from another device), a record keeps
    // its row: the lists' ties fall to the row order, and INSERT OR
    // REPLACE would move the record to the end.
    QStringList assignments;
    for (const QString &column : columns.mid(1))
        assignments << base::sql::quoted(column) % QStringLiteral(" = excluded.") % base::sql::quoted(column);
    const QString text = base::sql::insertSql(QStringLiteral("skills"), columns, base::sql::Conflict::None)
                         % QStringLiteral(" ON CONFLICT (uuid) DO UPDATE SET ") % assignments.join(QStringLiteral(", "));
    return {text, args};
}

QCoro::Task<bool> SkillStore::_completeColumns() const
{
    auto probe = [](SQLite::Database &db) {
        return _hasColumn(db, QStringLiteral("global_skill_id")) && _hasColumn(db, QStringLiteral("origin_name"));
    };
    // Shared by every copy of the store, and held here past the wait.
    const std::shared_ptr<std::optional<bool>> complete = _complete;
    if (!complete->has_value())
        *complete = co_await run(std::move(probe));
    if (!**complete)
        log().warn(QStringLiteral("save: skills 表缺少新列，使用兼容模式写入"));
    co_return **complete;
}

void SkillStore::_logSave(const AiEmployeeSkillEntity &s)
{
    log().debug(QStringLiteral("save: uuid=") % s.uuid % QStringLiteral(", name=") % s.name % QStringLiteral(", skillType=")
                % s.skillType % QStringLiteral(", employeeId=") % s.employeeId % QStringLiteral(", globalSkillId=")
                % s.globalSkillId.value_or(QStringLiteral("null")) % QStringLiteral(", enabled=")
                % QString::number(s.enabled) % QStringLiteral(", deleted=") % QString::number(s.deleted));
}

// The writes below wait twice: each works on a copy of the store (see StoreBase).
QCoro::Task<void> SkillStore::save(AiEmployeeSkillEntity s) const
{
    const SkillStore store = *this;
    _logSave(s);
    try {
        const Upsert upsert = _upsert(s, co_await store._completeColumns());
        auto job = [upsert](SQLite::Database &db) { base::sql::execute(db, upsert.text, upsert.args); };
        co_await store.run(std::move(job));
    } catch (const std::exception &e) {
        log().error(QStringLiteral("save 失败: uuid=") % s.uuid % QStringLiteral(", name=") % s.name, base::errorMessage(e));
        throw;
    }
}

QCoro::Task<bool> SkillStore::saveIfUnchanged(AiEmployeeSkillEntity s, std::optional<qint64> readUpdateTime) const
{
    const SkillStore store = *this;
    _logSave(s);
    const Upsert upsert = _upsert(s, co_await store._completeColumns());
    auto job = [upsert, uuid = s.uuid, readUpdateTime](SQLite::Database &db) {
        // The check and the write are one job, so no other write comes between them.
        const auto row = base::sql::queryFirst(db, QStringLiteral("SELECT update_time FROM skills WHERE uuid = ?"), {uuid});
        const std::optional<qint64> now =
            row ? std::optional(base::sql::toVariant(row->value(QStringLiteral("update_time"))).toLongLong())
                : std::nullopt;
        if (now != readUpdateTime)
            return false;
        base::sql::execute(db, upsert.text, upsert.args);
        return true;
    };
    co_return co_await store.run(std::move(job));
}

QCoro::Task<void> SkillStore::replaceForEmployee(QString employeeId, QList<AiEmployeeSkillEntity> records,
                                                 std::optional<QString> onlyType,
                                                 std::optional<QString> exceptType) const
{
    const SkillStore store = *this;
    for (const AiEmployeeSkillEntity &record : records)
        _logSave(record);
    const bool complete = co_await store._completeColumns();
    QList<Upsert> upserts;
    QStringList kept;
    for (const AiEmployeeSkillEntity &record : records) {
        upserts << _upsert(record, complete);
        kept << record.uuid;
    }
    const qint64 now = base::Clock::current().nowMs();
    auto job = [employeeId, upserts, kept, now, onlyType, exceptType](SQLite::Database &db) {
        // One transaction: a reader never meets the set half replaced, and a
        // record that stays is never marked deleted on the way.
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            const auto live = base::sql::query(
                db,
                QStringLiteral("SELECT uuid, skill_type FROM skills WHERE employee_id = ? AND IFNULL(deleted, 0) != 1"),
                {employeeId});
            for (const base::RowMap &row : live) {
                const QString uuid = base::sql::textOr(row, QStringLiteral("uuid"), QString());
                const QString type = base::sql::textOr(row, QStringLiteral("skill_type"), QString());
                if (kept.contains(uuid) || (onlyType && type != *onlyType) || (exceptType && type == *exceptType))
                    continue;
                // The update time moves with the deletion: a copy another
                // device holds must not outrank it.
                base::sql::execute(db,
                                   QStringLiteral("UPDATE skills SET deleted = 1, delete_time = ?, update_time = ? "
                                                  "WHERE uuid = ?"),
                                   {now, now, uuid});
            }
            for (const Upsert &upsert : upserts)
                base::sql::execute(db, upsert.text, upsert.args);
        });
    };
    try {
        co_await store.run(std::move(job));
    } catch (const std::exception &e) {
        log().error(QStringLiteral("replaceForEmployee 失败: employeeId=") % employeeId, base::errorMessage(e));
        throw;
    }
}

QCoro::Task<QList<AiEmployeeSkillEntity>> SkillStore::_query(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<AiEmployeeSkillEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(_rowToEntity(row));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<AiEmployeeSkillEntity>> SkillStore::find(QString uuid) const
{
    const auto list = co_await _query(QStringLiteral("SELECT * FROM skills WHERE uuid = ? AND IFNULL(deleted, 0) != 1"), {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<std::optional<AiEmployeeSkillEntity>> SkillStore::findIncludingDeleted(QString uuid) const
{
    const auto list = co_await _query(QStringLiteral("SELECT * FROM skills WHERE uuid = ?"), {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<QList<AiEmployeeSkillEntity>> SkillStore::findByEmployee(QString employeeId) const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM skills WHERE employee_id = ? AND IFNULL(deleted, 0) != 1 "
                                             "ORDER BY sort_order ASC, rowid ASC"),
                              {employeeId});
}

QCoro::Task<QList<AiEmployeeSkillEntity>> SkillStore::findAll() const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM skills ORDER BY sort_order ASC, rowid ASC"), {});
}

QCoro::Task<void> SkillStore::remove(QString uuid) const
{
    log().debug(QStringLiteral("delete(soft): uuid=") % uuid);
    const qint64 now = base::Clock::current().nowMs();
    try {
        auto job = [uuid, now](SQLite::Database &db) {
            // The update time moves with the deletion: a copy another device
            // stamped when it received the record must not outrank it.
            base::sql::execute(db,
                               QStringLiteral("UPDATE skills SET deleted = 1, delete_time = ?, update_time = ? "
                                              "WHERE uuid = ?"),
                               {now, now, uuid});
        };
        co_await run(std::move(job));
    } catch (const std::exception &e) {
        log().error(QStringLiteral("delete(soft) 失败: uuid=") % uuid, base::errorMessage(e));
        throw;
    }
}

} // namespace agent
