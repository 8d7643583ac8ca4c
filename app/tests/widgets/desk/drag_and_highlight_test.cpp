#include "app/widgets/desktop/search_highlight_spans.h"
#include "app/widgets/drag/drag_position.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrio;

TEST(DragHalves, StrictHalvesOfARow)
{
    struct Case { double y; DragHalves want; };
    const Case cases[] = {
        {0, {}}, {0.5, {true, false}}, {23.9, {true, false}}, {24, {}}, {24.1, {false, true}},
        {47.9, {false, true}}, {48, {}}, {-3, {}}, {60, {}}, {std::nan(""), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dragHalvesAt(c.y, 48), c.want) << "y=" << c.y;
}

using Spans = std::vector<HighlightSpan>;

TEST(HighlightSpans, Table)
{
    struct Case { QString text, keyword; std::optional<int> leadIn; Spans want; };
    const QString lead30 = QString(30, QLatin1Char('x'));
    const Case cases[] = {
        // Case folded for matching; the text's own letters are shown.
        {"say Hello there", "hello", 20, {{"say ", false}, {"Hello", true}, {" there", false}}},
        {"nothing here", "zz", 20, {{"nothing here", false}}},
        {"ends with key", "key", 20, {{"ends with ", false}, {"key", true}}},
        // A first match at 0 gives an empty first span; later segments stay whole.
        {"ab" + QString(40, QLatin1Char('-')) + "ab", "ab", 20,
         {{"", false}, {"ab", true}, {QString(40, QLatin1Char('-')), false}, {"ab", true}}},
        // Lead-in 20 before a first match at 30.
        {lead30 + "key", "key", 20, {{"..." + QString(20, QLatin1Char('x')), false}, {"key", true}}},
        // The single-line variant has no lead-in rule.
        {lead30 + "key", "key", std::nullopt, {{lead30, false}, {"key", true}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(highlightSearchKeyword(c.text, c.keyword, c.leadIn), c.want) << c.text.toStdString();
}

#include "app/widgets/drag/vertical_drag_move_target.h"

#include <QMimeData>

TEST(VerticalDragMoveTargetTest, DropReportsTheHalfThenClears)
{
    std::vector<std::pair<bool, bool>> drops;
    VerticalDragMoveTarget row([&](const QMimeData *, bool top, bool bottom) { drops.emplace_back(top, bottom); });
    row.resize(300, 48);
    QMimeData data;
    row.dragAt(10);
    EXPECT_TRUE(row.isTop());
    row.dragAt(40);
    EXPECT_TRUE(row.isBottom());
    row.dragLeft();
    EXPECT_FALSE(row.isBottom());
    row.dropAt(&data, 24); // the exact middle
    row.dropAt(&data, 1);
    EXPECT_EQ(drops, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
    EXPECT_FALSE(row.isTop());
    EXPECT_FALSE(row.isBottom());
}
