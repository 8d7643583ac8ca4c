#include "app/utils/file_utils.h"
#include "app/utils/number_utils.h"
#include "app/utils/platform_utils.h"
#include "app/utils/sha256_util.h"
#include "app/utils/tag_utils.h"
#include "app/utils/zolt_date_utils.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Tests run in a zone east of UTC, with "now" pinned to 2025-03-09 10:00 local.
class DateUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setZone(QTimeZone("Asia/Shanghai"));
        clock.setMs(QDateTime(QDate(2025, 3, 9), QTime(10, 0), clock.zone()).toMSecsSinceEpoch());
        base::Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    QDateTime at(int y, int m, int d, int h, int min) const
    {
        return QDateTime(QDate(y, m, d), QTime(h, min), clock.zone());
    }
    base::FixedClock clock;
};

} // namespace

TEST_F(DateUtilsTest, DateTextsAreLocal)
{
    EXPECT_EQ(ZoltDateUtils::getDateString(QStringLiteral("2025-03-08T20:30:00Z")), "2025-03-09");
    EXPECT_EQ(ZoltDateUtils::getDateTimeString(QVariant(at(2025, 3, 9, 7, 5))), "2025-3-9 7:5");
    EXPECT_EQ(ZoltDateUtils::getDateString(QVariant(at(2025, 3, 9, 7, 5))), "2025-03-09");
    EXPECT_EQ(ZoltDateUtils::getDateTimeFileString(QVariant(at(2025, 3, 9, 7, 5))), "20250309_070500");
    EXPECT_EQ(ZoltDateUtils::getDateString(QStringLiteral("not a date")), "");
    EXPECT_EQ(ZoltDateUtils::getDateString(QVariant(42)), "");
    EXPECT_EQ(ZoltDateUtils::formatDateTime(std::nullopt), "-");
    EXPECT_EQ(ZoltDateUtils::formatDateTime(at(2025, 1, 2, 3, 4)), "2025-01-02 03:04");
}

TEST_F(DateUtilsTest, SimpleDateTimeNamesTheLastThreeDays)
{
    const QDateTime now = clock.nowLocal();
    EXPECT_EQ(ZoltDateUtils::formateSimpleDateTime(now), "今天 10:00");
    EXPECT_EQ(ZoltDateUtils::formateSimpleDateTime(now.addSecs(-24 * 3600)), "昨天 10:00");
    EXPECT_EQ(ZoltDateUtils::formateSimpleDateTime(now.addSecs(-48 * 3600)), "前天 10:00");
    EXPECT_EQ(ZoltDateUtils::formateSimpleDateTime(now.addDays(-3)), "2025-03-06 10:00");
    EXPECT_EQ(ZoltDateUtils::formateSimpleDateTime(std::nullopt), "-");
}

TEST(ZoltDateUtils, Durations)
{
    const std::tuple<std::optional<qint64>, bool, const char *> cases[] = {
        {std::nullopt, false, "0秒"},  {0, false, "0秒"},           {59'999, false, "59秒"},
        {61'000, false, "1分钟1秒"},   {61'000, true, "1分钟"},     {120'000, false, "2分钟"},
        {5'400'000, false, "1小时30分钟"}, {5'400'000, true, "1小时"}, {7'200'000, false, "2小时"}};
    for (const auto &[ms, largest, text] : cases)
        EXPECT_EQ(ZoltDateUtils::formatDuration(ms, largest), QString::fromUtf8(text)) << ms.value_or(-1);
}

TEST(FileUtils, NamePieces)
{
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        // path, name, suffix, extension
        {"a/b/c.txt", "c.txt", ".txt", "txt"},
        {R"(C:\docs\Report.PDF)", "Report.PDF", ".PDF", "PDF"},
        {"archive.tar.gz", "archive.tar.gz", ".tar.gz", "gz"},
        {"noext", "noext", "", ""},
        {"folder.d/noext", "noext", "", ""},
        {".bashrc", ".bashrc", ".bashrc", ""},
    };
    for (const auto &[path, name, suffix, ext] : cases) {
        EXPECT_EQ(FileUtils::getFileName(path), name) << path;
        EXPECT_EQ(FileUtils::getFileSuffix(path), suffix) << path;
        EXPECT_EQ(FileUtils::getFileExtension(path), ext) << path;
    }
    // Single backslashes are not separators for the suffix.
    EXPECT_EQ(FileUtils::getFileSuffix(R"(dir.x\name)"), R"(.x\name)");
}

TEST(Sha256Util, DigestOfAFileAndAMissingOne)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("f"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(base::test::wait(Sha256Util::sha256File(dir.filePath("f"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    try {
        base::test::wait(Sha256Util::sha256File(dir.filePath("missing")));
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "文件不存在");
    }
}

TEST(TagUtils, TagsInOrderWithoutRepeats)
{
    EXPECT_EQ(TagUtils::extractTags("今天 #工作 和 #work，还是 #工作"), (QStringList{"工作", "work"}));
    EXPECT_EQ(TagUtils::extractTags("#a_1# #Ωmega #"), (QStringList{"a_1"}));
}

TEST(NumberUtils, ReadIntIsStrict)
{
    EXPECT_EQ(NumberUtils::readInt(QVariant(7)), 7);
    EXPECT_EQ(NumberUtils::readInt(QStringLiteral("12")), 12);
    EXPECT_FALSE(NumberUtils::readInt(QStringLiteral("1.5")).has_value());
    EXPECT_FALSE(NumberUtils::readInt(QVariant(1.0)).has_value());
    EXPECT_FALSE(NumberUtils::readInt(QVariant()).has_value());
}

TEST(PlatformUtils, TerminalsOfThisPlatform)
{
#ifdef Q_OS_WIN
    const QList<TerminalType> expected{TerminalType::powershell, TerminalType::cmd, TerminalType::claude};
#else
    QList<TerminalType> expected{TerminalType::bash, TerminalType::zsh, TerminalType::sh, TerminalType::claude};
    // Zsh is offered only where it is installed.
    if (!QFileInfo::exists(QStringLiteral("/bin/zsh")))
        expected.removeOne(TerminalType::zsh);
#endif
    EXPECT_EQ(PlatformUtils::getAvailableTerminals(), expected);
    EXPECT_EQ(PlatformUtils::getTerminalType(QStringLiteral("/bin/zsh")), TerminalType::zsh);
    EXPECT_EQ(PlatformUtils::getTerminalType(QStringLiteral("fish")), expected.first());
    EXPECT_FALSE(PlatformUtils::getTerminalType(std::nullopt).has_value());
    EXPECT_EQ(terminalLabel(TerminalType::powershell), "PowerShell");
    EXPECT_TRUE(isShellSeparator("&&"));
    EXPECT_FALSE(isShellSeparator("&&&"));
}
