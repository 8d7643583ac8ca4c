#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace local_store {

// One schema step. `up` runs inside the exclusive transaction of the versioned
// open, on the file's own thread.
class Migration
{
public:
    virtual ~Migration();
    virtual int version() const = 0;
    virtual void up(SQLite::Database &db) = 0;

    // Tolerant step: "already exists" is silent, any other failure is printed
    // with its label and skipped.
    static void safeExecute(SQLite::Database &db, const QString &sql,
                            const QString &operation = QStringLiteral("SQL"));
    // Direct step: a failure fails the migration and rolls the upgrade back.
    static void execute(SQLite::Database &db, const QString &sql);
    static bool columnExists(SQLite::Database &db, const QString &table, const QString &column);
    static bool tableExists(SQLite::Database &db, const QString &table);
};

} // namespace local_store
