#include "app/service/archive/zip_import_service.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrio::test {

using base::test::wait;

namespace {

// Writes an archive with Python's zipfile: entries given as name → text.
void pythonZip(const QString &path, const QStringList &namesAndTexts)
{
    QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n");
    for (qsizetype i = 0; i + 1 < namesAndTexts.size(); i += 2)
        script += QStringLiteral("z.writestr(%1, %2)\n").arg(namesAndTexts[i], namesAndTexts[i + 1]);
    script += QStringLiteral("z.close()\n");
    const ProgramRun run = runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
}

QString noteJson(const QString &uuid, const QString &title)
{
    return QStringLiteral("'{\"uuid\":\"%1\",\"title\":\"%2\",\"noteType\":\"richtext\",\"deleted\":false,"
                          "\"createTime\":\"2024-01-01T00:00:00.000\",\"updateTime\":\"2024-01-01T00:00:00.000\"}'")
        .arg(uuid, title);
}

} // namespace

TEST_F(ArchiveTest, ExportedSpaceImportsIntoAnEmptySpaceWithEqualCountsTwiceOver)
{
    seedSpace(40, 3);
    const QString zip = home.file(QStringLiteral("space.zip"));
    const ZipExportResult exported = exportTo(zip);
    ASSERT_TRUE(exported.isSuccess);
    const QString source = databasePath();
    const QString target = switchToEmptySpace(QStringLiteral("empty"));
    for (int round = 0; round < 2; ++round) {
        const ZipImportResult result = importFrom(zip);
        ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(result.stats, exported.stats) << result.stats.toString().toStdString();
        EXPECT_EQ(tableCounts(target), tableCounts(source)) << round;
        EXPECT_EQ(progress.last(), qMakePair(1.0, QStringLiteral("导入完成")));
    }
    // The assets were written and hashed as written; a second import replaced them in place.
    const QString uuid = sqlValue(target, QStringLiteral("SELECT uuid FROM zolt_file_info WHERE name = 'f0.txt';"));
    const QString path = sqlValue(target, QStringLiteral("SELECT path FROM zolt_file_info WHERE uuid = '%1';").arg(uuid));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/assets/") + uuid + QStringLiteral("/f0.txt"))) << path.toStdString();
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT hash FROM zolt_file_info WHERE uuid = '%1';").arg(uuid)),
              sha256sum(path));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A real peer: the tree unpacked by unzip and packed again by zip -r, folders and all.
TEST_F(ArchiveTest, ArchiveRepackedByZipImportsWithEqualCounts)
{
    seedSpace(12, 2);
    const QString zip = home.file(QStringLiteral("space.zip"));
    ASSERT_TRUE(exportTo(zip).isSuccess);
    const QString tree = home.file(QStringLiteral("tree"));
    QDir().mkpath(tree);
    ASSERT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), tree}).code, 0);
    const QString repacked = home.file(QStringLiteral("repacked.zip"));
    ASSERT_EQ(runProgram(QStringLiteral("zip"), {QStringLiteral("-qr"), repacked, QStringLiteral(".")}, tree).code, 0);
    EXPECT_TRUE(runProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), repacked}).out.contains(QStringLiteral("notes/\n")));
    const QString source = databasePath();
    const QString target = switchToEmptySpace(QStringLiteral("peer"));
    const ZipImportResult result = importFrom(repacked);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(tableCounts(target), tableCounts(source));
}

TEST_F(ArchiveTest, ThousandsOfNotesAreHandedOverInListsOfFiveHundred)
{
    seedSpace(1200, 0);
    const QString zip = home.file(QStringLiteral("notes.zip"));
    ZipExportConfig config;
    config.includeTasks = config.includeDocs = config.includeLinks = config.includeFiles = false;
    ASSERT_TRUE(exportTo(zip, config).isSuccess);
    switchToEmptySpace(QStringLiteral("many"));
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess);
    EXPECT_EQ(result.stats.noteCount, 1200);
    QList<qsizetype> noteLists;
    for (const auto &[type, rows] : handOvers.lists)
        if (type == QStringLiteral("note"))
            noteLists << rows;
    EXPECT_EQ(noteLists, (QList<qsizetype>{500, 500, 200}));
}

