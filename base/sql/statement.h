#pragma once

#include "base/sql/row_map.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite {
class Database;
}

namespace base::sql {

// A prepared statement on the raw API: the hot paths (batches, pages) bind and
// read thousands of values, and skip the per-column objects of the wrapper.
// Errors are thrown as SQLite::Exception.
class Statement final
{
public:
    Statement(SQLite::Database &db, const std::string &text);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const Args &args);
    // True while rows come; false when done.
    bool step();
    void reset();

    QStringList names() const;
    RowMap row(const QStringList &names);
    // Refills row in place, so reading a page allocates no map per row.
    void fill(RowMap &row, const QStringList &names);

private:
    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
    std::vector<std::optional<std::string>> _lastText; // UTF-8 of the short text each column held in the row before
};

} // namespace base::sql
