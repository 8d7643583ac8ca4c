#pragma once

#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

// Questions a migration asks of a file whose layout it does not know yet.
namespace base::sql {

bool tableExists(SQLite::Database &db, const QString &table);
QStringList columnNames(SQLite::Database &db, const QString &table);
bool columnExists(SQLite::Database &db, const QString &table, const QString &column);
// True when it added the column.
bool addColumnIfNotExists(SQLite::Database &db, const QString &table, const QString &column, const QString &definition);
void dropIndexIfExists(SQLite::Database &db, const QString &index);

} // namespace base::sql
