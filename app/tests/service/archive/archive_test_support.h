#pragma once

#include "app/service/archive/zip_export_service.h"
#include "app/service/archive/zip_import_service.h"
#include "app/tests/service/import/import_test_support.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tavrio::test {

// A program's output; fails the test when it does not end within a minute.
struct ProgramRun
{
    int code = -1;
    QString out;
};
ProgramRun runProgram(const QString &program, const QStringList &args, const QString &folder = {});

// Hand-overs to synchronisation, as the import made them.
struct HandOverLog
{
    QList<QPair<QString, qsizetype>> lists; // row type, rows
    qsizetype rowsOf(const QString &type) const;
};

// The current space "sp" with seeded rows, exported and imported again.
class ArchiveTest : public ImportTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Notes, tasks with items, a document, a link set and files with content.
    void seedSpace(int notes, int tasks);
    // Row counts of the archive's tables in a database, one text.
    QString tableCounts(const QString &databasePath) const;
    ZipExportResult exportTo(const QString &path, ZipExportConfig config = {});
    ZipImportResult importFrom(const QString &path, ZipImportConfig config = {});
    // Makes a new empty space current; gives its database path.
    QString switchToEmptySpace(const QString &id);
    QList<QPair<double, QString>> progress;
    HandOverLog handOvers;
};

} // namespace tavrio::test
