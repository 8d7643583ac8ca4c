/*
 * Checks the year heat map under a fixed clock: date helpers, week columns, tints, clicks, month
 * labels and scrolling. The grid ends on the clock's day, so each map test calls setToday before
 * it builds a HeatMap. Most checks then read the page's columns, labels and cell rectangles; the
 * scrolling ones read the horizontal bar, and one counts pixels in a grabbed picture. Several
 * tests also save pictures to the gallery.
 */
#include "ui_kit/heatmap/date_util.h"
#include "ui_kit/heatmap/heat_map.h"
#include "ui_kit/heatmap/heat_map_page.h"

#include "base/clock.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

// Shared by day() and the fixed clock, so a date built here names the same midnight as the grid's
// cell.
const QTimeZone zone("Asia/Shanghai");

QDateTime day(int y, int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(y, m, d), time, zone);
}

// Installs a clock fixed at the given local time for the test's life.
class ClockFixture : public testing::Test
{
protected:
    // The clock takes microseconds, hence the factor 1000 on Qt's milliseconds. The fixture owns
    // the clock; base::Clock is handed a raw pointer to it.
    void setToday(const QDateTime &now)
    {
        _clock = std::make_unique<base::FixedClock>(now.toMSecsSinceEpoch() * 1000, zone);
        base::Clock::setCurrentForTesting(_clock.get());
    }
    // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
    // clock still exists.
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }

private:
    std::unique_ptr<base::FixedClock> _clock;
};

const QColor green = QColor::fromRgba(0xFF40C463);
const QColor orange = QColor::fromRgba(0xFFFF9800);
const QColor empty = QColor::fromRgba(0xFFEBEDF0);

HeatMapConfig config(HeatMapDatasets datasets = {})
{
    HeatMapConfig c;
    c.datasets = std::move(datasets);
    c.colorsets = {{1, green}, {3, orange}};
    c.defaultColor = empty;
    return c;
}

// Compares the full QDateTime, time of day included, and returns null for a day outside the grid.
// The pointer refers into the page's own columns, so it is good only while they stay unchanged.
const HeatMapContainer *findCell(const HeatMapPage &page, const QDateTime &date)
{
    for (const auto &column : page.columns())
        for (const auto &cell : column.days)
            if (cell.date == date)
                return &cell;
    return nullptr;
}

} // namespace

TEST(HeatMapDates, ChangeDayAndYearBeforeNormalise)
{
    // The time of day is dropped: 09:30 on 1 March less one day is midnight on 28 February.
    EXPECT_EQ(DateUtil::changeDay(day(2026, 3, 1, QTime(9, 30)), -1), day(2026, 2, 28));
    EXPECT_EQ(DateUtil::changeDay(day(2026, 1, 1), 31), day(2026, 2, 1));
    // 2023 has no 29 February, so the date rolls forward to 1 March.
    EXPECT_EQ(DateUtil::oneYearBefore(day(2024, 2, 29, QTime(8, 0))), day(2023, 3, 1));
    EXPECT_EQ(DatasetsUtil::getMaxValue({}), 0);
    // The maximum never falls below 0, even when the only value is negative.
    EXPECT_EQ(DatasetsUtil::getMaxValue({{day(2026, 1, 1), -3}}), 0);
    EXPECT_EQ(DatasetsUtil::getMaxValue({{day(2026, 1, 1), 4}, {day(2026, 1, 2), 9}}), 9);
}

using HeatMapTest = ClockFixture;

TEST_F(HeatMapTest, WednesdayEndsWithThreeBlanks)
{
    setToday(day(2026, 12, 16, QTime(10, 0)));
    HeatMap map(config());
    const auto &columns = map.page()->columns();
    // The first column starts on 14 December 2025 and the last one 52 weeks later, on 13 December
    // 2026, which makes 53. The last holds the 13th to the 16th: 4 days and 3 blanks.
    ASSERT_EQ(columns.size(), 53u);
    EXPECT_EQ(columns.front().days.front().date, day(2025, 12, 14)); // Sunday before 16 Dec 2025
    EXPECT_EQ(columns.back().days.size(), 4u);
    EXPECT_EQ(columns.back().blanks, 3);
    EXPECT_EQ(columns.back().days.back().date, day(2026, 12, 16));
}

TEST_F(HeatMapTest, SaturdayEndsWithAFullWeek)
{
    // The 19th is a Saturday, the last row of a week that starts on Sunday the 13th.
    setToday(day(2026, 12, 19, QTime(10, 0)));
    HeatMap map(config());
    EXPECT_EQ(map.page()->columns().back().days.size(), 7u);
    EXPECT_EQ(map.page()->columns().back().blanks, 0);
}

