#pragma once

#include "base/sql/row_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace SQLite {
class Database;
}

// Helpers that run inside one executor job on the file's own thread. Rows are
// read by column name: files upgraded from older layouts order their columns
// differently.
namespace base::sql {

using Args = QList<SqlValue>;

enum class Conflict { None, Replace, Ignore };

// Identifiers are quoted, so a column such as `references` needs no care.
QString quoted(const QString &identifier);

QList<RowMap> query(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Calls fn on each row as it is read, so a large page is never held twice.
void forEachRow(SQLite::Database &db, const QString &sqlText, const Args &args,
                const std::function<void(const RowMap &)> &fn);
// expectedRows: the page size when the caller knows it, so the list grows once.
template<typename Decode>
auto queryAs(SQLite::Database &db, const QString &sqlText, const Args &args, Decode decode, qsizetype expectedRows = 0)
    -> QList<std::decay_t<decltype(decode(std::declval<const RowMap &>()))>>
{
    QList<std::decay_t<decltype(decode(std::declval<const RowMap &>()))>> out;
    out.reserve(expectedRows);
    forEachRow(db, sqlText, args, [&](const RowMap &row) { out.append(decode(row)); });
    return out;
}
std::optional<RowMap> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Runs one statement with its arguments; returns the number of rows it changed.
int execute(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Runs a statement whose failure is expected in some files (a column that exists).
bool tryExecute(SQLite::Database &db, const QString &sqlText);

// "?,?,?" for n bound values.
QString placeholders(qsizetype n);
QString insertSql(const QString &table, const QStringList &columns, Conflict conflict);
QString updateSql(const QString &table, const QStringList &columns, const QString &where);

// Returns the new row id.
qint64 insert(SQLite::Database &db, const QString &table, const RowMap &row,
              Conflict conflict = Conflict::None);
// Returns the number of rows changed.
int update(SQLite::Database &db, const QString &table, const RowMap &values, const QString &where,
           const Args &whereArgs);

// Immediate takes the write lock at once, so a second writer waits at the
// start rather than failing at its first write.
enum class Begin { Deferred, Immediate, Exclusive };

bool inTransaction(SQLite::Database &db);
void begin(SQLite::Database &db, Begin mode = Begin::Deferred);
void commit(SQLite::Database &db);
void rollback(SQLite::Database &db);

// Runs fn inside a transaction; rolls back and rethrows when fn throws. When
// one is already open on the handle (the versioned open's exclusive
// transaction), fn joins it instead of nesting.
template<typename F>
auto transaction(SQLite::Database &db, Begin mode, F fn) -> decltype(fn())
{
    if (inTransaction(db))
        return fn();
    begin(db, mode);
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            commit(db);
        } else {
            auto result = fn();
            commit(db);
            return result;
        }
    } catch (...) {
        rollback(db);
        throw;
    }
}

template<typename F>
auto transaction(SQLite::Database &db, F fn) -> decltype(fn())
{
    return transaction(db, Begin::Deferred, std::move(fn));
}

} // namespace base::sql
