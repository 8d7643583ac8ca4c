#include "agent/src/persistence/stores/spec_store.h"

#include "agent/src/persistence/record_id.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

const QString kLive = QStringLiteral("IFNULL(deleted, 0) != 1");

qint64 now()
{
    return base::Clock::current().nowMs();
}

} // namespace

QString SpecStore::newId()
{
    return makeRecordId(QStringLiteral("spec"));
}

QCoro::Task<QList<SpecItemEntity>> SpecStore::_items(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<SpecItemEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(SpecItemEntity::fromMap(rowToCamelMap(row)));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> SpecStore::_exec(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) { base::sql::execute(db, text, args); };
    co_await run(std::move(job));
}

QCoro::Task<void> SpecStore::save(SpecItemEntity s) const
{
    co_await _exec(base::sql::insertSql(QStringLiteral("spec_items"),
                                  {"id", "employee_id", "title", "content", "status", "priority", "tags", "sort_order",
                                   "deleted", "create_time", "update_time"}, base::sql::Conflict::Replace),
                   {s.id, s.employeeId, s.title, s.content, s.status, s.priority, s.tags, s.sortOrder, s.deleted,
                    s.createTime, s.updateTime});
}

QCoro::Task<std::optional<SpecItemEntity>> SpecStore::findByIdIncludingDeleted(QString id) const
{
    const auto list = co_await _items(QStringLiteral("SELECT * FROM spec_items WHERE id = ?"), {id});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<QList<SpecItemEntity>> SpecStore::findActiveByEmployee(QString employeeId) const
{
    co_return co_await _items(QStringLiteral("SELECT * FROM spec_items WHERE employee_id = ? AND ") % kLive
                                  % QStringLiteral(" AND status IN ('draft', 'pending', 'in_progress') "
                                                   "ORDER BY sort_order ASC, create_time ASC"),
                              {employeeId});
}

QCoro::Task<QList<SpecItemEntity>> SpecStore::findCompletedByEmployee(QString employeeId, int limit) const
{
    co_return co_await _items(QStringLiteral("SELECT * FROM spec_items WHERE employee_id = ? AND ") % kLive
                                  % QStringLiteral(" AND status = 'completed' ORDER BY update_time DESC LIMIT ?"),
                              {employeeId, limit});
}

QCoro::Task<void> SpecStore::updateStatus(QString id, QString status) const
{
    co_await _exec(QStringLiteral("UPDATE spec_items SET status = ?, update_time = ? WHERE id = ?"), {status, now(), id});
}

QCoro::Task<void> SpecStore::updateContent(QString id, std::optional<QString> content, std::optional<QString> title) const
{
    QStringList sets;
    base::sql::Args args;
    if (content) {
        sets << QStringLiteral("content = ?");
        args << *content;
    }
    if (title) {
        sets << QStringLiteral("title = ?");
        args << *title;
    }
    if (sets.isEmpty())
        co_return;
    args << now() << id;
    co_await _exec(QStringLiteral("UPDATE spec_items SET ") % sets.join(QStringLiteral(", "))
                       % QStringLiteral(", update_time = ? WHERE id = ?"),
                   args);
}

QCoro::Task<void> SpecStore::softDelete(QString id) const
{
    co_await _exec(QStringLiteral("UPDATE spec_items SET deleted = 1, update_time = ? WHERE id = ?"), {now(), id});
}

QCoro::Task<void> SpecStore::deleteCompletedByEmployee(QString employeeId) const
{
    co_await _exec(QStringLiteral("DELETE FROM spec_items WHERE employee_id = ? AND status = 'completed'"), {employeeId});
}

QCoro::Task<store_helpers::StatusCounts> SpecStore::countByStatus(QString employeeId) const
{
    auto job = [employeeId](SQLite::Database &db) {
        return store_helpers::countByStatus(db, QStringLiteral("spec_items"), employeeId,
                                            {QStringLiteral("draft"), QStringLiteral("pending"),
                                             QStringLiteral("in_progress"), QStringLiteral("completed")});
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> SpecStore::reorderSpecs(QStringList ids) const
{
    const qint64 t = now();
    auto job = [ids, t](SQLite::Database &db) { store_helpers::reorder(db, QStringLiteral("spec_items"), ids, t); };
    co_await run(std::move(job));
}

// These wait more than once: each works on a copy of the store (see StoreBase).
QCoro::Task<bool> SpecStore::upsertFromRemote(SpecItemEntity item) const
{
    const SpecStore store = *this;
    const auto write = store_helpers::mergeDeletionWins(co_await store.findByIdIncludingDeleted(item.id), item);
    if (!write)
        co_return false;
    co_await store.save(*write);
    co_return true;
}

QCoro::Task<int> SpecStore::upsertAllFromRemote(QList<SpecItemEntity> items) const
{
    const SpecStore store = *this;
    int written = 0;
    for (const auto &s : items)
        written += (co_await store.upsertFromRemote(s)) ? 1 : 0;
    co_return written;
}

} // namespace agent
