#pragma once

#include "local_store/src/database/row_map.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace SQLite {
class Database;
}

// Helpers that run inside one executor job on the file's own thread.
namespace local_store::sql {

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
    // A row received from another device: replaces the stored row of its
    // uuid unless that one is newer by updateTime, an edit made here after
    // the merge decided. Checked in the statement itself, so no edit can
    // slip in between.
    void insertUnlessNewer(const QString &table, const RowMap &row);
    void update(const QString &table, const RowMap &values, const QString &where, const Args &whereArgs);
    void execute(const QString &sqlText, const Args &args = {});
    qsizetype size() const { return _ops.size(); }

    // All or nothing: the first failing statement rolls back the whole batch.
    void commit(SQLite::Database &db) const;
    // The batch writes rows received from another device: they are not
    // journaled as owed to this device's change log.
    void markReceived() { _received = true; }

private:
    struct Op
    {
        std::shared_ptr<const std::string> sql; // shared by the ops of one statement
        Args args;
    };
    void append(const QString &sqlText, Args args);

    QList<Op> _ops;
    QString _lastSql;
    // The statement of the last insert, so rows of one shape skip rebuilding it.
    QString _lastTable;
    QStringList _lastKeys;
    Conflict _lastConflict = Conflict::None;
    bool _received = false;
};

} // namespace local_store::sql
