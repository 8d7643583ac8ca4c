/*
 * Stores one conversation session per employee in the sessions table, with its per-key
 * configuration kept as JSON text. Reads decode rows through _rowToEntity, which rejects a row
 * that lacks a required column. getOrCreate and remove are built from find and save: they load the
 * entity, change a copy and write the whole row back. Because remove only sets flags, a later
 * getOrCreate can bring the same session back with its content.
 */
#include "agent/src/persistence/stores/session_store.h"

#include "agent/src/persistence/state_error.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

// Throws TypeError on a row it cannot represent. The callers run it inside their jobs, so in
// findAll one such row fails the whole list instead of being skipped.
AiEmployeeSessionEntity SessionStore::_rowToEntity(const base::RowMap &row)
{
    AiEmployeeSessionEntity s;
    const auto employee = base::sql::looseText(row, QStringLiteral("employee_id"));
    const auto create = base::sql::looseInt(row, QStringLiteral("create_time"));
    const auto update = base::sql::looseInt(row, QStringLiteral("update_time"));
    if (!employee || !create || !update)
        throw TypeError(QStringLiteral("sessions row lacks employee_id, create_time or update_time"));
    s.employeeId = *employee;
    // A NULL or empty config leaves the entity's map as constructed; any other text must decode to
    // a JSON object, whose members become one DeviceSessionConfig per key.
    if (auto config = base::sql::looseText(row, QStringLiteral("config")); config && !config->isEmpty()) {
        const base::Json decoded = base::parseJson(*config);
        if (!decoded.is_object())
            throw TypeError(QStringLiteral("sessions.config is not a JSON object"));
        for (auto it = decoded.begin(); it != decoded.end(); ++it)
            s.config.insert(base::fromStd(it.key()), DeviceSessionConfig::fromMap(it.value()));
    }
    s.title = base::sql::textOr(row, QStringLiteral("title"), QStringLiteral("新对话"));
    s.isArchived = int(base::sql::intOr(row, QStringLiteral("is_archived"), 0));
    s.isPinned = int(base::sql::intOr(row, QStringLiteral("is_pinned"), 0));
    s.deleted = int(base::sql::intOr(row, QStringLiteral("deleted"), 0));
    s.deleteTime = base::sql::looseInt(row, QStringLiteral("delete_time"));
    s.createTime = *create;
    s.updateTime = *update;
    return s;
}

QCoro::Task<std::optional<AiEmployeeSessionEntity>> SessionStore::find(QString employeeId) const
{
    auto job = [employeeId](SQLite::Database &db) -> std::optional<AiEmployeeSessionEntity> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM sessions WHERE employee_id = ?"), {employeeId});
        if (!row)
            return std::nullopt;
        return _rowToEntity(*row);
    };
    co_return co_await run(std::move(job));
}

// getOrCreate and remove wait twice: each works on a copy of the store (see StoreBase).
QCoro::Task<AiEmployeeSessionEntity> SessionStore::getOrCreate(QString employeeId) const
{
    // Has three outcomes: no row creates and saves a new session, a deleted row is revived, and a
    // live row is returned without a write, so its update_time stays as it was.
    const SessionStore store = *this;
    const auto found = co_await store.find(employeeId);
    const qint64 now = base::Clock::current().nowMs();
    if (!found) {
        auto fresh = AiEmployeeSessionEntity::create(now, employeeId, now);
        co_await store.save(fresh);
        co_return fresh;
    }
    if (found->deleted == 1) {
        // The empty optional is passed explicitly to clear delete_time along with the flag;
        // leaving the field out would not ask for a change.
        auto revived = found->copyWith({.deleteTime = std::optional<qint64>(), .deleted = 0, .updateTime = now});
        co_await store.save(revived);
        co_return revived;
    }
    co_return *found;
}

QCoro::Task<QList<AiEmployeeSessionEntity>> SessionStore::findAll(bool includeArchived, bool includeDeleted) const
{
    // With both arguments false the filter becomes "WHERE IFNULL(deleted, 0) != 1 AND
    // IFNULL(is_archived, 0) != 1". With both true no condition is added and the WHERE keyword
    // must go too, or the statement would not parse.
    QStringList conditions;
    if (!includeDeleted)
        conditions.append(QStringLiteral("IFNULL(deleted, 0) != 1"));
    if (!includeArchived)
        conditions.append(QStringLiteral("IFNULL(is_archived, 0) != 1"));
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral("WHERE ") % conditions.join(QStringLiteral(" AND "));
    // Pinned sessions come first, and within each group the most recently updated leads.
    const QString text = QStringLiteral("SELECT * FROM sessions ") % where % QStringLiteral(" ORDER BY is_pinned DESC, update_time DESC");
    auto job = [text](SQLite::Database &db) {
        QList<AiEmployeeSessionEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text))
            out.append(_rowToEntity(row));
        return out;
    };
    co_return co_await run(std::move(job));
}

// An unknown employee is a no-op. Removing a session that is already deleted writes again and
// moves both delete_time and update_time to now.
QCoro::Task<void> SessionStore::remove(QString employeeId) const
{
    const SessionStore store = *this;
    const auto found = co_await store.find(employeeId);
    if (!found)
        co_return;
    const qint64 now = base::Clock::current().nowMs();
    // One clock reading serves both fields, so delete_time equals update_time right after a
    // removal.
    co_await store.save(found->copyWith({.deleteTime = std::optional<qint64>(now), .deleted = 1, .updateTime = now}));
}

// Writes the timestamps and flags exactly as given; callers that change a session must set
// updateTime themselves, as getOrCreate and remove do.
QCoro::Task<void> SessionStore::save(AiEmployeeSessionEntity s) const
{
    auto job = [s](SQLite::Database &db) {
        // The value list has to follow the order of the column list, since binding is by position.
        // Replace writes the full row, so a partly filled entity would overwrite stored data with
        // its defaults.
        base::sql::execute(db,
                     base::sql::insertSql(QStringLiteral("sessions"),
                                    {QStringLiteral("employee_id"), QStringLiteral("config"), QStringLiteral("title"),
                                     QStringLiteral("is_archived"), QStringLiteral("is_pinned"), QStringLiteral("deleted"),
                                     QStringLiteral("delete_time"), QStringLiteral("create_time"), QStringLiteral("update_time")}, base::sql::Conflict::Replace),
                     {s.employeeId, base::fromStd(s.configJson().dump()), s.title, s.isArchived, s.isPinned, s.deleted,
                      base::sql::nullable(s.deleteTime), s.createTime, s.updateTime});
    };
    co_await run(std::move(job));
}

} // namespace agent
