/*
 * Supplies the tolerant and the strict way to run a step's SQL, and the table and column checks
 * that let a step skip work already done.
 */
#include "local_store/src/database/migrations/migration.h"

#include "base/sql/schema.h"
#include "local_store/src/database/console.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace local_store {

Migration::~Migration() = default;

void Migration::safeExecute(SQLite::Database &db, const QString &sqlText, const QString &operation)
{
    try {
        db.exec(sqlText.toStdString());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        if (text.contains(QLatin1String("already exists")))
            return;
        printLine(QString(operation + QStringLiteral(" error: ") + text));
    }
}

void Migration::execute(SQLite::Database &db, const QString &sqlText)
{
    db.exec(sqlText.toStdString());
}

bool Migration::tableExists(SQLite::Database &db, const QString &table)
{
    return base::sql::tableExists(db, table);
}

bool Migration::columnExists(SQLite::Database &db, const QString &table, const QString &column)
{
    try {
        return base::sql::columnExists(db, table, column);
    } catch (const std::exception &) {
        // A failed lookup counts as a missing column, so the caller still tries its ALTER TABLE,
        // and the outcome of that statement is what counts.
        return false;
    }
}

} // namespace local_store
