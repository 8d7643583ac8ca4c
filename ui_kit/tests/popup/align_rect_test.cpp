#include "ui_kit/popup/align_rect.h"

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

struct AlignCase
{
    const char *name;
    Alignment alignment;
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
    QPointF stackOffset;
    QSizeF child;
    QPointF expected;
};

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
    EXPECT_EQ(size, QSizeF(50, 40));
    EXPECT_EQ(popupStackOffset(p, size, QSizeF(300, 200), false), QPointF(240, 140));
    EXPECT_EQ(popupStackOffset(PopupPosition{}, size, QSizeF(300, 200), true), QPointF(250, 0));
}

} // namespace
