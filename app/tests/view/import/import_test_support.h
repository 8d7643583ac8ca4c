#pragma once

#include "app/tests/service/content/content_test_fixture.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace tavrio::test {

// A document repository and its group, by uuid.
struct DocTarget
{
    QString repo;
    QString group;
};

// A temporary current space for the imports, read back with the sqlite3 shell.
class ImportSpaceTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows of a query, columns joined by "|"; empty when sqlite3 is missing.
    QStringList sql(const QString &query) const;
    static QString fixture(const QString &name);
    // A copy of a fixture tree under a temporary folder of the test.
    QString copyFixture(const QString &name, const QString &target = {});
    // The log lines without their "[HH:MM:SS] " stamp.
    static QStringList messages(const QStringList &logs);
    static void writeFile(const QString &path, const QByteArray &bytes);
    // A repository "书" with one group "章节" whose only node "已有" has order index 7.
    DocTarget makeDocTarget() const;
    // Title to "orderIndex|parent title" of the group's nodes.
    QMap<QString, QString> nodesOf(const QString &group) const;
};

} // namespace tavrio::test
