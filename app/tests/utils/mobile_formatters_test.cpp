#include "app/utils/byte_size_format.h"
#include "app/utils/relative_time_format.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

} // namespace

TEST(MobileFormatters, ByteSizes)
{
    struct Row
    {
        qint64 bytes;
        ByteUnit largest;
        const char *text;
    };
    const Row rows[] = {
        {0, ByteUnit::GB, "0 B"},
        {1023, ByteUnit::GB, "1023 B"},
        {1024, ByteUnit::GB, "1.0 KB"},
        {1048575, ByteUnit::GB, "1024.0 KB"},
        {1048576, ByteUnit::GB, "1.0 MB"},
        {1073741823, ByteUnit::GB, "1024.0 MB"},
        {1073741824, ByteUnit::GB, "1.0 GB"},
        {1073741824, ByteUnit::MB, "1024.0 MB"},
        {1536, ByteUnit::KB, "1.5 KB"},
        {1048576, ByteUnit::B, "1048576 B"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatByteSize(row.bytes, row.largest), QString::fromUtf8(row.text)) << row.bytes;
}

TEST(MobileFormatters, Ages)
{
    struct Row
    {
        qint64 ms;
        AgoStyle style;
        const char *text;
    };
    const Row rows[] = {
        {-5 * kSecond, AgoStyle::SecondsToMonths, "0秒前"},
        {59 * kSecond, AgoStyle::SecondsToMonths, "59秒前"},
        {60 * kSecond, AgoStyle::SecondsToMonths, "1分钟前"},
        {23 * kHour + 59 * kMinute, AgoStyle::SecondsToMonths, "23小时前"},
        {29 * kDay, AgoStyle::SecondsToMonths, "29天前"},
        {30 * kDay, AgoStyle::SecondsToMonths, "1个月前"},
        {95 * kDay, AgoStyle::SecondsToMonths, "3个月前"},
        {59 * kSecond, AgoStyle::JustNowToDays, "刚刚"},
        {-kHour, AgoStyle::JustNowToDays, "刚刚"},
        {60 * kMinute, AgoStyle::JustNowToDays, "1小时前"},
        {23 * kHour + 59 * kMinute, AgoStyle::JustNowToDays, "23小时前"},
        {24 * kHour, AgoStyle::JustNowToDays, "1天前"},
        {95 * kDay, AgoStyle::JustNowToDays, "95天前"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatAgo(row.ms, row.style), QString::fromUtf8(row.text)) << row.ms;
}

TEST(MobileFormatters, DayTimes)
{
    const QTimeZone zone("Asia/Shanghai");
    // Sunday 2025-03-16 10:00.
    const QDateTime now(QDate(2025, 3, 16), QTime(10, 0), zone);
    struct Row
    {
        QDateTime time;
        const char *text;
    };
    const Row rows[] = {
        {now.addSecs(-5), "今天 09:59"},
        {QDateTime(QDate(2025, 3, 15), QTime(11, 10), zone), "今天 11:10"},
        {QDateTime(QDate(2025, 3, 15), QTime(9, 5), zone), "昨天 09:05"},
        {QDateTime(QDate(2025, 3, 12), QTime(8, 0), zone), "周三 08:00"},
        {QDateTime(QDate(2025, 3, 9), QTime(10, 30), zone), "周日 10:30"},
        {QDateTime(QDate(2025, 3, 7), QTime(9, 5), zone), "3/7 09:05"},
        {QDateTime(QDate(2024, 12, 25), QTime(18, 45), zone), "12/25 18:45"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatDayTime(row.time, now), QString::fromUtf8(row.text)) << row.text;
    EXPECT_EQ(formatMonthDayTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3), zone)), QStringLiteral("3/7 09:05"));
}

TEST(MobileFormatters, Elapsed)
{
    struct Row
    {
        qint64 ms;
        const char *text;
    };
    const Row rows[] = {
        {0, "0秒"},
        {45 * kSecond + 999, "45秒"},
        {200 * kSecond, "3分钟20秒"},
        {3600 * kSecond, "1小时0分钟"},
        {3900 * kSecond, "1小时5分钟"},
        {-kSecond, "0秒"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatElapsed(row.ms), QString::fromUtf8(row.text)) << row.ms;
}
