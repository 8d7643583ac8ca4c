/*
 * Checks how `dragZonePositionAt` maps a point to a drop position, with points on both sides of
 * every border of one row.
 */
#include "app/widgets/drag/drag_zone_position.h"

#include <gtest/gtest.h>

namespace tavrio {
namespace {

// A 300 × 36 row at (10, 100): the drop zone is x in [214, 310).
TEST(DocTreeDropZone, RightZoneIsInsideAndTheHalvesAreBeforeAndAfter)
{
    // The halves meet at 100 + 36 / 2 = 118, which already counts as bottom. Left and top edges
    // belong to the row; right (310) and bottom (136) do not.
    const QRectF row(10, 100, 300, 36);
    struct Case
    {
        double x, y;
        DragPosition want;
    } cases[] = {
        {309.9, 100, DragPosition::center}, {214, 135.9, DragPosition::center}, {260, 118, DragPosition::center},
        {213.9, 100, DragPosition::top},    {10, 100, DragPosition::top},       {100, 117.9, DragPosition::top},
        {100, 118, DragPosition::bottom},   {10, 135.9, DragPosition::bottom},  {213, 130, DragPosition::bottom},
        {310, 110, DragPosition::none},     {9.9, 110, DragPosition::none},     {100, 136, DragPosition::none},
        {100, 99.9, DragPosition::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dragZonePositionAt(row, {c.x, c.y}), c.want) << c.x << "," << c.y;
}

} // namespace
} // namespace tavrio
