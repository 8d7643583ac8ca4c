#include "local_store/src/database/sql.h"

#include "local_store/src/database/pending_push_journal.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace local_store::sql {

QString quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QString(QLatin1Char('"') + out + QLatin1Char('"'));
}

namespace {

// A prepared statement on the raw API: the hot paths (batches, pages) bind and
// read thousands of values, and skip the per-column objects of the wrapper.
class Statement final
{
public:
    Statement(SQLite::Database &db, const std::string &text)
        : _db(db.getHandle())
    {
        const int rc = sqlite3_prepare_v2(_db, text.c_str(), int(text.size()), &_stmt, nullptr);
        if (rc != SQLITE_OK)
            throw SQLite::Exception(_db, rc);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const Args &args)
    {
        for (qsizetype i = 0; i < args.size(); ++i) {
            const int index = int(i) + 1;
            const SqlValue &v = args[i];
            int rc = SQLITE_OK;
            switch (v.index()) {
            case 0: rc = sqlite3_bind_null(_stmt, index); break;
            case 1: rc = sqlite3_bind_int64(_stmt, index, std::get<qint64>(v)); break;
            case 2: rc = sqlite3_bind_double(_stmt, index, std::get<double>(v)); break;
            case 3: {
                // SQLite converts from UTF-16 itself, sparing a copy per value.
                const QString &text = std::get<QString>(v);
                rc = sqlite3_bind_text16(_stmt, index, text.isNull() ? static_cast<const void *>(u"") : text.utf16(),
                                         int(text.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray &bytes = std::get<QByteArray>(v);
                rc = sqlite3_bind_blob(_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            }
            if (rc != SQLITE_OK)
                throw SQLite::Exception(_db, rc);
        }
    }

    // True while rows come; false when done.
    bool step()
    {
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw SQLite::Exception(_db, rc);
    }

    void reset()
    {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }

    QStringList names() const
    {
        QStringList out;
        const int count = sqlite3_column_count(_stmt);
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out.append(QString::fromUtf8(sqlite3_column_name(_stmt, i)));
        return out;
    }

    RowMap row(const QStringList &names)
    {
        RowMap row;
        fill(row, names);
        return row;
    }

    void fill(RowMap &row, const QStringList &names)
    {
        row.resetForColumns(names);
        _lastText.resize(size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            SqlValue &v = row.valueAt(i);
            switch (sqlite3_column_type(_stmt, i)) {
            case SQLITE_INTEGER: v = qint64(sqlite3_column_int64(_stmt, i)); break;
            case SQLITE_FLOAT: v = sqlite3_column_double(_stmt, i); break;
            case SQLITE_TEXT: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, i));
                const int bytes = sqlite3_column_bytes(_stmt, i);
                // A value equal to the one above it (a type, a user, a tag list)
                // shares that row's text instead of allocating its own.
                std::string &last = _lastText[size_t(i)];
                if (std::holds_alternative<QString>(v) && size_t(bytes) == last.size()
                    && std::memcmp(last.data(), text, size_t(bytes)) == 0)
                    break;
                v = QString::fromUtf8(text, bytes);
                last.assign(text, size_t(bytes));
                break;
            }
            case SQLITE_BLOB: {
                const auto *blob = static_cast<const char *>(sqlite3_column_blob(_stmt, i));
                v = QByteArray(blob, sqlite3_column_bytes(_stmt, i));
                break;
            }
            default: v = SqlValue{}; break;
            }
        }
    }

private:
    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
    std::vector<std::string> _lastText; // UTF-8 of the text each column held in the row before
};

} // namespace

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
    return row.values();
}

qint64 insert(SQLite::Database &db, const QString &table, const RowMap &row, Conflict conflict)
{
    Statement st(db, insertSql(table, row.keys(), conflict).toStdString());
    st.bind(valuesOf(row));
    st.step();
    return db.getLastInsertRowid();
}

int update(SQLite::Database &db, const QString &table, const RowMap &values, const QString &where,
           const Args &whereArgs)
{
    Statement st(db, updateSql(table, values.keys(), where).toStdString());
    st.bind(valuesOf(values) + whereArgs);
    st.step();
    return sqlite3_changes(db.getHandle());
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

void Batch::append(const QString &sqlText, Args args)
{
    if (_ops.isEmpty() || sqlText != _lastSql) {
        _lastSql = sqlText;
        _ops.append({std::make_shared<const std::string>(sqlText.toStdString()), std::move(args)});
    } else {
        _ops.append({_ops.last().sql, std::move(args)});
    }
}

void Batch::insert(const QString &table, const RowMap &row, Conflict conflict)
{
    QStringList keys = row.keys();
    if (!_ops.isEmpty() && conflict == _lastConflict && table == _lastTable && keys == _lastKeys) {
        _ops.append({_ops.last().sql, valuesOf(row)});
        return;
    }
    append(insertSql(table, keys, conflict), valuesOf(row));
    _lastTable = table;
    _lastKeys = std::move(keys);
    _lastConflict = conflict;
}

void Batch::insertUnlessNewer(const QString &table, const RowMap &row)
{
    const QString uuid = QStringLiteral("uuid");
    const QString time = QStringLiteral("updateTime");
    const QStringList keys = row.keys();
    if (!keys.contains(uuid) || !keys.contains(time)) {
        insert(table, row, Conflict::Replace);
        return;
    }
    QStringList names;
    QStringList marks;
    for (const QString &c : keys) {
        names.append(quoted(c));
        marks.append(QStringLiteral("?"));
    }
    const QString text = QStringLiteral("INSERT OR REPLACE INTO ") + table + QStringLiteral(" (")
                         + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") + marks.join(QStringLiteral(", "))
                         + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ")
                         + quoted(uuid) + QStringLiteral(" = ? AND ") + quoted(time) + QStringLiteral(" > ?)");
    append(text, valuesOf(row) + Args{row.value(uuid), row.value(time)});
    // The next plain insert builds its own statement.
    _lastTable.clear();
}

void Batch::update(const QString &table, const RowMap &values, const QString &where, const Args &whereArgs)
{
    append(updateSql(table, values.keys(), where), valuesOf(values) + whereArgs);
}

void Batch::execute(const QString &sqlText, const Args &args)
{
    append(sqlText, args);
}

void Batch::commit(SQLite::Database &db) const
{
    std::optional<PendingPushJournal::ReceivedWrites> received;
    if (_received)
        received.emplace(db);
    transaction(db, [&] {
        std::unordered_map<const std::string *, std::unique_ptr<Statement>> prepared;
        const std::string *lastSql = nullptr;
        Statement *st = nullptr;
        for (const Op &op : _ops) {
            if (op.sql.get() != lastSql) {
                auto it = prepared.find(op.sql.get());
                if (it == prepared.end())
                    it = prepared.emplace(op.sql.get(), std::make_unique<Statement>(db, *op.sql)).first;
                st = it->second.get();
                lastSql = op.sql.get();
            }
            st->bind(op.args);
            st->step();
            st->reset();
        }
    });
}

} // namespace local_store::sql
