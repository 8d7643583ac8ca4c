/*
 * Checks three small pieces: the gaps and alignment of a SpacingRow, the colours an AppColor
 * yields before and after build(), and when a MultiPlatformDraggable starts its drag. The drag
 * test takes its time from a FixedClock that a ManualDelayScheduler moves forward, so no case
 * waits in real time.
 */
#include "base/clock.h"
#include "ui_kit/utils/app_color.h"
#include "ui_kit/utils/delay_scheduler.h"
#include "ui_kit/utils/multi_platform_draggable.h"
#include "ui_kit/utils/spacing_row.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

TEST(SpacingRowTest, GapsOnlyBetweenNeighbours)
{
    for (int n : {1, 3}) {
        QList<QWidget *> children;
        for (int i = 0; i < n; ++i) {
            auto *l = new QLabel;
            l->setFixedSize(20, 10);
            children << l;
        }
        SpacingRow row(children, SpacingRow::MainAxisSize::min);
        row.adjustSize();
        // Gaps sit between neighbours only, 8 wide each: one child gives 20 and no gap, three give
        // 60 + 16 = 76.
        EXPECT_EQ(row.sizeHint().width(), n * 20 + (n - 1) * 8) << n;
    }
}

TEST(SpacingRowTest, AlignedToTheEnd)
{
    auto *a = new QLabel;
    a->setFixedSize(20, 10);
    SpacingRow row({a});
    row.resize(200, 20);
    row.show();
    // QRect::right() is left + width - 1, so a label that touches the end of a 200 wide row
    // reports 199.
    EXPECT_EQ(a->geometry().right(), 199);
}

TEST(AppColorTest, TextColourFallsBackByBrightness)
{
    AppColor colors;
    EXPECT_FALSE(colors.themeData());
    AppThemeData dark = AppThemeData::darkTheme();
    colors.build(dark);
    EXPECT_EQ(colors.textColor(), QColor(255, 255, 255, 179));
    // A theme without bodyText falls back by its dark flag, which is false here, so the text turns
    // to the black variant.
    colors.build(AppThemeData{});
    EXPECT_EQ(colors.textColor(), QColor(0, 0, 0, 221));
    EXPECT_EQ(colors.splitColor().alphaF(), 0.4f);
    AppThemeData given;
    given.bodyText = QColor(1, 2, 3);
    colors.build(given);
    EXPECT_EQ(colors.textColor(), QColor(1, 2, 3));
}

struct SmallDragCase
{
    bool longPress;
    int holdMs;
    bool moved;
    bool expectStarted;
};

TEST(MultiPlatformDraggableTest, DesktopDragsAtOnceTouchAfterAHold)
{
    // The last two cases fix the hold at 500 ms: released after 499 nothing has started, while at
    // 500 the drag starts without any move.
    const SmallDragCase cases[] = {{false, 0, true, true}, {true, 0, true, false}, {true, 499, false, false},
                              {true, 500, false, true}};
    for (const SmallDragCase &c : cases) {
        base::FixedClock clock{0};
        ManualDelayScheduler scheduler{clock};
        int started = 0, completed = 0;
        MultiPlatformDraggable::Config config;
        config.longPress = c.longPress;
        config.scheduler = &scheduler;
        config.onDragStarted = [&] { ++started; };
        config.onDragCompleted = [&] { ++completed; };
        // Stands in for the real drag and reports success at once, so a drag that starts also
        // completes within the same case.
        config.runDrag = [](MultiPlatformDraggable *) { return true; };
        auto *label = new QLabel("节点");
        label->setFixedSize(60, 30);
        MultiPlatformDraggable drag(label, config);
        drag.resize(60, 30);
        drag.show();
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
        if (c.moved)
            QTest::mouseMove(label, QPoint(40, 20));
        scheduler.advanceMs(c.holdMs);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(40, 20));
        EXPECT_EQ(started, c.expectStarted ? 1 : 0) << c.longPress << " " << c.holdMs;
        EXPECT_EQ(completed, started);
    }
}

} // namespace
