#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "base/testing/sha256sum.h"

#include <QString>
#include <QStringList>

namespace tavrio::test {

// Runs SQL on a database file with the sqlite3 program; fails the test on an error.
void runSql(const QString &path, const QString &sqlText);
// The first column of the first row, as sqlite3 prints it.
QString sqlValue(const QString &path, const QString &sqlText);
// A file with the current schema and no rows.
void makeSchema(const QString &path);
// Lowers the bound-variable cap of the app's open connection to a space file
// (999 is the cap of SQLite builds before 3.32; Debian's is far higher).
void capBoundVariables(const QString &databasePath, int limit);
using base::test::sha256sum;
QString newUuid();
// INSERT statements for seeding.
QString noteRow(const QString &uuid, qint64 userId, const QString &title, bool deleted = false,
                const QString &content = {});
QString taskRow(const QString &uuid, qint64 userId, const QString &name);
QString userRow(qint64 id, const QString &email, qint64 createTime);

// The content fixture with "sp" made the current space.
class ImportTest : public ContentTest
{
protected:
    void SetUp() override;
    // Adds a space with its own folder; gives its database path.
    QString addSpace(const QString &id, const QString &name);
};

} // namespace tavrio::test
