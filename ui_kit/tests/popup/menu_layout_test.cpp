/*
 * Checks where a menu lands in an overlay by layout arithmetic alone, with no widget shown. The
 * helpers build root and nested layouts, a table pairs them with the expected corner, and one loop
 * puts each through placement and the opens-below test. Two further tests cover the size limit and
 * areas to avoid.
 */
#include "ui_kit/popup/menu_layout.h"

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

struct MenuCase
{
    const char *name;
    MenuLayout layout;
    QSizeF menu;
    QPointF expected;
    bool opensBelow;
};

// The offset mirrors with the direction: -14 gives x = 100 - 14 = 86 left to right, but 140 - 80 +
// 14 = 74 right to left.
MenuLayout root(QRectF anchor, bool rtl = false, QPointF offset = {-14, 0})
{
    MenuLayout l;
    l.anchorBounds = anchor;
    l.rightToLeft = rtl;
    l.menuOffset = offset;
    return l;
}

MenuLayout nestedAt(QRectF anchor)
{
    MenuLayout l = root(anchor, false, {0, 0});
    l.alignment = Alignment::topEnd();
    l.nested = true;
    return l;
}

// Overlay 300 × 200.
const MenuCase cases[] = {
    {"ltrBottomStart", root({100, 40, 40, 20}), {80, 60}, {86, 60}, true},
    {"rtlBottomStart", root({100, 40, 40, 20}, true), {80, 60}, {74, 60}, true},
    {"rootFlipsAbove", root({100, 160, 40, 20}, false, {-14, 6}), {80, 60}, {86, 94}, false},
    {"rootPushedLeftAtRightEdge", root({250, 40, 40, 20}, false, {0, 0}), {80, 60}, {220, 60}, true},
    {"rootClampedAtLeftEdge", root({5, 40, 40, 20}), {80, 60}, {0, 60}, true},
    {"nestedTriesLeftSide", nestedAt({200, 40, 60, 20}), {80, 60}, {120, 40}, true},
    {"nestedNoRoomEitherSide", nestedAt({40, 40, 230, 20}), {80, 60}, {220, 40}, true},
    {"widerThanAreaStartsLeft", root({100, 40, 40, 20}), {300, 60}, {0, 60}, true},
    {"tallerThanAreaStartsTop", root({100, 40, 40, 20}), {80, 200}, {86, 0}, false},
    {"noRoomAboveEither", root({100, 60, 40, 20}), {80, 150}, {86, 50}, false},
};

TEST(MenuLayoutTest, Placement)
{
    for (const MenuCase &c : cases) {
        const QPointF p = c.layout.position(QSizeF(300, 200), c.menu);
        EXPECT_EQ(p, c.expected) << c.name;
        // Judged from the final place: a menu 150 high under an anchor ending at 80 is pushed up
        // to y = 50, so it no longer counts as below.
        EXPECT_EQ(menuOpensBelow(c.layout.anchorBounds, QRectF(p, c.menu)), c.opensBelow) << c.name;
    }
}

TEST(MenuLayoutTest, MenuFitsInsideMargins)
{
    EXPECT_EQ(MenuLayout::maxMenuSize(QSizeF(300, 200)), QSizeF(284, 184));
    // 10 - 16 would be negative, so each side stops at 0.
    EXPECT_EQ(MenuLayout::maxMenuSize(QSizeF(10, 10)), QSizeF(0, 0));
}

TEST(MenuLayoutTest, AvoidAreaPicksSubScreenNearestAnchor)
{
    MenuLayout l = root({200, 40, 40, 20}, false, {0, 0});
    l.avoidAreas = {QRectF(140, 0, 20, 200)};
    EXPECT_EQ(l.usableArea(QSizeF(300, 200)), QRectF(160, 0, 140, 200));
    // The menu may not cross the hinge to the left half.
    l.anchorBounds = QRectF(165, 40, 20, 20);
    l.rightToLeft = true;
    // Right to left, x would be 185 - 60 = 125; the right half begins at 160.
    EXPECT_EQ(l.position(QSizeF(300, 200), QSizeF(60, 40)).x(), 160);
}

} // namespace
