#include "ui_kit/utils/scroll/slow_scroll_physicals.h"
#include "ui_kit/utils/scroll/two_direction_scrollable.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ui_kit;

TEST(SlowScrollPhysicals, PullPastTheEndIsSofter)
{
    SlowScrollPhysicals physics;
    const ScrollMetrics pastTop{-100, 0, 1000, 500};
    EXPECT_NEAR(physics.applyPhysicsToUserOffset(pastTop, 10), 3.328, 1e-9);
    EXPECT_DOUBLE_EQ(physics.applyPhysicsToUserOffset(pastTop, -10), -10); // back towards the range
    const ScrollMetrics inside{300, 0, 1000, 500};
    EXPECT_DOUBLE_EQ(physics.applyPhysicsToUserOffset(inside, 10), 10);
    const ScrollMetrics pastEnd{1100, 0, 1000, 500};
    EXPECT_NEAR(physics.applyPhysicsToUserOffset(pastEnd, -10), -3.328, 1e-9);
}

TEST(SlowScrollPhysicals, FlingsAreCappedAndSlowedDown)
{
    SlowScrollPhysicals physics;
    const ScrollMetrics inside{300, 0, 100000, 500};
    auto fast = physics.createBallisticSimulation(inside, 5000);
    auto capped = physics.createBallisticSimulation(inside, 2000);
    ASSERT_TRUE(fast && capped);
    EXPECT_EQ(fast->velocity, 2000);
    EXPECT_EQ(fast->constantDeceleration, 700);
    for (double t : {0.1, 0.5, 2.0})
        EXPECT_DOUBLE_EQ(fast->x(t), capped->x(t));
    EXPECT_TRUE(fast->isDone(10));
    EXPECT_GT(fast->x(0.5), 300);
    auto back = physics.createBallisticSimulation({-40, 0, 1000, 500}, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, BallisticMotion::Kind::springBack);
    EXPECT_EQ(back->x(1), 0);
}

namespace {

struct ScrollFixture
{
    ScrollFixture()
    {
        TwoDirectionScrollable::Config config;
        config.builder = [this](QWidget *context, QScrollBar *h, QScrollBar *v) -> QWidget * {
            seen = {h->value(), v->value()};
            if (!content)
                content = new QWidget(context);
            return content;
        };
        config.onLayout = [this](QSize size, QScrollBar *h, QScrollBar *v) {
            laidOut = size;
            h->setRange(0, 2000 - size.width());
            v->setRange(0, 2000 - size.height());
        };
        config.onScroll = [this] { ++scrolls; };
        config.onControlScroll = [this](QPointF pos, double dy) { zooms.push_back({pos, dy}); };
        view = std::make_unique<TwoDirectionScrollable>(config);
        view->resize(400, 300);
        view->show();
    }
    void wheel(int dy)
    {
        QWheelEvent event(QPointF(50, 60), view->viewport()->mapToGlobal(QPointF(50, 60)), QPoint(), QPoint(0, dy),
                          Qt::NoButton, QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }

    std::unique_ptr<TwoDirectionScrollable> view;
    QWidget *content = nullptr;
    QSize laidOut;
    QPoint seen;
    int scrolls = 0;
    std::vector<std::pair<QPointF, double>> zooms;
};

} // namespace

TEST(TwoDirectionScrollable, CtrlWheelReachesTheZoomCallback)
{
    ScrollFixture f;
    f.view->verticalController()->setValue(500);
    QTest::keyPress(f.view.get(), Qt::Key_Control);
    ASSERT_TRUE(f.view->isControlPressed());
    f.wheel(-120);
    f.wheel(120);
    ASSERT_EQ(f.zooms.size(), 2u);
    EXPECT_EQ(f.zooms[0].first, QPointF(50, 60));
    EXPECT_EQ(f.zooms[0].second, -120);
    EXPECT_EQ(f.view->verticalController()->value(), 500); // no scrolling while Ctrl is held
    QTest::keyRelease(f.view.get(), Qt::Key_Control);
    EXPECT_FALSE(f.view->isControlPressed());
    f.wheel(-120);
    EXPECT_EQ(f.zooms.size(), 2u);
    EXPECT_GT(f.view->verticalController()->value(), 500);
}

TEST(TwoDirectionScrollable, KeysThatKeepTheCtrlStateDoNotRebuild)
{
    ScrollFixture f;
    const int before = f.view->rebuildCount();
    QTest::keyClick(f.view.get(), Qt::Key_A);
    EXPECT_EQ(f.view->rebuildCount(), before);
}

TEST(TwoDirectionScrollable, LayoutAndScrollReachTheOwner)
{
    ScrollFixture f;
    EXPECT_EQ(f.laidOut, f.view->viewport()->size());
    f.view->horizontalController()->setValue(120);
    f.view->verticalController()->setValue(80);
    EXPECT_EQ(f.seen, QPoint(120, 80));
    EXPECT_EQ(f.scrolls, 2);
    // A drag moves both axes at once.
    QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 170), f.view->viewport()->mapToGlobal(QPointF(180, 170)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &move);
    QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, QPoint(180, 170));
    EXPECT_EQ(f.view->horizontalController()->value(), 140);
    EXPECT_EQ(f.view->verticalController()->value(), 110);
}

TEST(TwoDirectionScrollable, ReleaseAfterAQuickDragFlings)
{
    ScrollFixture f;
    QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, QPoint(200, 250));
    QTest::qWait(20);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), f.view->viewport()->mapToGlobal(QPointF(200, 200)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &move);
    QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    const int released = f.view->verticalController()->value();
    EXPECT_EQ(released, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.view->verticalController()->value() > released; }, 2000));
    EXPECT_EQ(f.view->horizontalController()->value(), 0);
}
