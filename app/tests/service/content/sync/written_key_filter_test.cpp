/*
 * Checks a membership filter that may wrongly say yes to a key it was not given, but must not say
 * no to one it was. One test measures both kinds of error on a large set, the other the two ends
 * of its range.
 */
#include "app/service/sync/written_key_filter.h"

#include <gtest/gtest.h>

#include <QString>

using namespace tavrio;

namespace {

// The hex part carries all of n and keeps keys distinct, though the last part repeats every 4096:
// 5000 gives 00001388 and 000000000904.
QString storeKey(const char *kind, int n, const char *suffix)
{
    return QStringLiteral("%1.%2-0000-4000-8000-%3%4")
        .arg(QLatin1String(kind))
        .arg(n, 8, 16, QLatin1Char('0'))
        .arg(n % 4096, 12, 10, QLatin1Char('0'))
        .arg(QLatin1String(suffix));
}

} // namespace

TEST(WrittenKeyFilterTest, EveryWrittenKeyIsFoundAndFewOthersAre)
{
    // The keys of a space of 100,000 rows: state, history and local flag.
    constexpr int kRows = 100000;
    WrittenKeyFilter filter;
    for (int n = 0; n < kRows; ++n)
        for (const char *suffix : {"", ".history", ".local"})
            filter.add(storeKey("note", n, suffix));
    int missed = 0;
    for (int n = 0; n < kRows; ++n)
        for (const char *suffix : {"", ".history", ".local"})
            missed += filter.mayContain(storeKey("note", n, suffix)) ? 0 : 1;
    EXPECT_EQ(missed, 0);
    int falsePositives = 0;
    for (int n = 0; n < kRows; ++n)
        for (const char *suffix : {"", ".history", ".local"})
            falsePositives += filter.mayContain(storeKey("doc", n, suffix)) ? 1 : 0;
    // With 300,000 foreign keys asked for, fewer than 3000 may be reported as present.
    EXPECT_LT(falsePositives, 3 * kRows / 100) << "under 1 % of keys never written";
    EXPECT_TRUE(filter.isUseful());
    EXPECT_EQ(filter.added(), std::size_t(3 * kRows));
}

TEST(WrittenKeyFilterTest, AFreshFilterHoldsNothingAndGivesUpPastItsRange)
{
    WrittenKeyFilter filter;
    EXPECT_FALSE(filter.mayContain(QString()));
    EXPECT_FALSE(filter.mayContain(storeKey("note", 1, "")));
    // The <= adds one distinct key more than kUsefulUpTo.
    for (std::size_t n = 0; n <= WrittenKeyFilter::kUsefulUpTo; ++n)
        filter.add(QString::number(n));
    EXPECT_FALSE(filter.isUseful());
}
