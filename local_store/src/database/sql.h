#pragma once

#include "local_store/src/database/row_map.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace SQLite {
class Database;
class Statement;
}

// Helpers that run inside one executor job on the file's own thread.
namespace local_store::sql {

using Args = QList<SqlValue>;

enum class Conflict { None, Replace, Ignore };

// Identifiers are quoted, so a column such as `references` needs no care.
QString quoted(const QString &identifier);

void bindAll(SQLite::Statement &statement, const Args &args);
RowMap readRow(SQLite::Statement &statement, const QStringList &columnNames);
QStringList columnNames(SQLite::Statement &statement);

QList<RowMap> query(SQLite::Database &db, const QString &sqlText, const Args &args = {});
std::optional<RowMap> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Runs one statement with its arguments; returns the number of rows it changed.
int execute(SQLite::Database &db, const QString &sqlText, const Args &args = {});

QString insertSql(const QString &table, const QStringList &columns, Conflict conflict);
QString updateSql(const QString &table, const QStringList &columns, const QString &where);

// Returns the new row id.
qint64 insert(SQLite::Database &db, const QString &table, const RowMap &row,
              Conflict conflict = Conflict::None);
// Returns the number of rows changed.
int update(SQLite::Database &db, const QString &table, const RowMap &values, const QString &where,
           const Args &whereArgs);

// Runs fn inside a transaction. When one is already open on the handle (the
// versioned open's exclusive transaction), fn joins it instead of nesting.
bool inTransaction(SQLite::Database &db);
void begin(SQLite::Database &db, bool exclusive = false);
void commit(SQLite::Database &db);
void rollback(SQLite::Database &db);

template<typename F>
auto transaction(SQLite::Database &db, F fn) -> decltype(fn())
{
    if (inTransaction(db))
        return fn();
    begin(db);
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

// Statements collected and committed together in one transaction; the same
// statement text is prepared once and bound again for each row.
class Batch final
{
public:
    Batch();
    ~Batch();
    Batch(const Batch &);
    Batch &operator=(const Batch &);
    Batch(Batch &&) noexcept;
    Batch &operator=(Batch &&) noexcept;

    void insert(const QString &table, const RowMap &row, Conflict conflict = Conflict::None);
    void update(const QString &table, const RowMap &values, const QString &where, const Args &whereArgs);
    void execute(const QString &sqlText, const Args &args = {});
    qsizetype size() const { return _ops.size(); }

    // All or nothing: the first failing statement rolls back the whole batch.
    void commit(SQLite::Database &db) const;

private:
    struct Op
    {
        QString sql;
        Args args;
    };
    QList<Op> _ops;
};

} // namespace local_store::sql