TEST_F(HeatMapTest, TintsByOpacityOfTheFirstColour)
{
    setToday(day(2026, 12, 16, QTime(10, 0)));
    // Opacity is the count over the largest count, 8: so 8 is opaque and 4 gives 0.5. A day listed
    // without a count is drawn as a 1, hence 1/8, while a day not listed at all gets no tint.
    HeatMap map(config({{day(2026, 12, 1), 8},
                        {day(2026, 12, 2), 4},
                        {day(2026, 12, 3, QTime(12, 0)), 8},
                        {day(2026, 12, 4), std::nullopt}}));
    const auto *full = findCell(*map.page(), day(2026, 12, 1));
    ASSERT_TRUE(full && full->tint);
    EXPECT_EQ(full->tint->rgb(), green.rgb());
    EXPECT_DOUBLE_EQ(full->tint->alphaF(), 1.0);
    EXPECT_NEAR(findCell(*map.page(), day(2026, 12, 2))->tint->alphaF(), 0.5, 0.01);
    EXPECT_FALSE(findCell(*map.page(), day(2026, 12, 3))->tint); // noon key never matches
    EXPECT_NEAR(findCell(*map.page(), day(2026, 12, 4))->tint->alphaF(), 1.0 / 8, 0.01);
    EXPECT_FALSE(findCell(*map.page(), day(2026, 12, 5))->tint);
}

TEST_F(HeatMapTest, ClickReportsTheDayAndBlanksDoNothing)
{
    setToday(day(2026, 12, 16, QTime(10, 0)));
    // Declared before the map, because the callback the map keeps refers to it and must not
    // outlive it.
    std::vector<QDateTime> clicked;
    auto c = config();
    c.onClick = [&](const QDateTime &d) { clicked.push_back(d); };
    HeatMap map(std::move(c));
    HeatMapPage *page = map.page();
    const int last = int(page->columns().size()) - 1;
    // Rows count from Sunday as 0, so row 3 of the last column is Wednesday the 16th, today. Row 5
    // would be Friday the 18th, which has no cell.
    QTest::mouseClick(page, Qt::LeftButton, {}, page->cellRect(last, 3).center());
    QTest::mouseClick(page, Qt::LeftButton, {}, page->cellRect(last, 5).center()); // blank after today
    QTest::mouseClick(page, Qt::LeftButton, {}, page->cellRect(0, 0).center());
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0], day(2026, 12, 16));
    EXPECT_EQ(clicked[1], day(2025, 12, 14));
}

TEST_F(HeatMapTest, MonthLabelsSpanTwoColumns)
{
    setToday(day(2026, 12, 16, QTime(10, 0)));
    HeatMap map(config());
    const auto &labels = map.page()->monthLabels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, QStringLiteral("12月"));
    EXPECT_FALSE(labels.front().natural); // columns 0 and 1 both start in December
    EXPECT_EQ(labels.front().width, 44);
    EXPECT_EQ(labels[1].text, QStringLiteral("1月"));
    // Column starts run from 14 December 2025 to 13 December 2026, so December comes up at both
    // ends and the twelve months give 13 labels.
    EXPECT_EQ(labels.size(), 13u);
}

TEST_F(HeatMapTest, OpensOnTheLatestWeeksAndGallery)
{
    setToday(day(2026, 12, 16, QTime(10, 0)));
    HeatMapDatasets data;
    // The step alternates between 1 and 2, giving days 0, 1, 3, 4, 6 and so on, so every third day
    // stays empty. The counts repeat as 1, 5, 4, 8, 7, 2. Nothing is random, so the picture has
    // the same data on each run.
    for (int i = 0; i < 365; i += 1 + (i * 7) % 3)
        data[DateUtil::changeDay(day(2025, 12, 17), i)] = 1 + (i * 13) % 9;
    auto c = config(std::move(data));
    c.selectedDate = day(2026, 12, 10);
    HeatMap map(std::move(c));
    map.resize(640, map.height());
    map.show();
    // The map opens scrolled to its right end. The next check makes sure there was something to
    // scroll, as 0 would equal 0 in a view wide enough for the year.
    EXPECT_EQ(map.horizontalScrollBar()->value(), map.horizontalScrollBar()->maximum());
    EXPECT_GT(map.horizontalScrollBar()->maximum(), 0);
    map.resize(map.widget()->width() + 40, map.height()); // the whole year for the picture
    EXPECT_TRUE(test::saveGallery(&map, QStringLiteral("heat_map")));

    HeatMapStyle dark;
    dark.labelText = QColor::fromRgba(0xFFF2F2F2);
    dark.background = QColor::fromRgba(0xFF101010);
    auto darkConfig = config();
    // Derives the dark map's counts from the light map's opacities on a scale of 9. The largest
    // count there is 8, which becomes 9, and a 5 becomes 5/8 × 9 = 5.625, rounded to 6. Even a 1
    // stays above zero, so the same days are filled.
    for (const auto &column : map.page()->columns())
        for (const auto &cell : column.days)
            if (cell.tint)
                darkConfig.datasets[cell.date] = int(std::round(cell.tint->alphaF() * 9));
    darkConfig.defaultColor = QColor::fromRgba(0xFF242424);
    darkConfig.selectedDate = day(2026, 12, 10);
    HeatMap darkMap(std::move(darkConfig), dark);
    darkMap.resize(640, darkMap.height());
    darkMap.show();
    EXPECT_TRUE(test::saveGallery(&darkMap, QStringLiteral("heat_map_dark")));
}

