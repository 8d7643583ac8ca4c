#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace SQLite {
class Database;
}

// Helpers that run inside one executor job on the file's own thread. Rows are
// read by column name: files upgraded from older layouts order their columns
// differently.
namespace agent::sql {

// Column name (or alias) -> value: qlonglong, double, QString, QByteArray or a null QVariant.
using Row = QVariantMap;
using Args = QVariantList;

QList<Row> query(SQLite::Database &db, const QString &sqlText, const Args &args = {});
std::optional<Row> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Runs one statement; returns the rows it changed (on this connection).
int execute(SQLite::Database &db, const QString &sqlText, const Args &args = {});
// Runs a statement whose failure is expected in some files (a column that exists).
bool tryExecute(SQLite::Database &db, const QString &sqlText);

QString placeholders(int count);
QString insertSql(const QString &table, const QStringList &columns, const QString &verb = QStringLiteral("INSERT OR REPLACE"));

bool tableExists(SQLite::Database &db, const QString &table);
QStringList columnNames(SQLite::Database &db, const QString &table);
bool columnExists(SQLite::Database &db, const QString &table, const QString &column);
// True when it added the column.
bool addColumnIfNotExists(SQLite::Database &db, const QString &table, const QString &column, const QString &definition);
void dropIndexIfExists(SQLite::Database &db, const QString &index);

void begin(SQLite::Database &db);
void commit(SQLite::Database &db);
void rollback(SQLite::Database &db);
bool inTransaction(SQLite::Database &db);

// One write transaction; rolls back and rethrows when fn throws. Joins a
// transaction that is already open.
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

// Typed readers of a row value; a missing column reads as null.
std::optional<qint64> optInt(const Row &row, const QString &column);
std::optional<QString> optText(const Row &row, const QString &column);
qint64 intOr(const Row &row, const QString &column, qint64 fallback);
QString textOr(const Row &row, const QString &column, const QString &fallback);

inline QVariant nullable(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
inline QVariant nullable(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }
inline QVariant nullable(const std::optional<int> &v) { return v ? QVariant(qint64(*v)) : QVariant(); }

} // namespace agent::sql
