#pragma once

namespace tavrio {

// Where a dragged object would land relative to a row.
enum class DragPosition { none, top, center, bottom };

// Upper or lower half of a row under a drag; at most one is set.
struct DragHalves
{
    bool isTop = false;
    bool isBottom = false;
    bool operator==(const DragHalves &) const = default;
};

// y in the row's own coordinates, h its height. Strict comparisons: the top
// edge, the exact middle and the bottom edge (and NaN) are neither half.
DragHalves dragHalvesAt(double y, double h);

} // namespace tavrio
