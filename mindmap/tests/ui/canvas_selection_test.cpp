#include "canvas_fixture.h"

#include "mindmap/widgets/auto_scroll.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

struct ZoomCase
{
    double from;
    double delta;
    double to;
};

TEST(CanvasZoom, ClampedBetweenPointFourAndFour)
{
    const ZoomCase cases[] = {{0.4, 120, 0.4}, {3.95, -120, 4.0}, {1.0, 0, 0.9}, {4.0, -120, 4.0}, {1.0, -120, 1.1},
                              {0.45, 120, 0.4}};
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        f.controller->scale = c.from;
        f.canvas->zoom(c.delta, QPointF(10, 10));
        EXPECT_NEAR(f.controller->scale, c.to, 1e-9) << c.from << " " << c.delta;
    }
}

TEST(CanvasZoom, OffsetMovesByPointerTimesScaleChangeAndExtentsFollow)
{
    CanvasFixture f(smallMap());
    const QRectF before(f.canvas->xAxis().minExtent(), f.canvas->yAxis().minExtent(),
                        f.canvas->xAxis().maxExtent(), f.canvas->yAxis().maxExtent());
    f.canvas->zoom(-120, QPointF(100, 50));
    EXPECT_NEAR(f.controller->scale, 1.1, 1e-9);
    EXPECT_NEAR(f.canvas->xAxis().pixels(), 10, 1e-6);
    EXPECT_NEAR(f.canvas->yAxis().pixels(), 5, 1e-6);
    // The extents are those of the new layout.
    const QRectF r = f.controller->root()->getScrollRect(f.canvas->size(), 1.1);
    EXPECT_DOUBLE_EQ(f.canvas->xAxis().maxExtent(), r.right());
    EXPECT_NE(f.canvas->xAxis().maxExtent(), before.height());
}

TEST(CanvasZoom, WithoutViewSizeOnlyTheScaleChanges)
{
    CanvasFixture f(smallMap());
    f.controller->layoutState().viewSize.reset();
    f.canvas->zoom(-120, QPointF(100, 50));
    EXPECT_NEAR(f.controller->scale, 1.1, 1e-9);
    EXPECT_EQ(f.canvas->xAxis().pixels(), 0);
}

// Band corners relative to node B's box: dx/dy added to its left/top.
TEST(CanvasRubberBand, EdgeTouchingNodesAreNotSelected)
{
    struct Case
    {
        const char *name;
        double x0, y0, x1, y1; // offsets from B's box: 0 = left/top, 1 = right/bottom
        double nudge;          // added to the second corner's x
        bool selectsB;
    } cases[] = {
        {"ends_on_left_edge", -0.5, 0.5, 0, 0.6, 0, false},
        {"crosses_left_edge", -0.5, 0.5, 0, 0.6, 1, true},
        {"starts_on_right_edge", 1, 0.5, 1.5, 0.6, 0, false},
    };
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        const QRectF b = f.boxOf("B");
        auto at = [&](double fx, double fy) { return QPointF(b.left() + fx * b.width(), b.top() + fy * b.height()); };
        f.canvas->panStart(at(c.x0, c.y0));
        f.canvas->panUpdate(at(c.x1, c.y1) + QPointF(c.nudge, 0));
        ASSERT_TRUE(f.canvas->panRect()) << c.name;
        f.canvas->panEnd();
        EXPECT_EQ(f.selection().contains("B"), c.selectsB) << c.name;
        EXPECT_FALSE(f.canvas->panRect());
        EXPECT_FALSE(f.canvas->autoScrollRunning());
    }
}

TEST(CanvasRubberBand, SelectsRootSkipsCollapsedChildrenAndBuildsDragSet)
{
    CanvasFixture f(smallMap());
    f.node("A")->info->expand = false;
    f.controller->layout();
    f.canvas->assemble();
    f.canvas->panStart(QPointF(0, 0));
    f.canvas->panUpdate(QPointF(f.canvas->width(), f.canvas->height()));
    f.canvas->panEnd();
    EXPECT_EQ(f.selection(), QStringList({"R", "A", "B"}));
    QStringList drag;
    for (const auto &n : f.canvas->dragNodes())
        drag << n->uuid();
    EXPECT_EQ(drag, QStringList({"R", "A", "B"}));
}

TEST(CanvasRubberBand, RectangleStaysOnContentWhileScrolling)
{
    CanvasFixture f(smallMap());
    f.canvas->panStart(QPointF(100, 100));
    f.canvas->panUpdate(QPointF(200, 150));
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 30);
    const auto r = f.canvas->panRect();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->left(), 70);
    EXPECT_EQ(r->right(), 200);
}

struct MarginCase
{
    QSize view;
    double x;
    std::optional<double> step; // signed; none: no scroll
};