TEST_F(ArchiveTest, CancelInTheTaskStepHandsOverWhatWasWrittenAndFails)
{
    seedSpace(5, 4);
    const QString zip = home.file(QStringLiteral("space.zip"));
    ASSERT_TRUE(exportTo(zip).isSuccess);
    const QString target = switchToEmptySpace(QStringLiteral("cancel"));
    int polls = 0;
    ZipImportConfig config;
    // The notes step and its five entries, the tasks step and two tasks, then the cancel.
    config.isCancelled = [&polls] { return ++polls > 1 + 5 + 1 + 2; };
    const ZipImportResult result = importFrom(zip, config);
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.errorMessage, QStringLiteral("导入已取消"));
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_note;")), QStringLiteral("5"));
    EXPECT_EQ(sqlValue(target, QStringLiteral("SELECT COUNT(*) FROM zolt_task;")), QStringLiteral("2"));
    EXPECT_EQ(handOvers.rowsOf(QStringLiteral("task")), 2);
    EXPECT_EQ(handOvers.rowsOf(QStringLiteral("taskNode")), 0);
}

TEST_F(ArchiveTest, ManifestWithoutCountsImportsOnlyProjectsAndTags)
{
    const QString zip = home.file(QStringLiteral("bare.zip"));
    pythonZip(zip, {QStringLiteral("'notes/note_a.json'"), noteJson(newUuid(), QStringLiteral("n")),
                    QStringLiteral("'manifest.json'"), QStringLiteral("'{\"version\":\"1.0.0\"}'")});
    wait(local_store::LocalDatabase::getInstance(databasePath()));
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess);
    EXPECT_TRUE(result.stats.isEmpty());
    QList<double> fractions;
    for (const auto &p : progress)
        fractions << p.first;
    EXPECT_EQ(fractions, (QList<double>{0.0, 0.1, 0.1, 0.55, 1.0}));
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM zolt_note;")), QStringLiteral("0"));
}

TEST_F(ArchiveTest, FileStepKeepsEveryAssetInsideItsFolder)
{
    const QString zip = home.file(QStringLiteral("files.zip"));
    const QString climbing = newUuid();
    const QString nameless = newUuid();
    pythonZip(zip, {QStringLiteral("'files/meta/%1.json'").arg(climbing),
                    QStringLiteral("'{\"uuid\":\"%1\",\"name\":\"../../../etc/evil.txt\",\"hash\":\"lie\"}'").arg(climbing),
                    QStringLiteral("'files/content/%1.bin'").arg(climbing), QStringLiteral("'evil'"),
                    QStringLiteral("'files/meta/%1.json'").arg(nameless), QStringLiteral("'{\"uuid\":\"%1\"}'").arg(nameless),
                    QStringLiteral("'files/content/%1.bin'").arg(nameless), QStringLiteral("'plain'"),
                    QStringLiteral("'files/meta/orphan.json'"), QStringLiteral("'{\"uuid\":\"orphan\"}'"),
                    QStringLiteral("'files/meta/dots.json'"), QStringLiteral("'{\"uuid\":\"..\"}'"),
                    QStringLiteral("'files/content/...bin'"), QStringLiteral("'x'"),
                    QStringLiteral("'manifest.json'"), QStringLiteral("'{\"dataStats\":{\"fileCount\":4}}'")});
    const ZipImportResult result = importFrom(zip);
    ASSERT_TRUE(result.isSuccess);
    EXPECT_EQ(result.stats.fileCount, 2);
    const QString root = wait(ZoltWebAssetsFileManager(spaceId).getRootDir()) + QStringLiteral("/assets");
    EXPECT_TRUE(QFileInfo::exists(root + u'/' + climbing + QStringLiteral("/evil.txt")));
    EXPECT_TRUE(QFileInfo::exists(root + u'/' + nameless + u'/' + nameless + QStringLiteral(".bin")));
    EXPECT_EQ(sqlValue(databasePath(), QStringLiteral("SELECT hash FROM zolt_file_info WHERE uuid = '%1';").arg(climbing)),
              sha256sum(root + u'/' + climbing + QStringLiteral("/evil.txt")));
    EXPECT_EQ(handOvers.rowsOf(QStringLiteral("file")), 2);
}

} // namespace tavrio::test
