#pragma once

#include "app/widgets/drag/drag_position.h"

#include <QPointF>
#include <QRectF>

namespace tavrio {

// Where a drop over a tree row lands: the rightmost `centerZoneWidth` px put it inside
// the row, elsewhere the upper half before it and the lower half (the exact middle
// included) after it. Rows contain their left and top edges, not their right and bottom.
DragPosition dragZonePositionAt(const QRectF &row, const QPointF &pointer, double centerZoneWidth = 96);

} // namespace tavrio
