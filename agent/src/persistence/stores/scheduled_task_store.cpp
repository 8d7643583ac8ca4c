/*
 * Reads and writes scheduled tasks as rows of one SQLite table, converting between camelCase
 * entity maps and snake_case columns. Writes bind values to a statement inside a job, and the job
 * is handed to run and awaited. Reads go through _query, which turns each row into an entity with
 * _rowToEntity. Removal is a soft delete, so the list queries filter on the deleted flag while
 * find does not.
 */
#include "agent/src/persistence/stores/scheduled_task_store.h"

#include "agent/src/persistence/entities/todo_entities.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

// Puts an underscore before each capital and lowers it, so "sortOrder" becomes "sort_order". Runs
// of capitals are split letter by letter: "taskID" would give "task_i_d", so entity keys have to
// be plain camelCase to match a column.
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

} // namespace

AiScheduledTaskEntity ScheduledTaskStore::_rowToEntity(const base::RowMap &row)
{
    // Erasing while iterating needs the iterator that erase returns, as the old one is no longer
    // valid.
    base::Json map = rowToCamelMap(row);
    // NULL columns are absent, so the record's defaults apply.
    for (auto it = map.begin(); it != map.end();)
        it = it->is_null() ? map.erase(it) : std::next(it);
    return AiScheduledTaskEntity::fromMap(map);
}

QCoro::Task<void> ScheduledTaskStore::save(AiScheduledTaskEntity task) const
{
    // The entity's own map decides which columns are written, so a new field is saved once toMap
    // emits it and the table has the matching column.
    const base::Json map = task.toMap();
    QStringList columns;
    base::sql::Args args;
    // Columns and values are appended in the same pass, which keeps each value at the position of
    // its placeholder. The last branch reads a string, so the map may hold only nulls, integers
    // and strings; a boolean or a fraction would throw here, before any job starts.
    for (auto it = map.begin(); it != map.end(); ++it) {
        columns.append(snake(it.key()));
        if (it->is_null())
            args.append(base::SqlValue());
        else if (it->is_number_integer())
            args.append(qint64(it->get<qint64>()));
        else
            args.append(base::fromStd(it->get<std::string>()));
    }
    // Replace swaps out the whole row on a key conflict, so the entity must be complete: an old
    // column value that is not in the map does not survive.
    auto job = [columns, args](SQLite::Database &db) {
        base::sql::execute(db, base::sql::insertSql(QStringLiteral("scheduled_tasks"), columns, base::sql::Conflict::Replace), args);
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<AiScheduledTaskEntity>> ScheduledTaskStore::_query(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<AiScheduledTaskEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(_rowToEntity(row));
        return out;
    };
    co_return co_await run(std::move(job));
}

// Has no filter on deleted, so a removed task is still found by its uuid.
QCoro::Task<std::optional<AiScheduledTaskEntity>> ScheduledTaskStore::find(QString uuid) const
{
    const auto list = co_await _query(QStringLiteral("SELECT * FROM scheduled_tasks WHERE uuid = ?"), {uuid});
    co_return list.isEmpty() ? std::nullopt : std::optional(list.first());
}

QCoro::Task<QList<AiScheduledTaskEntity>> ScheduledTaskStore::findByEmployee(QString employeeId) const
{
    // IFNULL keeps rows whose deleted is NULL: a bare NULL != 1 yields NULL, and WHERE would drop
    // them.
    co_return co_await _query(QStringLiteral("SELECT * FROM scheduled_tasks WHERE employee_id = ? AND IFNULL(deleted, 0) != 1 "
                                             "ORDER BY sort_order ASC"),
                              {employeeId});
}

QCoro::Task<QList<AiScheduledTaskEntity>> ScheduledTaskStore::findAll() const
{
    co_return co_await _query(
        QStringLiteral("SELECT * FROM scheduled_tasks WHERE IFNULL(deleted, 0) != 1 ORDER BY sort_order ASC"), {});
}

// Marks the row deleted and disables it in one statement, so no reader sees a removed task that is
// still enabled. An unknown uuid matches no row and changes nothing.
QCoro::Task<void> ScheduledTaskStore::remove(QString uuid) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [uuid, now](SQLite::Database &db) {
        base::sql::execute(db, QStringLiteral("UPDATE scheduled_tasks SET deleted = 1, enabled = 0, update_time = ? WHERE uuid = ?"),
                     {now, uuid});
    };
    co_await run(std::move(job));
}

} // namespace agent
