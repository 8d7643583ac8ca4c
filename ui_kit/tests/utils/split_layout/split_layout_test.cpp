/*
 * Checks where SplitLayout puts its two panes and divider for a given size, and how dragging,
 * opening, closing, restoring and resizing change that size. Most tests build a Fixture, act on
 * its controller, view or divider, and then read the rectangles and size kept by the controller.
 * The primaryWidget() helper reads the real widget's geometry, so a layout that is computed but
 * not applied is caught too.
 */
#include "ui_kit/utils/split_layout/split_divider.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include "ui_kit/tests/gallery.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

// A shown split view over two labels, with a default size of 300 and a secondary minimum of 400
// that the expected numbers in the tests rest on. The view is resized and shown in the
// constructor, so the controller's rectangles are filled in before a test reads them.
struct Fixture
{
    explicit Fixture(double initial, PrimaryPosition position = PrimaryPosition::left, bool keepRatio = false,
                     QSize area = {1000, 600})
    {
        SplitLayoutConfig config;
        config.primary = new QLabel(QStringLiteral("主面板"));
        config.secondary = new QLabel(QStringLiteral("副面板"));
        config.initialSize = initial;
        config.defaultSize = 300;
        config.secondaryMinSize = 400;
        config.position = position;
        config.keepRatio = keepRatio;
        // The callback holds this fixture's address, so a fixture must stay where it was built and
        // outlive the changes its view reports.
        config.onChanged = [this] { ++changes; };
        controller = new SplitLayoutController;
        view = std::make_unique<SplitLayout>(controller, config);
        view->resize(area);
        view->show();
    }
    QRectF primaryWidget() const { return QRectF(view->config().primary->geometry()); }

    SplitLayoutController *controller;
    std::unique_ptr<SplitLayout> view;
    int changes = 0;
};

// One stored size with the rectangles expected for it in a 1000 x 600 area, primary pane on the
// left.
struct GeometryCase
{
    double size;
    QRectF primary;
    QRectF secondary;
    QRectF divider;
    bool openHandle;
};

class SplitGeometry : public testing::TestWithParam<GeometryCase>
{
};

} // namespace

TEST_P(SplitGeometry, PlacesPanesForSize)
{
    const auto &c = GetParam();
    Fixture f(c.size);
    EXPECT_EQ(f.controller->primaryRect, c.primary);
    EXPECT_EQ(f.controller->secondaryRect, c.secondary);
    EXPECT_EQ(f.controller->dividerRect, c.divider);
    EXPECT_EQ(f.controller->size, c.size); // the stored size is never clamped
    EXPECT_EQ(f.view->divider()->showsOpenHandle(), c.openHandle);
    EXPECT_EQ(f.primaryWidget(), c.primary);
}

// The divider is 8 wide and centred on the split, so size 320 puts it at 316. At 100, below the
// default, the primary pane keeps its width of 300 and slides out to x = 100 - 300 = -200. At 800
// only 200 remain, yet the secondary pane keeps its minimum of 400 and runs past the right edge.
// At 1200 the split is placed at 1000, though the stored size stays 1200, and the open handle
// shows.
INSTANTIATE_TEST_SUITE_P(
    Area1000x600, SplitGeometry,
    testing::Values(GeometryCase{320, {0, 0, 320, 600}, {320, 0, 680, 600}, {316, 0, 8, 600}, false},
                    GeometryCase{100, {-200, 0, 300, 600}, {100, 0, 900, 600}, {96, 0, 8, 600}, false},
                    GeometryCase{800, {0, 0, 800, 600}, {800, 0, 400, 600}, {796, 0, 8, 600}, false},
                    GeometryCase{1200, {0, 0, 1000, 600}, {1000, 0, 400, 600}, {996, 0, 8, 600}, true}));

TEST(SplitLayout, RightAndBottomMirrorTheSplit)
{
    // With the primary pane on the right, the split lies at 1000 - 320 = 680.
    Fixture right(320, PrimaryPosition::right);
    EXPECT_EQ(right.controller->primaryRect, QRectF(680, 0, 320, 600));
    EXPECT_EQ(right.controller->secondaryRect, QRectF(0, 0, 680, 600));
    // The size 200 is below the default, so the primary pane stays 300 high from y = 600 - 200 =
    // 400 and its last 100 hang below the area.
    Fixture bottom(200, PrimaryPosition::bottom);
    EXPECT_EQ(bottom.controller->primaryRect, QRectF(0, 400, 1000, 300));
    EXPECT_EQ(bottom.controller->secondaryRect, QRectF(0, 0, 1000, 400));
    EXPECT_EQ(bottom.controller->dividerRect, QRectF(0, 396, 1000, 8));
}

TEST(SplitLayout, OnePaneFillsTheArea)
{
    SplitLayoutConfig config;
    config.primary = new QLabel;
    config.secondary = new QLabel;
    config.defaultSize = 300;
    config.initialSize = 300;
    config.pane = Pane::secondary;
    auto *controller = new SplitLayoutController;
    SplitLayout view(controller, config);
    view.resize(1000, 600);
    view.show();
    EXPECT_EQ(controller->secondaryRect, QRectF(0, 0, 1000, 600));
    // The unused pane and the divider are parked on a rectangle that ends at -200 on both axes,
    // wholly outside the area.
    EXPECT_EQ(controller->primaryRect, QRectF(-1000, -1000, 800, 800));
    EXPECT_EQ(controller->dividerRect, QRectF(-1000, -1000, 800, 800));
}

