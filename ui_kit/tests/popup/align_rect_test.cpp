/*
 * Checks the geometry that places popups, from a plain alignment at an anchor up to fallback,
 * clamping and shadow insets. Most cases are table rows, whose name is printed when one fails.
 * Expected points are top-left corners: alignRect gives the bare aligned position, popupChildSize
 * and popupStackOffset handle explicit edges and sizes, and placePopupChild joins alignment,
 * fallback and the clamp to the stack.
 */
#include "ui_kit/popup/align_rect.h"

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

struct AlignCase
{
    const char *name;
    Alignment alignment;
    // Matters for the side alignments. With the anchor from y 50 to 70 and a popup 30 high, top
    // gives 50, bottom gives 70 - 30 = 40, and no value centres it at 60 - 15 = 45.
    std::optional<VerticalAlignment> vertical;
    QPointF expected;
};

// Anchor (100, 50, 40 × 20), popup 60 × 30.
const AlignCase alignCases[] = {
    {"topLeft", Alignment::topLeft(), {}, {100, 20}},
    {"topCenter", Alignment::topCenter(), {}, {90, 20}},
    {"topRight", Alignment::topRight(), {}, {80, 20}},
    {"centerLeftTop", Alignment::centerLeft(), VerticalAlignment::top, {40, 50}},
    {"centerLeftBottom", Alignment::centerLeft(), VerticalAlignment::bottom, {40, 40}},
    {"centerRightNone", Alignment::centerRight(), {}, {140, 45}},
    {"bottomLeft", Alignment::bottomLeft(), {}, {100, 70}},
    {"bottomCenter", Alignment::bottomCenter(), {}, {90, 70}},
    {"bottomRight", Alignment::bottomRight(), {}, {80, 70}},
    {"center", Alignment::center(), {}, {120, 60}},
    {"directional", Alignment::bottomStart(), {}, {120, 60}},
};

// topRight lines up the right edges, 140 - 60 = 80, and sits above, 50 - 30 = 20. Both center and
// the directional bottomStart put the popup's top-left corner on the anchor's centre, (120, 60).
TEST(AlignRectTest, PlacesEachAlignment)
{
    for (const AlignCase &c : alignCases)
        EXPECT_EQ(alignRect(c.alignment, QRectF(100, 50, 40, 20), QSizeF(60, 30), c.vertical), c.expected)
            << c.name;
}

struct PlaceCase
{
    const char *name;
    PopupPosition position;
    // Kept as the result when the position lacks an anchor or an alignment. With an anchor but no
    // alignment it is not even clamped, as the row with x 400 shows.
    QPointF stackOffset;
    QSizeF child;
    QPointF expected;
};

// The top default is what lines up a submenu's top edge with its anchor's in the flipping row.
PopupPosition anchored(QRectF anchor, Alignment a, std::optional<Alignment> fallback, bool keepInside,
                       std::optional<VerticalAlignment> v = VerticalAlignment::top)
{
    PopupPosition p;
    p.anchorRect = anchor;
    p.alignment = a;
    p.fallbackAlignment = fallback;
    p.keepInside = keepInside;
    p.verticalAlignment = v;
    return p;
}

// Stack 300 × 200.
const PlaceCase placeCases[] = {
    {"fallbackWhenPreferredOverflows",
     anchored({250, 10, 40, 20}, Alignment::bottomLeft(), Alignment::bottomRight(), true), {}, {100, 50},
     {190, 30}},
    {"preferredWinsTieThenClamped",
     anchored({250, 20, 40, 20}, Alignment::bottomLeft(), Alignment::topRight(), true), {}, {100, 50},
     {200, 40}},
    {"submenuFlipsLeftTopsAligned",
     anchored({200, 40, 100, 30}, Alignment::centerRight(), Alignment::centerLeft(), true), {}, {80, 60},
     {120, 40}},
    {"tallerThanStackSitsAtTop",
     anchored({10, 10, 40, 20}, Alignment::bottomLeft(), Alignment::bottomRight(), true), {}, {100, 400},
     {10, 0}},
    {"anchorOutOfViewNotClamped",
     anchored({10, 260, 40, 20}, Alignment::bottomLeft(), Alignment::bottomRight(), true), {}, {100, 50},
     {10, 280}},
    {"anchorWithoutAlignmentKeepsStackOffset",
     [] { PopupPosition p; p.anchorRect = QRectF(10, 10, 5, 5); p.keepInside = true; return p; }(),
     {400, 7}, {10, 10}, {400, 7}},
    {"noAnchorKeepInsideClamps", [] { PopupPosition p; p.keepInside = true; return p; }(), {295, -4},
     {10, 10}, {290, 0}},
    {"noAnchorNoClamp", PopupPosition{}, {295, -4}, {10, 10}, {295, -4}},
};