TEST(CanvasAutoScroll, MarginTable)
{
    const MarginCase cases[] = {
        {{600, 400}, 10, -60}, {{600, 400}, 0, -80},   {{2000, 1200}, -100, -300},
        {{600, 400}, 300, {}}, {{600, 400}, 590, 60},  {{600, 400}, 40, {}},
        {{2000, 1200}, 1999, 158},
    };
    for (const auto &c : cases) {
        CanvasFixture f(smallMap(), c.view);
        f.canvas->assemble();
        f.canvas->xAxis().setExtents(-1000, 1000);
        f.canvas->yAxis().setExtents(-1000, 1000);
        f.canvas->jumpToMousePosition(QPointF(c.x, c.view.height() / 2.0));
        if (c.step)
            EXPECT_EQ(f.canvas->xAxis().lastAnimationTarget, *c.step) << c.view.width() << " x=" << c.x;
        else
            EXPECT_FALSE(f.canvas->xAxis().lastAnimationTarget) << c.view.width() << " x=" << c.x;
        EXPECT_FALSE(f.canvas->yAxis().lastAnimationTarget);
    }
    EXPECT_EQ(autoScrollMargin({600, 400}), 40);
    EXPECT_EQ(autoScrollMargin({2000, 1200}), 80);
}

TEST(CanvasAutoScroll, StopsAtTheExtents)
{
    EXPECT_EQ(autoScrollTarget(0, 600, 40, 10, -30, 500), -30);
    EXPECT_EQ(autoScrollTarget(600, 600, 40, 480, -30, 500), 500);
    CanvasFixture f(smallMap());
    f.canvas->assemble();
    f.canvas->xAxis().setExtents(0, 100);
    f.canvas->xAxis().jumpTo(0);
    f.canvas->jumpToMousePosition(QPointF(0, 200));
    EXPECT_EQ(f.canvas->xAxis().lastAnimationTarget, 0);
}

TEST(CanvasDrag, DropInsideOwnSubtreeShowsNoPreviewAndMovesNothing)
{
    CanvasFixture f(smallMap());
    f.controller->selectState().setSelectNode(f.node("A"));
    f.canvas->calcDragNodes();
    const QRectF a1 = f.boxOf("A1");
    f.canvas->calcDragPosition(QPointF(a1.right() + 30, a1.center().y()));
    EXPECT_TRUE(f.controller->isDragging);
    EXPECT_FALSE(f.controller->previewPosition);
    f.canvas->doDragMove();
    EXPECT_EQ(f.node("A1")->parent(), f.node("A"));
    EXPECT_EQ(f.node("A")->parent(), f.node("R"));
}

TEST(CanvasDrag, NodeAndItsParentSelectedMovesOnlyTheParent)
{
    CanvasFixture f(smallMap());
    f.controller->selectState().selectNodes = {f.node("A"), f.node("A1")};
    f.canvas->calcDragNodes();
    const QRectF b = f.boxOf("B");
    f.canvas->calcDragPosition(QPointF(b.right() + 30, b.center().y()));
    ASSERT_TRUE(f.controller->previewPosition);
    EXPECT_EQ(f.controller->previewPosition->parent, f.node("B"));
    f.canvas->doDragMove();
    EXPECT_EQ(f.node("A")->parent(), f.node("B"));
    EXPECT_EQ(f.node("A1")->parent(), f.node("A"));
}

TEST(CanvasPan, RightOrMiddleButtonAloneDrags)
{
    struct Case
    {
        Qt::MouseButtons buttons;
        bool pans;
    } cases[] = {{Qt::RightButton, true}, {Qt::MiddleButton, true}, {Qt::RightButton | Qt::LeftButton, false}};
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        f.canvas->assemble();
        f.canvas->xAxis().setExtents(-1000, 1000);
        f.canvas->yAxis().setExtents(-1000, 1000);
        const Qt::MouseButton first = c.buttons & Qt::LeftButton ? Qt::LeftButton : Qt::MouseButton(int(c.buttons));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), first, c.buttons, {});
        QCoreApplication::sendEvent(f.canvas.get(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), QPointF(25, 15), Qt::NoButton, c.buttons, {});
        QCoreApplication::sendEvent(f.canvas.get(), &move);
        EXPECT_EQ(f.canvas->xAxis().pixels(), c.pans ? -20 : 0) << int(c.buttons);
        EXPECT_EQ(f.canvas->yAxis().pixels(), c.pans ? -10 : 0) << int(c.buttons);
    }
}

