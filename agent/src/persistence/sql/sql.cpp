#include "agent/src/persistence/sql/sql.h"

#include "agent/src/persistence/state_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace agent::sql {

namespace {

void bindAll(SQLite::Statement &stmt, const Args &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const int index = int(i) + 1;
        const QVariant &v = args[i];
        if (!v.isValid() || v.isNull()) {
            stmt.bind(index);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            stmt.bind(index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            stmt.bind(index, static_cast<int64_t>(v.toLongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            stmt.bind(index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            stmt.bind(index, bytes.constData(), int(bytes.size()));
            break;
        }
        default:
            stmt.bind(index, v.toString().toStdString());
            break;
        }
    }
}

Row readRow(SQLite::Statement &stmt)
{
    Row row;
    const int count = stmt.getColumnCount();
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(stmt.getColumnName(i));
        const SQLite::Column col = stmt.getColumn(i);
        switch (col.getType()) {
        case SQLITE_INTEGER: row.insert(name, qlonglong(col.getInt64())); break;
        case SQLITE_FLOAT: row.insert(name, col.getDouble()); break;
        case SQLITE_TEXT:
            row.insert(name, QString::fromUtf8(static_cast<const char *>(col.getText()), col.getBytes()));
            break;
        case SQLITE_BLOB:
            row.insert(name, QByteArray(static_cast<const char *>(col.getBlob()), col.getBytes()));
            break;
        default: row.insert(name, QVariant()); break;
        }
    }
    return row;
}

} // namespace

QList<Row> query(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    SQLite::Statement stmt(db, sqlText.toStdString());
    bindAll(stmt, args);
    QList<Row> rows;
    while (stmt.executeStep())
        rows.append(readRow(stmt));
    return rows;
}

std::optional<Row> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    SQLite::Statement stmt(db, sqlText.toStdString());
    bindAll(stmt, args);
    if (stmt.executeStep())
        return readRow(stmt);
    return std::nullopt;
}

int execute(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    if (args.isEmpty() && !sqlText.contains(u'?')) {
        db.exec(sqlText.toStdString());
        return sqlite3_changes(db.getHandle());
    }
    SQLite::Statement stmt(db, sqlText.toStdString());
    bindAll(stmt, args);
    return stmt.exec();
}

bool tryExecute(SQLite::Database &db, const QString &sqlText)
{
    try {
        db.exec(sqlText.toStdString());
        return true;
    } catch (const SQLite::Exception &) {
        return false;
    }
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

QString insertSql(const QString &table, const QStringList &columns, const QString &verb)
{
    return verb % QStringLiteral(" INTO ") % table % QStringLiteral(" (") % columns.join(QStringLiteral(", "))
        % QStringLiteral(") VALUES (") % placeholders(int(columns.size())) % u')';
}

bool tableExists(SQLite::Database &db, const QString &table)
{
    return queryFirst(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .has_value();
}

QStringList columnNames(SQLite::Database &db, const QString &table)
{
    QStringList names;
    for (const Row &row : query(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

bool columnExists(SQLite::Database &db, const QString &table, const QString &column)
{
    return columnNames(db, table).contains(column);
}

bool addColumnIfNotExists(SQLite::Database &db, const QString &table, const QString &column, const QString &definition)
{
    if (columnExists(db, table, column))
        return false;
    execute(db, QStringLiteral("ALTER TABLE ") % table % QStringLiteral(" ADD COLUMN ") % column % u' ' % definition);
    return true;
}

void dropIndexIfExists(SQLite::Database &db, const QString &index)
{
    execute(db, QStringLiteral("DROP INDEX IF EXISTS ") % index);
}

void begin(SQLite::Database &db)
{
    db.exec("BEGIN IMMEDIATE");
}

void commit(SQLite::Database &db)
{
    db.exec("COMMIT");
}

void rollback(SQLite::Database &db)
{
    if (inTransaction(db))
        db.exec("ROLLBACK");
}

bool inTransaction(SQLite::Database &db)
{
    return sqlite3_get_autocommit(db.getHandle()) == 0;
}

std::optional<qint64> optInt(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    throw TypeError(QStringLiteral("column ") % column % QStringLiteral(" is not an integer"));
}

std::optional<QString> optText(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

qint64 intOr(const Row &row, const QString &column, qint64 fallback)
{
    return optInt(row, column).value_or(fallback);
}

QString textOr(const Row &row, const QString &column, const QString &fallback)
{
    return optText(row, column).value_or(fallback);
}

} // namespace agent::sql
