#include "local_store/src/database/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <unordered_map>

namespace local_store::sql {

QString quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QString(QLatin1Char('"') + out + QLatin1Char('"'));
}

void bindAll(SQLite::Statement &statement, const Args &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const int index = int(i) + 1;
        const SqlValue &v = args[i];
        switch (v.index()) {
        case 0: statement.bind(index); break;
        case 1: statement.bind(index, static_cast<int64_t>(std::get<qint64>(v))); break;
        case 2: statement.bind(index, std::get<double>(v)); break;
        case 3: statement.bind(index, std::get<QString>(v).toStdString()); break;
        default: {
            const QByteArray &bytes = std::get<QByteArray>(v);
            statement.bind(index, bytes.constData(), int(bytes.size()));
            break;
        }
        }
    }
}

QStringList columnNames(SQLite::Statement &statement)
{
    QStringList names;
    const int count = statement.getColumnCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(statement.getColumnName(i)));
    return names;
}

RowMap readRow(SQLite::Statement &statement, const QStringList &names)
{
    RowMap row;
    row.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        SQLite::Column c = statement.getColumn(i);
        switch (c.getType()) {
        case SQLITE_INTEGER: row.append(names[i], qint64(c.getInt64())); break;
        case SQLITE_FLOAT: row.append(names[i], c.getDouble()); break;
        case SQLITE_TEXT:
            row.append(names[i], QString::fromUtf8(c.getText(), c.getBytes()));
            break;
        case SQLITE_BLOB:
            row.append(names[i], QByteArray(static_cast<const char *>(c.getBlob()), c.getBytes()));
            break;
        default: row.append(names[i], SqlValue{}); break;
        }
    }
    return row;
}

QList<RowMap> query(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    SQLite::Statement st(db, sqlText.toStdString());
    bindAll(st, args);
    const QStringList names = columnNames(st);
    QList<RowMap> rows;
    while (st.executeStep())
        rows.append(readRow(st, names));
    return rows;
}

std::optional<RowMap> queryFirst(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    SQLite::Statement st(db, sqlText.toStdString());
    bindAll(st, args);
    const QStringList names = columnNames(st);
    if (st.executeStep())
        return readRow(st, names);
    return std::nullopt;
}

int execute(SQLite::Database &db, const QString &sqlText, const Args &args)
{
    if (args.isEmpty()) {
        // exec() also takes statements that return rows (PRAGMA, several statements).
        return db.exec(sqlText.toStdString());
    }
    SQLite::Statement st(db, sqlText.toStdString());
    bindAll(st, args);
    return st.exec();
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

static Args valuesOf(const RowMap &row)
{
    Args args;
    args.reserve(row.size());
    for (const auto &e : row.entries())
        args.append(e.second);
    return args;
}

qint64 insert(SQLite::Database &db, const QString &table, const RowMap &row, Conflict conflict)
{
    SQLite::Statement st(db, insertSql(table, row.keys(), conflict).toStdString());
    bindAll(st, valuesOf(row));
    st.exec();
    return db.getLastInsertRowid();
}

int update(SQLite::Database &db, const QString &table, const RowMap &values, const QString &where,
           const Args &whereArgs)
{
    SQLite::Statement st(db, updateSql(table, values.keys(), where).toStdString());
    bindAll(st, valuesOf(values) + whereArgs);
    return st.exec();
}

bool inTransaction(SQLite::Database &db)
{
    return sqlite3_get_autocommit(db.getHandle()) == 0;
}

void begin(SQLite::Database &db, bool exclusive)
{
    db.exec(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN");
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

Batch::Batch() = default;
Batch::~Batch() = default;
Batch::Batch(const Batch &) = default;
Batch &Batch::operator=(const Batch &) = default;
Batch::Batch(Batch &&) noexcept = default;
Batch &Batch::operator=(Batch &&) noexcept = default;

void Batch::insert(const QString &table, const RowMap &row, Conflict conflict)
{
    _ops.append({insertSql(table, row.keys(), conflict), valuesOf(row)});
}

void Batch::update(const QString &table, const RowMap &values, const QString &where, const Args &whereArgs)
{
    _ops.append({updateSql(table, values.keys(), where), valuesOf(values) + whereArgs});
}

void Batch::execute(const QString &sqlText, const Args &args)
{
    _ops.append({sqlText, args});
}

void Batch::commit(SQLite::Database &db) const
{
    transaction(db, [&] {
        std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> prepared;
        for (const Op &op : _ops) {
            std::string text = op.sql.toStdString();
            auto it = prepared.find(text);
            if (it == prepared.end())
                it = prepared.emplace(text, std::make_unique<SQLite::Statement>(db, text)).first;
            SQLite::Statement &st = *it->second;
            st.reset();
            st.clearBindings();
            bindAll(st, op.args);
            st.exec();
        }
    });
}

} // namespace local_store::sql
