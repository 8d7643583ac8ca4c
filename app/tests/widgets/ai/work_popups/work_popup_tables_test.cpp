/*
 * Runs literal inputs through the status table and the file-operation records behind the work
 * popups and compares exact labels, colours and sizes. The status tests need no setup. The
 * file-operation tests share a fixture that fixes the clock and collects console lines, because
 * default times, relative ages and the report of a skipped entry could not be checked exactly
 * without it.
 */
#include "app/service/theme/app_color_scheme.h"
#include "app/widgets/ai/work_popups/file_operation_item.h"
#include "app/widgets/ai/work_popups/item_status_config.h"

#include "base/clock.h"
#include "base/console.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::Json;

namespace {

// A status matches by its exact text: `Completed` with a capital falls back just as the unknown
// `draft` does, so a caller gets a usable config even for text the table does not know.
TEST(ItemStatusConfigTable, LabelsGlyphsAndTheFallBackToNotStarted)
{
    struct Row
    {
        const char *status;
        const char *label;
        const char *icon;
    };
    const Row rows[] = {
        {"not_started", "未开始", "radio_button_unchecked"},
        {"in_progress", "进行中", "sync"},
        {"paused", "暂停", "pause_circle_outline"},
        {"completed", "已完成", "check_circle"},
        {"pending", "未开始", "radio_button_unchecked"},
        {"draft", "未开始", "radio_button_unchecked"},
        {"", "未开始", "radio_button_unchecked"},
        {"Completed", "未开始", "radio_button_unchecked"},
    };
    for (const Row &r : rows) {
        const ItemStatusConfig &c = ItemStatusConfig::fromStatus(QString::fromUtf8(r.status));
        EXPECT_EQ(c.label, QString::fromUtf8(r.label)) << r.status;
        EXPECT_EQ(c.icon, QString::fromUtf8(r.icon)) << r.status;
    }
    // The order of all() is part of the contract, as it is compared as a list. `pending` and
    // `draft` have no row here; they are served by the fallback alone.
    QStringList order;
    for (const ItemStatusConfig *c : ItemStatusConfig::all())
        order << c->status;
    EXPECT_EQ(order, (QStringList{"not_started", "in_progress", "paused", "completed"}));
}

// An unknown status steps as if it were not_started, so `whatever` leads to in_progress, the same
// answer that `draft` and `pending` get.
TEST(ItemStatusConfigTable, TapCycleAndCompletion)
{
    const std::pair<const char *, const char *> next[] = {
        {"not_started", "in_progress"}, {"draft", "in_progress"}, {"pending", "in_progress"},
        {"in_progress", "paused"},      {"paused", "completed"},  {"completed", "not_started"},
        {"whatever", "in_progress"},    {"", "in_progress"},
    };
    for (const auto &[from, to] : next)
        EXPECT_EQ(ItemStatusConfig::nextStatus(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;
    QString s = QStringLiteral("not_started");
    for (int i = 0; i < 4; ++i)
        s = ItemStatusConfig::nextStatus(s);
    EXPECT_EQ(s, QStringLiteral("not_started"));
    EXPECT_TRUE(ItemStatusConfig::isCompleted(QStringLiteral("completed")));
    EXPECT_FALSE(ItemStatusConfig::isCompleted(QStringLiteral("paused")));
    EXPECT_FALSE(ItemStatusConfig::isCompleted(QStringLiteral("COMPLETED")));
}

TEST(ItemStatusConfigTable, ColoursFollowTheSchemeAndPausedIsOrangeInBoth)
{
    AppColorScheme light;
    light.onSurfaceVariant = ArgbColor::fromArgb(0xFF445566);
    light.surfaceContainerHighest = ArgbColor::fromArgb(0xFFE0E0E0);
    // The dark scheme is a copy with just onSurfaceVariant changed, so a different color() result
    // below can come from that field alone.
    AppColorScheme dark = light;
    dark.onSurfaceVariant = ArgbColor::fromArgb(0xFFCCDDEE);
    const ItemStatusConfig &notStarted = ItemStatusConfig::notStarted();
    // rgb() ignores the alpha, so the scheme's 0x445566 and the 0.6 opacity are checked apart. The
    // tolerance of 0.01 absorbs the rounding of an alpha stored as an integer.
    EXPECT_EQ(notStarted.color(light).rgb(), QColor(0x44, 0x55, 0x66).rgb());
    EXPECT_NEAR(notStarted.color(light).alphaF(), 0.6, 0.01);
    EXPECT_EQ(notStarted.color(dark).rgb(), QColor(0xCC, 0xDD, 0xEE).rgb());
    EXPECT_NEAR(notStarted.bgColor(light).alphaF(), 0.5, 0.01);
    for (const AppColorScheme *s : {&light, &dark}) {
        const ItemStatusConfig &paused = ItemStatusConfig::fromStatus(QStringLiteral("paused"));
        EXPECT_EQ(paused.color(*s), QColor(0xFF, 0x98, 0x00));
        EXPECT_EQ(paused.bgColor(*s).rgb(), QColor(0xFF, 0x98, 0x00).rgb());
        EXPECT_NEAR(paused.bgColor(*s).alphaF(), 0.12, 0.01);
    }
}

// The clock and the console sink are global hooks that refer to members of this fixture, so
// TearDown must remove both; a hook left in place would outlive the object it uses.
class FileOperationTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::Clock::setCurrentForTesting(&clock);
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        base::Clock::setCurrentForTesting(nullptr);
    }

    // 2026-03-05 09:07 UTC.
    base::FixedClock clock{qint64(1'772'701'620'000) * 1000, QTimeZone::utc()};
    QStringList console;
};

TEST_F(FileOperationTable, FromMapDefaults)
{
    // An empty object is valid input. Its time is the current clock reading, which can be compared
    // to the millisecond because the clock stands still.
    const FileOperationItem item = FileOperationItem::fromMap(Json::object());
    EXPECT_EQ(item.id, QString());
    EXPECT_EQ(item.operationType, QStringLiteral("modified"));
    EXPECT_EQ(item.path, QString());
    EXPECT_FALSE(item.fileSize.has_value());
    EXPECT_TRUE(item.success);
    EXPECT_FALSE(item.errorMessage.has_value());
    EXPECT_EQ(item.operatedAt.toMSecsSinceEpoch(), clock.nowMs());

    const FileOperationItem full = FileOperationItem::fromMap(Json{{"id", "op-1"},
                                                                   {"operationType", "read"},
                                                                   {"path", "a.txt"},
                                                                   {"fileSize", 12},
                                                                   {"success", false},
                                                                   {"errorMessage", "拒绝访问"},
                                                                   {"createdAt", 1000},
                                                                   {"toolName", "file_read"}});
    EXPECT_EQ(full.operationType, QStringLiteral("read"));
    EXPECT_EQ(full.typeLabel(), QStringLiteral("read"));
    EXPECT_EQ(*full.fileSize, 12);
    EXPECT_FALSE(full.success);
    EXPECT_EQ(*full.errorMessage, QStringLiteral("拒绝访问"));
    EXPECT_EQ(full.operatedAt.toMSecsSinceEpoch(), 1000);
    // A missing key gets a default, but a key of the wrong JSON type throws: the string "12" is
    // not converted to a number.
    EXPECT_THROW(FileOperationItem::fromMap(Json{{"fileSize", "12"}}), std::exception);
}

TEST_F(FileOperationTable, OneItemPerPathAndABadEntryIsSkippedWithALogLine)
{
    // Newest first, as the agent lists them: the file was created, then modified.
    const QList<Json> maps{
        Json{{"id", "3"}, {"operationType", "modified"}, {"path", "/w/a.txt"}, {"createdAt", 3000}},
        Json{{"id", "x"}, {"operationType", "created"}, {"path", "/w/bad.txt"}, {"fileSize", "big"}},
        Json{{"id", "2"}, {"operationType", "deleted"}, {"path", "/w/b.txt"}},
        Json{{"id", "1"}, {"operationType", "created"}, {"path", "/w/a.txt"}, {"createdAt", 1000}},
    };
    // Four records shrink to two items. bad.txt is dropped because its fileSize is text, and the
    // two a.txt records become one: id 1, the older `created` at 1000, so a file created and then
    // modified still counts as new. It comes after b.txt, not where id 3 stood.
    const QList<FileOperationItem> items = FileOperationItem::fromMaps(maps);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("2"));
    EXPECT_EQ(items[1].id, QStringLiteral("1"));
    EXPECT_EQ(items[1].typeLabel(), QStringLiteral("新建"));
    EXPECT_EQ(items[1].operatedAt.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(file_operations::summaryOf(items), QStringLiteral("+1 -1"));
    EXPECT_EQ(console.filter(QStringLiteral("跳过无法解析的记录")).size(), 1) << console.join('\n').toStdString();
}

TEST_F(FileOperationTable, SummariesNamesFoldersSizesTimesAndWidth)
{
    EXPECT_EQ(file_operations::buildSummary(3, 1, 2), QStringLiteral("+3 ~1 -2"));
    EXPECT_EQ(file_operations::buildSummary(3, 0, 2), QStringLiteral("+3 -2"));
    EXPECT_EQ(file_operations::buildSummary(0, 1, 0), QStringLiteral("~1"));
    EXPECT_EQ(file_operations::buildSummary(0, 0, 0), QString());

    // Backslashes come out as slashes, so C:\work\a.txt has the folder C:/work. A trailing slash
    // leaves the file name empty and the rest of the path as the folder.
    const std::tuple<const char *, const char *, const char *> paths[] = {
        {"C:\\work\\a.txt", "a.txt", "C:/work"},
        {"a.txt", "a.txt", ""},
        {"/srv/dir/", "", "/srv/dir"},
        {"/srv/x/y.md", "y.md", "/srv/x"},
    };
    for (const auto &[path, name, folder] : paths) {
        FileOperationItem item;
        item.path = QString::fromLatin1(path);
        EXPECT_EQ(item.fileName(), QString::fromLatin1(name)) << path;
        EXPECT_EQ(item.directory(), QString::fromLatin1(folder)) << path;
    }

    // The unit follows the raw byte count, not the rounded one: 1048575 is below 1048576 and stays
    // in KB, and 1048575 / 1024 = 1023.999 then prints as 1024.0 KB.
    const std::pair<std::optional<qint64>, const char *> sizes[] = {
        {std::nullopt, ""}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (const auto &[size, text] : sizes) {
        FileOperationItem item;
        item.fileSize = size;
        EXPECT_EQ(item.fileSizeText(), QString::fromLatin1(text));
    }

    // Ages round down, so 23 h 59 min is still 23 hours. At 24 hours the text switches to
    // month/day and time, here one day before the fixed 09:07 on 5 March. A time 5 seconds ahead
    // of the clock reads as just now.
    const std::pair<qint64, const char *> ages[] = {{59'000, "刚刚"},
                                                    {-5000, "刚刚"},
                                                    {60'000, "1分钟前"},
                                                    {(23 * 60 + 59) * 60'000LL, "23小时前"},
                                                    {24 * 3'600'000LL, "3/4 9:07"}};
    for (const auto &[age, text] : ages) {
        FileOperationItem item;
        item.operatedAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - age, QTimeZone::utc());
        EXPECT_EQ(item.relativeTime(), QString::fromUtf8(text)) << age;
    }

    // The results fit 1200 - x - 16 held between 280 and 480, with x the first argument: 800
    // leaves 384, 100 would leave 1084 and is cut to 480, 1000 would leave 184 and is raised to
    // 280.
    EXPECT_EQ(file_operations::calculatePanelWidth(100, 1200), 480);
    EXPECT_EQ(file_operations::calculatePanelWidth(1000, 1200), 280);
    EXPECT_EQ(file_operations::calculatePanelWidth(800, 1200), 384);
    for (const char *tool : {"file_write", "file_delete", "file_patch", "directory_create"})
        EXPECT_TRUE(file_operations::isFileOperationTool(QString::fromLatin1(tool)));
    EXPECT_FALSE(file_operations::isFileOperationTool(QStringLiteral("file_read")));
}

} // namespace
