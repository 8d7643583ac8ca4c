#include "app/service/archive/space_archive_reader.h"
#include "app/service/archive/zip_manifest.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "base/error.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace tavrio::test {

TEST(ZipManifestTest, ReadsMissingKeysAsDefaultsAndRefusesWrongKinds)
{
    const ZipManifest bare = ZipManifest::fromJson(base::parseJson(QStringLiteral(R"({"dataStats":{}})")));
    EXPECT_EQ(bare.version, QStringLiteral("1.0.0"));
    EXPECT_TRUE(bare.isVersionCompatible());
    EXPECT_TRUE(bare.exportTime.isEmpty());
    EXPECT_FALSE(bare.spaceId.has_value());
    EXPECT_TRUE(bare.dataStats.isEmpty());
    EXPECT_EQ(bare.getExportTimeString(), QString());

    for (const char *odd : {R"({"dataStats":[1]})", R"({"dataStats":3})"})
        EXPECT_TRUE(ZipManifest::fromJson(base::parseJson(QString::fromUtf8(odd))).dataStats.isEmpty()) << odd;
    for (const char *bad : {R"({"dataStats":{"noteCount":"3"}})", R"({"version":1})", R"([])"})
        EXPECT_THROW(ZipManifest::fromJson(base::parseJson(QString::fromUtf8(bad))), std::exception) << bad;
}

TEST(ZipManifestTest, OnlyVersionsOfTheFirstSeriesAreCompatible)
{
    const std::pair<const char *, bool> rows[] = {
        {"1.0.0", true}, {"1.2", true}, {"1", false}, {"2.0.0", false}, {"10.0.0", false}, {"", false}};
    for (const auto &[version, ok] : rows) {
        ZipManifest m;
        m.version = QString::fromLatin1(version);
        EXPECT_EQ(m.isVersionCompatible(), ok) << version;
    }
}

TEST(ZipManifestTest, TimesAndFileNamesFollowTheLocalClock)
{
    const QDateTime t(QDate(2024, 3, 6), QTime(9, 5, 7, 123));
    EXPECT_EQ(archiveTimestamp(t), QStringLiteral("2024-03-06T09:05:07.123"));
    EXPECT_EQ(archiveFileName(t), QStringLiteral("tavrio_export_20240306_090507.zip"));
    ZipManifest m;
    m.exportTime = archiveTimestamp(t);
    EXPECT_EQ(m.getExportTimeString(), QStringLiteral("2024-03-06 09:05"));
    m.exportTime = QStringLiteral("不是日期");
    EXPECT_EQ(m.getExportTimeString(), QStringLiteral("不是日期"));
    const ZipDataStats sum = ZipDataStats{1, 2, 3, 4, 5} + ZipDataStats{1, 1, 1, 1, 1};
    EXPECT_EQ(sum.toString(), QStringLiteral("ZipDataStats(noteCount: 2, taskCount: 3, docCount: 4, linkCount: 5, fileCount: 6)"));
}

TEST(ZipEntryNameTest, OnlyPlainRelativeNamesPass)
{
    const std::pair<QByteArray, bool> rows[] = {
        {"notes/note_a.json", true}, {"dir/", true},          {"../../x", false}, {"notes/../../x.json", false},
        {"/etc/x", false},           {"C:\\x", false},        {"C:x", false},     {"a\\b", false},
        {"a//b", false},             {"./a", false},          {"", false},        {QByteArray("a\0b", 3), false},
    };
    for (const auto &[name, ok] : rows)
        EXPECT_EQ(isPlainEntryName(name), ok) << name.toStdString();
}

} // namespace tavrio::test

namespace tavrio::test {

// Each limit refuses the archive on its own, before anything is inflated.
TEST(SpaceArchiveReaderTest, EachLimitRefusesTheArchive)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("three.zip"));
    const ProgramRun made = runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                        "for i in range(3): z.writestr('notes/note_%d.json' % i, '{\"t\":\"' + 'x' * 3000 + '\"}')\n"
                        "z.writestr('manifest.json', '{}')\nz.close()\n"),
         zip});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    struct Row
    {
        const char *what;
        ArchiveLimits limits;
        bool refused;
    };
    ArchiveLimits entries, json, total, ratio;
    entries.maxEntries = 3;
    json.maxJsonEntry = 3000;
    total.maxTotal = 9000;
    ratio.ratioFloor = 1000;
    ratio.maxRatio = 10;
    const Row rows[] = {{"defaults", {}, false}, {"entries", entries, true}, {"json", json, true},
                        {"total", total, true},  {"ratio", ratio, true}};
    for (const Row &row : rows) {
        if (row.refused) {
            EXPECT_THROW(SpaceArchiveReader::open(zip, row.limits), ArchiveRefused) << row.what;
            continue;
        }
        const auto reader = SpaceArchiveReader::open(zip, row.limits);
        ASSERT_EQ(reader->entries().size(), 4u);
        EXPECT_EQ(reader->withPrefix(QStringLiteral("notes/note_"), QStringLiteral(".json")).size(), 3u);
        ASSERT_TRUE(reader->find(QStringLiteral("manifest.json")));
        EXPECT_EQ(reader->readText(*reader->find(QStringLiteral("manifest.json"))), QStringLiteral("{}"));
    }
    EXPECT_THROW(SpaceArchiveReader::open(dir.filePath(QStringLiteral("missing.zip"))), base::Error);
}

} // namespace tavrio::test
