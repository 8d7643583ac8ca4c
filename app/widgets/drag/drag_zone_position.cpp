#include "app/widgets/drag/drag_zone_position.h"

namespace tavrio {

namespace {

bool containsHalfOpen(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

} // namespace

DragPosition dragZonePositionAt(const QRectF &row, const QPointF &pointer, double centerZoneWidth)
{
    if (!containsHalfOpen(row, pointer))
        return DragPosition::none;
    const QRectF zone(row.left() + row.width() - centerZoneWidth, row.top(), centerZoneWidth, row.height());
    if (containsHalfOpen(zone, pointer))
        return DragPosition::center;
    const double y = pointer.y() - row.top();
    // dragHalvesAt leaves the top edge to neither half; a row contains its top edge.
    return dragHalvesAt(y, row.height()).isTop || y == 0 ? DragPosition::top : DragPosition::bottom;
}

} // namespace tavrio
