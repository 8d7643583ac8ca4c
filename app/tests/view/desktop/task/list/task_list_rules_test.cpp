/*
 * Checks the task colours and the estimate conversions as plain values, with no window or service.
 * The colour tests pin exact ARGB values. The estimate tests go from stored milliseconds to a
 * number with a unit and back, where an untouched form must give back exactly what was stored.
 */
#include "app/view/desktop/task/dialog/task_estimate.h"
#include "app/view/desktop/task/task_colors.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

TEST(TaskColors, DifficultyCyclesThroughFiveColoursBothWays)
{
    // Levels wrap in fives in both directions: -1 shares the colour of 4, since (-1 - 1) modulo 5,
    // taken non-negative, is 3, the fourth colour. C++'s own % would give -2 there.
    const std::pair<qint64, QRgb> cases[] = {
        {1, 0xFF43A047}, {2, 0xFF1E88E5}, {3, 0xFF9C27B0}, {4, 0xFFFB8C00},  {5, 0xFFEF5350},
        {6, 0xFF43A047}, {7, 0xFF1E88E5}, {0, 0xFFEF5350}, {-1, 0xFFFB8C00}, {-4, 0xFF43A047},
    };
    for (const auto &[level, colour] : cases)
        EXPECT_EQ(ZoltTaskUtils::difficultyColor(level).rgba(), colour) << level;
}

TEST(TaskColors, QuadrantPicksFromThePalette)
{
    EXPECT_EQ(ZoltTaskUtils::importanceUrgencyColor(true, true).rgba(), 0xFFEF5350u);
    EXPECT_EQ(ZoltTaskUtils::importanceUrgencyColor(false, true).rgba(), 0xFFFB8C00u);
    EXPECT_EQ(ZoltTaskUtils::importanceUrgencyColor(true, false).rgba(), 0xFF1E88E5u);
    EXPECT_EQ(ZoltTaskUtils::importanceUrgencyColor(false, false).rgba(), 0xFF43A047u);
}

// Stored milliseconds to the opened form and back, with nothing edited.
TEST(TaskEstimate, OpensInTheLargestExactUnitAndSavesUnchangedBack)
{
    struct Case
    {
        std::optional<qint64> stored;
        QString number;
        QString unit;
    };
    // 5'400'000 ms is 1.5 hours, not a whole number, so it opens as 90 minutes; 172'800'000 is
    // exactly 2 days. 59'999 ms shows as 0.99998 minutes, which would convert back to 59'998.8, so
    // an unedited submit has to return the stored value and not the parsed one.
    const Case cases[] = {
        {5'400'000, "90", TaskEstimate::kMinute},   {7'200'000, "2", TaskEstimate::kHour},
        {172'800'000, "2", TaskEstimate::kDay},     {0, "0", TaskEstimate::kMinute},
        {std::nullopt, "", TaskEstimate::kMinute},  {-120'000, "-2", TaskEstimate::kMinute},
        {59'999, "0.99998", TaskEstimate::kMinute},
    };
    for (const auto &c : cases) {
        const TaskEstimate shown = TaskEstimate::fromMs(c.stored);
        EXPECT_EQ(shown.number, c.number) << c.stored.value_or(-1);
        EXPECT_EQ(shown.unit, c.unit) << c.stored.value_or(-1);
        const TaskEstimateEdit edit{shown, c.stored};
        bool ok = false;
        EXPECT_EQ(edit.resolve(shown, &ok), c.stored) << "an unedited submit keeps " << c.stored.value_or(-1);
        // An estimate that was unset resolves to nullopt with ok true; ok is what tells it from
        // refused text.
        EXPECT_TRUE(ok);
    }
}

TEST(TaskEstimate, TypedNumbersAcceptDecimalsAndRefuseText)
{
    struct Case
    {
        QString number;
        QString unit;
        std::optional<qint64> ms;
    };
    const Case cases[] = {
        {"1.5", TaskEstimate::kHour, 5'400'000},    {"2", TaskEstimate::kHour, 7'200'000},
        {"1", TaskEstimate::kDay, 86'400'000},      {"10", TaskEstimate::kMinute, 600'000},
        {" 3 ", TaskEstimate::kMinute, 180'000},    {"-5", TaskEstimate::kMinute, -300'000},
        {"abc", TaskEstimate::kHour, std::nullopt}, {"", TaskEstimate::kMinute, std::nullopt},
        {"1,5", TaskEstimate::kHour, std::nullopt},
    };
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const auto &c : cases)
        EXPECT_EQ((TaskEstimate{c.number, c.unit}.toMs()), c.ms) << c.number.toStdString();

    // Edited away from what was opened: the typed value counts, text that is no number is refused.
    const TaskEstimateEdit opened{TaskEstimate::fromMs(5'400'000), 5'400'000};
    bool ok = false;
    // The number is still 90 and just the unit differs, which already counts as an edit: 90 hours
    // is 324'000'000 ms.
    EXPECT_EQ(opened.resolve({"90", TaskEstimate::kHour}, &ok), 324'000'000);
    EXPECT_TRUE(ok);
    EXPECT_EQ(opened.resolve({"x", TaskEstimate::kMinute}, &ok), std::nullopt);
    EXPECT_FALSE(ok);
    // A new task has nothing opened: its 10 minutes are stored.
    const TaskEstimateEdit fresh;
    EXPECT_EQ(fresh.resolve(TaskEstimate::createDefault(), &ok), 600'000);
    EXPECT_TRUE(ok);
}

} // namespace
