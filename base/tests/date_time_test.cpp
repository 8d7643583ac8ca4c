/*
 * Checks how DateTime writes and reads ISO 8601 text, with microseconds since the epoch as the
 * common measure. The zone is passed in explicitly, so the results do not depend on the machine's
 * own.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

using namespace base;

namespace {
const QTimeZone kShanghai("Asia/Shanghai");
}

TEST(DateTime, FormatsMillisAndMicrosOnlyWhenNonZero)
{
    // 2024-01-02T03:04:05 UTC
    const qint64 base = 1704164645LL * 1000000;
    // Three digits are enough for 123000 micros; the 456 left over in the next case brings out all
    // six.
    EXPECT_EQ(DateTime::fromMicros(base + 123000, true).toIso8601(), "2024-01-02T03:04:05.123Z");
    EXPECT_EQ(DateTime::fromMicros(base + 123456, true).toIso8601(), "2024-01-02T03:04:05.123456Z");
    // Not UTC, so 03:04 is written as 11:04 in the zone eight hours ahead, without a "Z". The
    // millis stay even when zero.
    EXPECT_EQ(DateTime::fromMicros(base, false).toIso8601(kShanghai), "2024-01-02T11:04:05.000");
    // One microsecond before the epoch must borrow from the second, not print a negative fraction.
    EXPECT_EQ(DateTime::fromMicros(-1, true).toIso8601(), "1969-12-31T23:59:59.999999Z");
}

TEST(DateTime, RoundTripsMicroseconds)
{
    const auto d = DateTime::fromMicros(1704164645123456LL);
    const auto back = DateTime::parse(d.toIso8601(kShanghai), kShanghai);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

struct ParseCase
{
    const char *text;
    bool ok;
    qint64 micros; // UTC micros when ok
    bool utc;
};

class DateTimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, Parses)
{
    const ParseCase c = GetParam();
    const auto d = DateTime::parse(QString::fromUtf8(c.text), kShanghai);
    // Stops a failed case here, before the empty optional would be read.
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(d->micros(), c.micros) << c.text;
        EXPECT_EQ(d->isUtc(), c.utc) << c.text;
    }
}

// Text without an offset is read in the given zone: 11:04:05 there is 03:04:05 UTC, and a bare
// date means its midnight, 16:00 UTC the day before. Text with an offset counts as UTC. A seventh
// digit is cut, not rounded, so .1234567 gives 123456. February 30 is refused, not carried into
// March.
INSTANTIATE_TEST_SUITE_P(Forms, DateTimeParse, ::testing::Values(
    ParseCase{"2024-01-02T03:04:05.123456Z", true, 1704164645123456LL, true},
    ParseCase{"2024-01-02T11:04:05.123456", true, 1704164645123456LL, false},
    ParseCase{"2024-01-02 11:04:05", true, 1704164645000000LL, false},
    ParseCase{"20240102T030405Z", true, 1704164645000000LL, true},
    ParseCase{"2024-01-02T05:04:05+02:00", true, 1704164645000000LL, true},
    ParseCase{"2024-01-02T03:04:05.1234567Z", true, 1704164645123456LL, true},
    ParseCase{"2024-01-02", true, 1704124800000000LL, false},
    ParseCase{"2024-02-30", false, 0, false},
    ParseCase{"2024-01-02T25:00:00", false, 0, false},
    ParseCase{"not a date", false, 0, false},
    ParseCase{"", false, 0, false}));