// Opening a map: one standing past the view's right edge moves in as far as the empty
// room on its left allows, keeping its root in view; one that fits stays where it opens;
// once placed, a resize or the person's own scrolling is not undone.
TEST(CanvasOpening, AMapPastTheEdgeMovesInAndKeepsItsRoot)
{
    const double m = MindScrollState::kOpenMargin;
    const std::vector<CanvasFixture::Row> wide = {{"R", nullptr, "一个相当长的中心主题"},
                                                  {"A", "R", "一条更长更长更长的分支名称"}};
    struct Case
    {
        const char *name;
        std::vector<CanvasFixture::Row> rows;
        QSize view;
        bool moves;
    } cases[] = {{"fits", smallMap(), {1400, 600}, false},
                 {"past the right edge", smallMap(), {600, 400}, true},
                 {"wider than the view", wide, {600, 400}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasFixture f(c.rows, c.view, true);
        const auto root = f.controller->root();
        const QRectF box = root->subtreeBox.translated(
            root->anchor(f.canvas->size(), f.canvas->xAxis().pixels(), f.canvas->yAxis().pixels(), 1));
        EXPECT_EQ(f.canvas->xAxis().pixels() != 0, c.moves);
        if (box.width() <= c.view.width() - 2 * m) {
            EXPECT_GE(box.left(), m - 0.5);
            EXPECT_LE(box.right(), c.view.width() - m + 0.5);
        } else {
            EXPECT_NEAR(box.left(), m, 0.5) << "the root stays in view";
        }
        EXPECT_GE(box.top(), m - 0.5);
        EXPECT_LE(box.bottom(), c.view.height() - m + 0.5);

        const QPointF placed(f.canvas->xAxis().pixels(), f.canvas->yAxis().pixels());
        f.canvas->resize(c.view.width() - 200, c.view.height());
        f.scheduler.runFrames();
        EXPECT_EQ(QPointF(f.canvas->xAxis().pixels(), f.canvas->yAxis().pixels()), placed);
    }
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

void mouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(w, &e);
}

TEST(CanvasDrag, MouseDragOfANodeMovesItAndAnEditedNodeStays)
{
    for (bool editing : {false, true}) {
        CanvasFixture f(smallMap());
        if (editing) {
            f.controller->selectState().setSelectNode(f.node("A1"));
            f.node("A1")->showEdit();
        }
        const QRectF from = f.boxOf("A1"), b = f.boxOf("B");
        mouse(f.canvas.get(), QEvent::MouseButtonPress, from.center(), Qt::LeftButton);
        mouse(f.canvas.get(), QEvent::MouseMove, from.center() + QPointF(10, 10), Qt::LeftButton);
        mouse(f.canvas.get(), QEvent::MouseMove, QPointF(b.right() + 30, b.center().y()), Qt::LeftButton);
        EXPECT_EQ(f.controller->isDragging, !editing);
        EXPECT_EQ(f.canvas->autoScrollRunning(), !editing);
        mouse(f.canvas.get(), QEvent::MouseButtonRelease, QPointF(b.right() + 30, b.center().y()), Qt::NoButton);
        EXPECT_EQ(f.node("A1")->parent(), editing ? f.node("A") : f.node("B")) << editing;
        EXPECT_FALSE(f.controller->isDragging);
        EXPECT_FALSE(f.controller->previewPosition);
        EXPECT_FALSE(f.canvas->autoScrollRunning());
    }
}

TEST(CanvasGallerySmall, SelectedAndEditedNodes)
{
    CanvasFixture f(smallMap());
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    f.controller->selectState().selectNodes = {f.node("B")};
    f.controller->selectState().setSelectNode(f.node("A"));
    f.canvas->assemble();
    f.node("A")->showEdit();
    QCoreApplication::processEvents();
    ASSERT_NE(f.canvas->editor(), nullptr);
    f.canvas->editor()->setText(QStringLiteral("正在编辑"));
    ASSERT_TRUE(f.save(QStringLiteral("mindmap_canvas_selected_editing")));
}

} // namespace
} // namespace mindmap::test

#include "mindmap/widgets/line_path_painter.h"

#include <QImage>

namespace mindmap::test {
namespace {

QImage linePicture(const std::vector<LinePath> &lines, bool whole)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    if (whole) {
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto &l : lines) {
            p.setPen(QPen(l.color, 2 * l.scale));
            p.drawPath(l.path());
        }
    } else {
        paintLinePaths(p, image.size(), lines);
    }
    return image;
}

TEST(CanvasLines, LongConnectorsAreCutToTheCanvasAndOffCanvasOnesSkipped)
{
    // A root's connector on a big map, up, down and crossing the canvas
    // sideways; a short one wholly inside; one left of the canvas.
    const std::vector<LinePath> lines{
        {Qt::red, false, {100, -90000}, {160, 50000}, nullptr, 1},
        {Qt::blue, false, {20, 60000}, {250, -3000}, nullptr, 1},
        {Qt::darkGreen, false, {-400, 100}, {2000, 120}, nullptr, 2},
        {Qt::black, false, {30, 20}, {90, 70}, nullptr, 1},
    };
    const QImage cut = linePicture(lines, false), whole = linePicture(lines, true);
    int differing = 0, inked = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) {
            const QColor a = cut.pixelColor(x, y), b = whole.pixelColor(x, y);
            inked += b != Qt::white;
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96;
        }
    EXPECT_GT(inked, 600);
    EXPECT_LT(differing, inked / 50) << "the cut curve lies on the whole one";

    const LinePath left{Qt::red, false, {-300, 10}, {-10, 150}, nullptr, 1};
    EXPECT_EQ(linePicture({left}, false), linePicture({}, false));
    EXPECT_TRUE(visibleLinePath(lines[0], QRectF(0, 0, 300, 200)).boundingRect().height() <= 200.5);
}

} // namespace
} // namespace mindmap::test
