#include "base/sql/schema.h"

#include "base/sql/sql.h"

namespace base::sql {

bool tableExists(SQLite::Database &db, const QString &table)
{
    return queryFirst(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .has_value();
}

QStringList columnNames(SQLite::Database &db, const QString &table)
{
    QStringList names;
    forEachRow(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
               [&](const RowMap &row) { names.append(row.optText(QStringLiteral("name")).value_or(QString())); });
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

} // namespace base::sql
