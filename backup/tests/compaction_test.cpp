/*
 * Checks how the block data service folds uploaded hourly blocks into daily objects and daily ones
 * into yearly ones, looking at both the index and the files in a folder storage. The merging tests
 * set the clock, add lines at chosen hours, upload, and only then merge, because the merge works
 * on indexed blocks and the current date decides which of them are past. One run lifts data by a
 * single step, so hours reach a yearly object only after two runs. Inputs that fail their digest
 * or do not fit the size cap stay stored and indexed.
 */
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

class CompactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZoltbakBlockIndexesService::resetForTesting();
        logger = std::make_shared<RecordingLogger>();
        // The config is given the clock's address, so a later setMs in a test also moves the time
        // the service sees.
        config = fileConfig("dev-a", dir.filePath("a"), dir.filePath("storage"), &clock, logger);
        service = std::make_unique<ZoltbakBlockDataServiceImpl>(config);
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    // Dates the line in the config's own zone, so the hour passed here is the hour in the block's
    // remote path. Lines at different hours end up in different blocks.
    void addAt(int year, int month, int day, int hour, const QString &text)
    {
        wait(service->addBackupDataList({{config.localDateTime(year, month, day, hour), text}}));
    }
    QHash<QString, QString> index() { return wait(ZoltbakBlockIndexesService::getInstance(config)->getIndexes()); }
    QStringList indexedPaths()
    {
        QStringList paths = index().keys();
        // QHash has no fixed order, so the paths are sorted to let tests pick them by position. A
        // dash sorts before a slash, which puts "2024-12-31/" ahead of "2024/".
        paths.sort();
        return paths;
    }
    bool stored(const QString &remote) const { return QFile::exists(dir.filePath("storage/" + remote)); }
    QStringList textOf(const QString &remote) const
    {
        QStringList lines =
            QString::fromUtf8(GZipUtil::decompressBytes(readAll(dir.filePath("storage/" + remote)))).split('\n');
        // The order of lines inside a merged object is not part of what these tests fix, so they
        // compare sorted lines.
        lines.sort();
        return lines;
    }

    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    std::shared_ptr<RecordingLogger> logger;
    ZoltbakConfig config;
    std::unique_ptr<ZoltbakBlockDataServiceImpl> service;
};

TEST_F(CompactionTest, pastDaysBecomeDailyObjectsAndTodayStays)
{
    // Half an hour past midnight: 6 May is already a past day, while the block of hour 0 belongs
    // to today and must stay hourly.
    clock.setMs(localMs(clock, 2024, 5, 7, 0, 30));
    addAt(2024, 5, 6, 10, "ten");
    addAt(2024, 5, 6, 11, "eleven");
    addAt(2024, 5, 6, 12, ""); // an empty block adds nothing to the text
    addAt(2024, 5, 7, 0, "today");
    wait(service->uploadBlockData(false));
    const QStringList hourly = indexedPaths();
    ASSERT_EQ(hourly.size(), 4);

    wait(service->mergeBlockData());
    const QStringList after = indexedPaths();
    // Three hourly blocks of 6 May, the empty one included, become one daily object, and today's
    // block makes two.
    ASSERT_EQ(after.size(), 2);
    const QRegularExpression daily("^tavrio/public/data/2024-05-06/[0-9a-f-]{36}\\.gz$");
    const QString dailyPath = after[0];
    EXPECT_TRUE(daily.match(dailyPath).hasMatch()) << dailyPath.toStdString();
    EXPECT_TRUE(after[1].startsWith("tavrio/public/data/2024-05-07/0/"));
    EXPECT_EQ(textOf(dailyPath), QStringList({"eleven", "ten"}));
    EXPECT_EQ(QString::fromLatin1(readAll(dir.filePath("storage/" + dailyPath + ".sha256"))),
              Sha256Util::sha256File(dir.filePath("storage/" + dailyPath)));
    // The index value is the digest of the compressed file as stored, the same one kept in the
    // .sha256 file beside it, not a digest of the text.
    EXPECT_EQ(index().value(dailyPath), Sha256Util::sha256File(dir.filePath("storage/" + dailyPath)));
    for (const QString &input : hourly) {
        if (input.contains("2024-05-06/")) {
            EXPECT_FALSE(stored(input)) << input.toStdString();
            EXPECT_FALSE(stored(input + ".sha256"));
        }
    }
    EXPECT_TRUE(stored(after[1]));
}

