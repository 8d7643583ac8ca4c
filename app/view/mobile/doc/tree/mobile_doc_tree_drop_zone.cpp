#include "app/view/mobile/doc/tree/mobile_doc_tree_drop_zone.h"

namespace tavrio {

DragPosition MobileDocTreeDropZone::zoneAt(const QPointF &point, const QRectF &row)
{
    // Right and bottom edges belong to the row, as a finger on them still hovers it.
    if (row.isEmpty() || point.x() < row.left() || point.x() > row.right() || point.y() < row.top()
        || point.y() > row.bottom())
        return DragPosition::none;
    const double dy = point.y() - row.top();
    const double h = row.height();
    if (dy < kTopShare * h)
        return DragPosition::top;
    if (dy > kBottomShare * h)
        return DragPosition::bottom;
    return DragPosition::center;
}

} // namespace tavrio
