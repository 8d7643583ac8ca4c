#include "local_store/src/database/migrations/migration.h"

#include "local_store/src/database/console.h"
#include "local_store/src/database/sql.h"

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
    return sql::queryFirst(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"),
                           {table})
        .has_value();
}

bool Migration::columnExists(SQLite::Database &db, const QString &table, const QString &column)
{
    if (!tableExists(db, table))
        return false;
    try {
        const auto rows = sql::query(db, QString(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")")));
        for (const auto &row : rows) {
            if (row.optText(QStringLiteral("name")) == column)
                return true;
        }
    } catch (const std::exception &) {
    }
    return false;
}

} // namespace local_store