TEST_F(CompactionTest, pastYearsBecomeYearlyObjectsAcrossTheBoundary)
{
    clock.setMs(localMs(clock, 2024, 6, 2, 8));
    addAt(2024, 6, 1, 9, "june");
    wait(service->uploadBlockData(false));
    wait(service->mergeBlockData()); // a daily object of 1 June 2024

    // Moving the clock into 2025 turns 2024 into a past year, so the existing daily object of June
    // is now due for a yearly one.
    clock.setMs(localMs(clock, 2025, 1, 2, 8));
    addAt(2024, 12, 31, 23, "new year's eve");
    wait(service->uploadBlockData(false));
    wait(service->mergeBlockData());
    QStringList paths = indexedPaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].startsWith("tavrio/public/data/2024-12-31/")) << "the hours become a day first";
    EXPECT_TRUE(QRegularExpression("^tavrio/public/data/2024/[0-9a-f-]{36}\\.gz$").match(paths[1]).hasMatch());
    EXPECT_EQ(textOf(paths[1]), QStringList({"june"}));

    wait(service->mergeBlockData()); // the next run folds that day into the year
    paths = indexedPaths();
    // The second run writes a yearly object of its own rather than extending the one that holds
    // June, so the year has two.
    ASSERT_EQ(paths.size(), 2);
    for (const QString &path : paths)
        EXPECT_TRUE(path.startsWith("tavrio/public/data/2024/")) << path.toStdString();
    wait(service->mergeBlockData()); // yearly objects are never inputs
    // The paths contain generated names, so equality shows that nothing was rewritten, not merely
    // that the count is the same.
    EXPECT_EQ(indexedPaths(), paths);
}

TEST_F(CompactionTest, damagedInputsAreNeverDeleted)
{
    clock.setMs(localMs(clock, 2024, 5, 7, 9));
    addAt(2024, 5, 6, 1, "one");
    addAt(2024, 5, 6, 2, "two");
    addAt(2024, 5, 6, 3, "three");
    wait(service->uploadBlockData(false));
    // Downloading its own blocks leaves this device local copies of them.
    wait(service->downloadAllData({}));
    const QHash<QString, QString> before = index();
    QString damagedCopy, damagedRemote;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (it.key().contains("/2024-05-06/1/"))
            damagedCopy = it.key();
        if (it.key().contains("/2024-05-06/2/"))
            damagedRemote = it.key();
    }
    const QString localCopy = config.getLocalBlockSaveDir() + "/" + Sha256Util::sha256(damagedCopy);
    ASSERT_TRUE(QFile::exists(localCopy));
    // This is valid gzip and would decompress without complaint; only comparing it with the
    // indexed digest reveals that it is wrong.
    writeAll(localCopy, GZipUtil::compressBytes("garbage that must not replace good data"));
    // With the local copy gone, the merge has to read this block from storage, where the next line
    // damages it.
    QFile::remove(config.getLocalBlockSaveDir() + "/" + Sha256Util::sha256(damagedRemote));
    writeAll(dir.filePath("storage/" + damagedRemote), GZipUtil::compressBytes("bit rot"));

    // The rest is merged, and the merge says what it could not read.
    const QString failure = failureOf(service->mergeBlockData());
    EXPECT_TRUE(failure.startsWith("数据文件 " + damagedRemote.section('/', -1) + "：内容与校验值不符"))
        << failure.toStdString();
    const QHash<QString, QString> after = index();
    EXPECT_TRUE(after.contains(damagedRemote)) << "a mismatching input stays indexed";
    EXPECT_TRUE(stored(damagedRemote));
    EXPECT_FALSE(after.contains(damagedCopy));
    EXPECT_FALSE(stored(damagedCopy)) << "the stale local copy was fetched again and merged";
    QString daily;
    for (const QString &path : after.keys()) {
        if (QRegularExpression("/data/2024-05-06/[0-9a-f-]{36}\\.gz$").match(path).hasMatch())
            daily = path;
    }
    ASSERT_FALSE(daily.isEmpty());
    EXPECT_EQ(textOf(daily), QStringList({"one", "three"}));
    EXPECT_TRUE(logger->hasError("文件校验失败: " + damagedRemote));
}

