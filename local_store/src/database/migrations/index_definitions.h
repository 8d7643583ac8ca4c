#pragma once

#include <QList>
#include <QString>

namespace SQLite {
class Database;
}

namespace local_store {

struct IndexDef
{
    QString name;
    QString table;
    QString columns; // as written between the parentheses, e.g. "userId, taskId"

    QString createIfNotExistsSql() const;
};

class IndexDefinitions final
{
public:
    // The 79 definitions a new file gets, in creation order.
    static const QList<IndexDef> &all();
    static IndexDef byName(const QString &name);
    static QList<IndexDef> byNames(const QStringList &names);
    // The definitions of the given tables, in list order.
    static QList<IndexDef> ofTables(const QStringList &tables);

    // A failed index never stops the list: "already exists" is silent, any
    // other failure is printed and skipped.
    static void createIndex(SQLite::Database &db, const IndexDef &def);
    static void createIndexes(SQLite::Database &db, const QList<IndexDef> &defs);

    // The statements of the AI employee tables, which only their migrations create.
    static QStringList aiEmployeeIndexSqls();
};

} // namespace local_store
