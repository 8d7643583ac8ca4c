/*
 * Checks the outline of a bubble with an arrow: the arrow's measures, the path drawn from them,
 * where the arrow sits along its side, and the compare, copy and scale operations. Placement is
 * tested by asking whether the path contains points inside and beside the arrow.
 */
#include "ui_kit/popup/bubble_shape_border.h"

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

BubbleShapeBorder upArrow()
{
    BubbleShapeBorder b;
    b.arrowOffset = 24;
    return b;
}

TEST(BubbleShapeBorderTest, ArrowGeometry)
{
    const BubbleShapeBorder b = upArrow();
    const BubbleBorderArrowProperties a = b.arrowProperties();
    // Each arrow side runs 9 along and 12 across, so it is 15 long. The base values lie 3 units
    // along that slope (3 × 9/15 = 1.8) and the tip values 4 units (4 × 9/15 = 2.4).
    EXPECT_DOUBLE_EQ(a.halfWidth, 9);
    EXPECT_NEAR(a.baseAlong, 1.8, 1e-9);
    EXPECT_NEAR(a.baseAcross, 2.4, 1e-9);
    EXPECT_NEAR(a.tipAlong, 2.4, 1e-9);
    EXPECT_NEAR(a.tipAcross, 3.2, 1e-9);
    const QRectF rect(0, 0, 200, 100);
    EXPECT_EQ(b.body(rect), QRectF(0, 12, 200, 88));

    const QPainterPath path = b.path(rect);
    // moveTo, base line start at x 12, first base curve, tip line, tip curve.
    ASSERT_GT(path.elementCount(), 8);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(4, 12));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(12, 12));
    // Finds the tip curve by its start, 24 - 2.4 = 21.6, rather than by index. A cubic adds three
    // elements, two controls and the end, so the mirrored end at 26.4 is three further on.
    int tipStart = -1;
    for (int i = 0; i < path.elementCount(); ++i)
        if (std::abs(path.elementAt(i).x - 21.6) < 1e-9 && std::abs(path.elementAt(i).y - 3.2) < 1e-9)
            tipStart = i;
    ASSERT_GE(tipStart, 0);
    // Quadratic curves become cubic in QPainterPath; the end point is what matters.
    EXPECT_NEAR(path.elementAt(tipStart + 3).x, 26.4, 1e-9);
    EXPECT_NEAR(path.elementAt(tipStart + 3).y, 3.2, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(24, 6)));
    EXPECT_FALSE(path.contains(QPointF(50, 6)));
    EXPECT_TRUE(path.contains(QPointF(100, 50)));
}

TEST(BubbleShapeBorderTest, OffsetsPlaceTheArrow)
{
    BubbleShapeBorder centred;
    EXPECT_TRUE(centred.path(QRectF(0, 0, 200, 100)).contains(QPointF(100, 3)));
    BubbleShapeBorder fromEnd;
    fromEnd.arrowDirection = ArrowDirection::down;
    fromEnd.arrowOffsetFromEnd = 24;
    const QPainterPath p = fromEnd.path(QRectF(0, 0, 200, 100));
    // The arrow's centre is 24 from the right end, 200 - 24 = 176, on the bottom edge.
    EXPECT_TRUE(p.contains(QPointF(176, 96)));
    EXPECT_FALSE(p.contains(QPointF(150, 96)));
}

TEST(BubbleShapeBorderTest, EqualityScaleAndCopy)
{
    BubbleShapeBorder a = upArrow();
    BubbleShapeBorder b = a.copyWith(BorderSide{Qt::black, 1});
    EXPECT_NE(a, b);
    EXPECT_EQ(a.copyWith(std::nullopt), a);
    const BubbleShapeBorder s = b.scaled(2);
    // Every length doubles, the arrow, its offset, the line width and the corner radii alike.
    EXPECT_EQ(s.arrowHeight, 24);
    EXPECT_EQ(*s.arrowOffset, 48);
    EXPECT_EQ(s.side->width, 2);
    EXPECT_EQ(s.borderRadius.topLeft, QSizeF(8, 8));
}

} // namespace
