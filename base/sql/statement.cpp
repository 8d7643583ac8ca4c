/*
 * Wraps one sqlite3_stmt: the constructor compiles the text, bind sets its parameters, step moves
 * from row to row, and row or fill copies the current row out. Columns are read only after step
 * has returned true; reset comes before the statement is bound and run again. A remembered copy of
 * each column's last short text lets fill skip decoding values that repeat from row to row.
 */
#include "base/sql/statement.h"

#include "base/json_util.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cstring>

namespace base::sql {

Statement::Statement(SQLite::Database &db, const std::string &text) : _db(db.getHandle())
{
    // Only the first statement in text is compiled, since no tail pointer is passed. On failure
    // SQLite leaves _stmt null, so nothing leaks although the destructor does not run after a
    // throw.
    const int rc = sqlite3_prepare_v2(_db, text.c_str(), int(text.size()), &_stmt, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(_db, rc);
}

Statement::~Statement()
{
    sqlite3_finalize(_stmt);
}

void Statement::bind(const Args &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1, so args[0] goes to index 1.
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
            // A null pointer would bind NULL, so a null string passes u"" and stays empty text.
            // The length is in bytes: "abc" gives 6.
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

bool Statement::step()
{
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SQLite::Exception(_db, rc);
}

void Statement::reset()
{
    // The result can be ignored: it repeats an error that step has already thrown. Reset alone
    // keeps the old bindings, so they are cleared to make a parameter the next bind leaves out
    // NULL.
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

QStringList Statement::names() const
{
    QStringList out;
    const int count = sqlite3_column_count(_stmt);
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QString::fromUtf8(sqlite3_column_name(_stmt, i)));
    return out;
}

RowMap Statement::row(const QStringList &names)
{
    RowMap row;
    fill(row, names);
    return row;
}

void Statement::fill(RowMap &row, const QStringList &names)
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
            // Must follow sqlite3_column_text, which may convert the value; the size is then that
            // of the UTF-8 text.
            const int bytes = sqlite3_column_bytes(_stmt, i);
            // A value equal to the one above it (a type, a user, a tag list)
            // shares that row's text instead of allocating its own.
            // Values that repeat are short: a note's whole content is not
            // worth a second copy, so a long text is not remembered.
            constexpr int kRepeatedTextBytes = 4096;
            // Skipping relies on v still holding the text from the last fill, so a page is read
            // into one and the same row. For "a", NULL, "a" the third value is decoded again,
            // because v holds no string by then even though last still matches.
            std::optional<std::string> &last = _lastText[size_t(i)];
            if (std::holds_alternative<QString>(v) && last && size_t(bytes) == last->size()
                && std::memcmp(last->data(), text, size_t(bytes)) == 0)
                break;
            v = base::fromUtf8Exact(text, bytes);
            if (bytes <= kRepeatedTextBytes)
                last.emplace(text, size_t(bytes));
            else
                last.reset();
            break;
        }
        case SQLITE_BLOB: {
            // A zero-length blob comes back as a null pointer with size 0; it still makes a
            // QByteArray, so the value stays a blob and does not turn into null.
            const auto *blob = static_cast<const char *>(sqlite3_column_blob(_stmt, i));
            v = QByteArray(blob, sqlite3_column_bytes(_stmt, i));
            break;
        }
        default: v = SqlValue{}; break;
        }
    }
}

} // namespace base::sql