namespace {

// Drags the divider by `steps` horizontal moves and releases.
void dragDivider(SplitDivider *divider, const std::vector<int> &steps)
{
    QPoint pos = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, pos);
    for (int step : steps) {
        pos.rx() += step;
        // Sent by hand so that the left button counts as held while the move itself names no
        // button, which is how Qt reports a move during a drag. The steps add up: {-200, 30}
        // visits -200 and then -170 from the press.
        QMouseEvent move(QEvent::MouseMove, pos, divider->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(divider, &move);
    }
    QTest::mouseRelease(divider, Qt::LeftButton, {}, pos);
}

} // namespace

TEST(SplitLayout, DragEndBelowDefaultClosesOrSnapsByDirection)
{
    Fixture closing(320);
    closing.view->show();
    // Ends at 320 - 170 = 150, under the default of 300, while moving towards closed: the size
    // drops to 0 and 300 is remembered for reopening.
    dragDivider(closing.view->divider(), {-170});
    EXPECT_EQ(closing.controller->size, 0);
    EXPECT_EQ(closing.controller->rememberedSize, 300);
    EXPECT_FALSE(closing.controller->isPanning);
    EXPECT_EQ(closing.controller->primaryRect, QRectF(-300, 0, 300, 600));
    EXPECT_EQ(closing.primaryWidget(), QRectF(-300, 0, 300, 600));
    closing.controller->openPrimary();
    EXPECT_EQ(closing.controller->size, 300);
    EXPECT_EQ(closing.controller->animationTime, 150);

    Fixture snapping(320);
    snapping.view->show();
    // Ends at the same offset of -170 from the press, but the last move goes towards open, so the
    // size snaps up to 300 instead of closing.
    dragDivider(snapping.view->divider(), {-200, 30});
    EXPECT_EQ(snapping.controller->size, 300);
    EXPECT_EQ(snapping.controller->primaryRect, QRectF(0, 0, 300, 600));
}

TEST(SplitLayout, OpenAnimationTimeFallsBackAfterAFrame)
{
    Fixture f(320);
    f.controller->closePrimary();
    EXPECT_EQ(f.controller->animationTime, 150);
    // One turn of the event loop is enough for the longer time of 150 to give way to 50, so it
    // must be read before events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.controller->animationTime, 50);
}

TEST(SplitLayout, RestoreSnapsNearTheEdges)
{
    // Both sizes lie 5 from an edge of the 1000 wide area and go back to the default, while 500
    // below is kept.
    for (double size : {995.0, 5.0}) {
        Fixture f(size);
        f.controller->restoreSize();
        EXPECT_EQ(f.controller->size, 300) << size;
    }
    Fixture middle(500);
    middle.controller->restoreSize();
    EXPECT_EQ(middle.controller->size, 500);
}

TEST(SplitLayout, ToggleBeforeFirstLayoutCloses)
{
    // No view is attached, so toggling has to work from the stored size alone, and the test has to
    // delete the controller itself.
    auto *controller = new SplitLayoutController;
    controller->size = 300;
    controller->togglePrimary();
    EXPECT_EQ(controller->size, 0);
    delete controller;
}

TEST(SplitLayout, KeepRatioScalesSizeWithTheArea)
{
    Fixture f(400, PrimaryPosition::left, true, {800, 600});
    // The pane held 400 of 800, one half, so at a width of 1200 it becomes 600.
    f.view->resize(1200, 600);
    EXPECT_DOUBLE_EQ(f.controller->size, 600);
}

TEST(SplitLayout, OpenHandleTapOpensThePane)
{
    Fixture f(0);
    f.view->show();
    // A size of 0 is the closed state in which the divider shows its handle. Without it the click
    // below would test nothing, hence the assert.
    ASSERT_TRUE(f.view->divider()->showsOpenHandle());
    QTest::mouseClick(f.view->divider(), Qt::LeftButton);
    EXPECT_EQ(f.controller->size, 300);
    EXPECT_GT(f.changes, 0);
}

TEST(SplitLayout, Gallery)
{
    Fixture f(320);
    for (QWidget *pane : {f.view->config().primary, f.view->config().secondary}) {
        // The cast holds because Fixture creates both panes as QLabel.
        auto *label = static_cast<QLabel *>(pane);
        label->setAlignment(Qt::AlignCenter);
        // Without this a plain label doesn't paint its Window colour, and the palette set below
        // would not show in the picture.
        label->setAutoFillBackground(true);
    }
    QPalette palette = f.view->config().primary->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFF2F3F5));
    f.view->config().primary->setPalette(palette);
    // 720 is exactly the primary size of 320 plus the secondary minimum of 400, so neither pane is
    // cut off in the picture.
    f.view->resize(720, 240);
    EXPECT_TRUE(test::saveGallery(f.view.get(), QStringLiteral("split_layout")));
}
