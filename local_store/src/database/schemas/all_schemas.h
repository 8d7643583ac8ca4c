#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace local_store {

struct TableSchema
{
    QString name;
    QString createSql; // CREATE TABLE without IF NOT EXISTS
};

// The latest form of every table of a space's file, in creation order.
class AllSchemas final
{
public:
    static const QList<TableSchema> &tables();
    static QStringList allCreateSqls();
    // The latest CREATE TABLE statement of one table; throws for an unknown name.
    static const QString &createSql(const QString &table);

    static QStringList aiEmployeeTables();
    static QStringList projectTables();
};

} // namespace local_store