TEST_F(CompactionTest, pathReading)
{
    // An hour of 24 is out of range, so that path still parses but only as a day. Month 13 and a
    // year-only folder do not parse at all, which fits yearly objects not being merged again.
    const struct
    {
        const char *path;
        bool parsed;
        bool hourly;
    } cases[] = {
        {"tavrio/public/data/2024-03-07/9/u.gz", true, true},    {"tavrio/public/data/2024-03-07/u.gz", true, false},
        {"tavrio/public/data/2024-03-07/24/u.gz", true, false},  {"tavrio/public/data/2024/u.gz", false, false},
        {"tavrio/public/other/2024-03-07/9/u.gz", false, false}, {"tavrio/public/data/1899-03-07/u.gz", false, false},
        {"tavrio/public/data/2024-13-07/u.gz", false, false},
    };
    for (const auto &c : cases) {
        const auto result = service->_parseDateTimeFromPath(c.path);
        EXPECT_EQ(result.has_value(), c.parsed) << c.path;
        if (result) {
            EXPECT_EQ(result->isHourly, c.hourly) << c.path;
        }
    }
    // February 2024 has 29 days, so day 30 is not rejected but rolls over to 1 March.
    const auto rolled = service->_parseDateTimeFromPath("tavrio/public/data/2024-02-30/x.gz");
    ASSERT_TRUE(rolled);
    EXPECT_EQ(rolled->time.date(), QDate(2024, 3, 1));
}

// Merged objects stay within what readers accept: what does not fit waits for a later run.
TEST_F(CompactionTest, mergedTextStaysWithinTheBlockCap)
{
    clock.setMs(localMs(clock, 2024, 5, 7, 9));
    const QString forty = QString(40, 'x');
    for (int hour : {1, 2, 3})
        addAt(2024, 5, 6, hour, forty);
    wait(service->uploadBlockData(false));
    // Lowered only after the upload, so it acts on the merge alone. Two texts of 40 characters fit
    // within 100, a third would bring them to at least 120 and has to wait.
    service->setMaxBlockTextSizeForTesting(100);
    wait(service->mergeBlockData());
    QStringList paths = indexedPaths();
    ASSERT_EQ(paths.size(), 2);
    // Which of the three hours is left over is not fixed, so the loop counts hourly paths instead
    // of naming one.
    int hourly = 0;
    for (const QString &path : paths) {
        if (QRegularExpression("/2024-05-06/\\d+/").match(path).hasMatch())
            ++hourly;
        else
            EXPECT_EQ(textOf(path), QStringList({forty, forty}));
    }
    EXPECT_EQ(hourly, 1) << paths.join('\n').toStdString();
    EXPECT_TRUE(logger->hasError("合并文件超过上限，留待下次合并: tavrio/public/data/2024-05-06/"));

    wait(service->mergeBlockData());
    paths = indexedPaths();
    // The block left over becomes a second daily object for the same day; the first is not
    // reopened to take it in.
    ASSERT_EQ(paths.size(), 2);
    for (const QString &path : paths)
        EXPECT_FALSE(QRegularExpression("/2024-05-06/\\d+/").match(path).hasMatch()) << "two daily objects";

    // An input that alone passes the cap stays where it is, and stays indexed.
    addAt(2024, 5, 6, 4, QString(150, 'y'));
    wait(service->uploadBlockData(false));
    wait(service->mergeBlockData());
    // Two daily objects plus the hour 4 block, whose 150 characters exceed the cap of 100 even
    // without any other input.
    EXPECT_EQ(indexedPaths().size(), 3);
}