TEST(AlignRectTest, PopupStackPlacement)
{
    // In the first row bottomLeft would reach 250 + 100 = 350, past 300, so bottomRight is taken:
    // 290 - 100 = 190. In the second both alignments stick out, so the preferred one stays and is
    // clamped to 300 - 100 = 200. An anchor wholly outside the stack, at y 260, turns the clamp
    // off.
    for (const PlaceCase &c : placeCases)
        EXPECT_EQ(placePopupChild(c.position, c.stackOffset, c.child, QSizeF(300, 200)), c.expected) << c.name;
}

TEST(AlignRectTest, PositionedFieldsGiveSizeAndOffset)
{
    PopupPosition p;
    p.right = 10;
    p.bottom = 20;
    p.width = 50;
    const QSizeF size = popupChildSize(p, QSizeF(80, 40), QSizeF(300, 200));
    // The width comes from the position, while the unset height falls back to the preferred 40.
    // The offset then counts from the far edges: 300 - 10 - 50 = 240 and 200 - 20 - 40 = 140.
    EXPECT_EQ(size, QSizeF(50, 40));
    EXPECT_EQ(popupStackOffset(p, size, QSizeF(300, 200), false), QPointF(240, 140));
    // With no edges set, the final flag sends the child to the right: 300 - 50 = 250.
    EXPECT_EQ(popupStackOffset(PopupPosition{}, size, QSizeF(300, 200), true), QPointF(250, 0));
}

// A shadow band around the child: the inner box lands where a child without
// the band would, the child grows by it, and only the clamp counts it.
TEST(AlignRectTest, InsetsLeaveTheShadowBandOutOfThePlacement)
{
    struct Row
    {
        const char *name;
        Alignment alignment;
        QRectF anchor;
        QPointF innerTopLeft;
    };
    const QMargins band(18, 18, 18, 26);
    const Row rows[] = {
        {"aboveRight", Alignment::topRight(), {200, 150, 30, 20}, {130, 50}},
        {"aboveCentre", Alignment::topCenter(), {100, 150, 40, 20}, {70, 50}},
        {"belowLeft", Alignment::bottomLeft(), {40, 20, 30, 20}, {40, 40}},
    };
    for (const Row &r : rows) {
        PopupPosition p;
        p.anchorRect = r.anchor;
        p.alignment = r.alignment;
        p.width = 100;
        p.height = 100;
        p.insets = band;
        const QSizeF child = popupChildSize(p, QSizeF(1, 1), QSizeF(300, 200));
        // The band is added on both sides: 100 + 18 + 18 = 136 and 100 + 18 + 26 = 144.
        EXPECT_EQ(child, QSizeF(136, 144)) << r.name;
        const QPointF at = placePopupChild(p, {}, child, QSizeF(600, 400));
        // In the first row the inner box ends at the anchor's right edge, 230 - 100 = 130, so the
        // child itself starts 18 further left, at 112.
        EXPECT_EQ(at + QPointF(band.left(), band.top()), r.innerTopLeft) << r.name;
    }
    // Against the window's edge the whole child, band included, is kept inside.
    PopupPosition p;
    p.anchorRect = QRectF(280, 180, 20, 20);
    p.alignment = Alignment::topRight();
    p.keepInside = true;
    p.width = 100;
    p.height = 100;
    p.insets = band;
    const QSizeF child = popupChildSize(p, {}, QSizeF(300, 200));
    // Unclamped, the child would span x 182 to 318 and y 62 to 206. Only its band crosses the
    // edges, yet that is enough to move it.
    const QPointF at = placePopupChild(p, {}, child, QSizeF(300, 200));
    EXPECT_EQ(QRectF(at, child).right() <= 300, true);
    EXPECT_EQ(QRectF(at, child).bottom() <= 200, true);
    // Without sizes of its own the child's preferred size already holds the band.
    PopupPosition preferred;
    preferred.insets = band;
    EXPECT_EQ(popupChildSize(preferred, QSizeF(80, 40), QSizeF(300, 200)), QSizeF(80, 40));
}

} // namespace