// The narrow panes that show the map (task sidebar, mobile drawer): opened on the
// latest weeks with a whole week at the left edge and no month name cut there.
class HeatMapNarrowTest : public ClockFixture, public testing::WithParamInterface<int>
{
};

TEST_P(HeatMapNarrowTest, TheLeftEdgeShowsWholeWeeksAndWholeMonthNames)
{
    // This day is a Sunday, so the last week column holds a single day.
    setToday(day(2026, 12, 20, QTime(10, 0)));
    HeatMap map(config());
    map.resize(GetParam(), map.height());
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map, 5000));
    auto *bar = map.horizontalScrollBar();
    // The hidden bar still carries the range and value that the checks below read, and it takes no
    // height from the page.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(map.height(), map.page()->height());
    EXPECT_EQ(bar->value(), bar->maximum());
    ASSERT_GT(bar->maximum(), 0);
    const auto *page = map.page();
    // The weekday names stay at the left edge: the first week right of them is whole.
    EXPECT_EQ(bar->value() % HeatMapPage::cellSpan, 0) << "value " << bar->value();

    // Works in page coordinates, where the visible part begins at the bar's value. Labels without
    // a draw position, or ending left of the view, are skipped; the others must start right of the
    // weekday names. The count keeps the check from passing when every label was skipped.
    auto checkLabels = [&](const char *where) {
        int shown = 0;
        for (int i = 0; i < int(page->monthLabels().size()); ++i) {
            const auto x = page->labelDrawX(i, bar->value());
            if (!x)
                continue;
            const double right = *x + QFontMetrics(page->font()).horizontalAdvance(page->monthLabels()[i].text);
            if (right <= bar->value())
                continue;
            ++shown;
            EXPECT_GE(*x, bar->value() + page->weekTextWidth())
                << where << ": " << page->monthLabels()[i].text.toStdString();
        }
        EXPECT_GT(shown, 0) << where;
    };
    checkLabels("at the end");
    EXPECT_TRUE(test::saveGallery(&map, QStringLiteral("heat_map_narrow_%1").arg(GetParam())));

    // The mouse wheel scrolls back through the year, and the labels stay whole.
    const QPointF at(map.width() / 2.0, map.height() / 2.0);
    // An angle delta of 120 is one wheel notch. The turn is vertical, yet it must move the
    // horizontal bar back towards older weeks.
    QWheelEvent wheel(at, map.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.viewport(), &wheel);
    EXPECT_LT(bar->value(), bar->maximum());
    checkLabels("after the wheel");
    EXPECT_TRUE(test::saveGallery(&map, QStringLiteral("heat_map_narrow_%1_scrolled").arg(GetParam())));
}

// Scrolled back by the wheel, the weekday names are still at the left edge, and
// no day cell shows through under them.
TEST_F(HeatMapTest, WeekdayNamesStayInViewWhileTheWeeksScroll)
{
    setToday(day(2026, 12, 20, QTime(10, 0)));
    HeatMap map(config());
    map.resize(300, map.height());
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map, 5000));
    const auto *page = map.page();
    auto *bar = map.horizontalScrollBar();
    // Counts two kinds of pixel in the strip under the weekday names, leaving out the top cellSpan
    // rows. The map has no data, so its cells are untinted and a cell showing through has exactly
    // the default colour. Pixels with a lightness under 160 count as text.
    auto weekdayStrip = [&] {
        const QImage shot = map.grab().toImage();
        int cellPixels = 0;
        int textPixels = 0;
        for (int y = HeatMapPage::cellSpan; y < shot.height(); ++y)
            for (int x = 0; x < page->weekTextWidth(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c == empty)
                    ++cellPixels;
                else if (c.lightness() < 160)
                    ++textPixels;
            }
        return std::pair{cellPixels, textPixels};
    };
    for (int turn = 0; turn < 3; ++turn) {
        const QPointF at(map.width() / 2.0, map.height() / 2.0);
        QWheelEvent wheel(at, map.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(map.viewport(), &wheel);
        QApplication::processEvents();
        const auto [cells, text] = weekdayStrip();
        EXPECT_EQ(cells, 0) << "after turn " << turn << ", value " << bar->value();
        // Guards the check above: a strip with nothing painted in it would also show no cell
        // pixels.
        EXPECT_GT(text, 0) << "after turn " << turn;
    }
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_TRUE(test::saveGallery(&map, QStringLiteral("heat_map_weekdays_scrolled")));
    // A rebuild on the same day keeps them in view too.
    map.rebuild(config());
    QApplication::processEvents();
    EXPECT_EQ(weekdayStrip().first, 0);
}

// The width is part of each picture's name, so the three runs do not overwrite one another's
// files.
INSTANTIATE_TEST_SUITE_P(Widths, HeatMapNarrowTest, testing::Values(260, 277, 300));
