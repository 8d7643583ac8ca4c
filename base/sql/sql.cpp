#include "base/sql/sql.h"
#include "base/sql/statement.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace base::sql {

QString quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QString(QLatin1Char('"') + out + QLatin1Char('"'));
}


void forEachRow(SQLite::Database &db, const QString &sqlText, const Args &args,
                const std::function<void(const RowMap &)> &fn)
{
    Statement st(db, sqlText.toStdString());
    st.bind(args);
    const QStringList names = st.names();
    RowMap row;
    while (st.step()) {
        st.fill(row, names);
        fn(row);
    }
}

QList<RowMap> query(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    QList<RowMap> rows;
    forEachRow(db, sqlText, args, [&](const RowMap &row) { rows.append(row); });
    return rows;
}

std::optional<RowMap> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    Statement st(db, sqlText.toStdString());
    st.bind(args);
    if (st.step())
        return st.row(st.names());
    return std::nullopt;
}

int execute(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    if (args.isEmpty()) {
        // exec() also takes statements that return rows (PRAGMA, several statements).
        return db.exec(sqlText.toStdString());
    }
    Statement st(db, sqlText.toStdString());
    st.bind(args);
    while (st.step()) {
    }
    return sqlite3_changes(db.getHandle());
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

QString placeholders(qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(QLatin1Char(','));
}

QString insertSql(const QString &table, const QStringList &columns, Conflict conflict)
{
    QString verb = QStringLiteral("INSERT");
    if (conflict == Conflict::Replace)
        verb = QStringLiteral("INSERT OR REPLACE");
    else if (conflict == Conflict::Ignore)
        verb = QStringLiteral("INSERT OR IGNORE");
    if (columns.isEmpty())
        return QString(verb + QStringLiteral(" INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
    QStringList names;
    QStringList marks;
    for (const QString &c : columns) {
        names.append(quoted(c));
        marks.append(QStringLiteral("?"));
    }
    return QString(verb + QStringLiteral(" INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

QString updateSql(const QString &table, const QStringList &columns, const QString &where)
{
    QStringList sets;
    for (const QString &c : columns)
        sets.append(QString(quoted(c) + QStringLiteral(" = ?")));
    QString text = QString(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        text += QString(QStringLiteral(" WHERE ") + where);
    return text;
}

qint64 insert(SQLite::Database &db, const QString &table, const RowMap &row, Conflict conflict)
{
    Statement st(db, insertSql(table, row.keys(), conflict).toStdString());
    st.bind(row.values());
    st.step();
    return db.getLastInsertRowid();
}

int update(SQLite::Database &db, const QString &table, const RowMap &values, const QString &where,
           const Args &whereArgs)
{
    Statement st(db, updateSql(table, values.keys(), where).toStdString());
    st.bind(values.values() + whereArgs);
    st.step();
    return sqlite3_changes(db.getHandle());
}

bool inTransaction(SQLite::Database &db)
{
    return sqlite3_get_autocommit(db.getHandle()) == 0;
}

void begin(SQLite::Database &db, Begin mode)
{
    switch (mode) {
    case Begin::Deferred: db.exec("BEGIN"); break;
    case Begin::Immediate: db.exec("BEGIN IMMEDIATE"); break;
    case Begin::Exclusive: db.exec("BEGIN EXCLUSIVE"); break;
    }
}

void commit(SQLite::Database &db)
{
    db.exec("COMMIT");
}

void rollback(SQLite::Database &db)
{
    // A failed statement may already have ended the transaction.
    if (inTransaction(db))
        db.tryExec("ROLLBACK");
}

} // namespace base::sql
