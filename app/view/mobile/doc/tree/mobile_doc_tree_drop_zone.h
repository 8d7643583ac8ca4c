#pragma once

#include "app/widgets/drag/drag_position.h"

#include <QPointF>
#include <QRectF>

namespace tavrio {

// How a long press turns into a drag of a tree row and where the drop lands.
struct MobileDocTreeDropZone
{
    static constexpr int kLongPressMs = 500;
    // The feedback's top-left corner sits this far up and left of the finger;
    // that corner is the point the rows test.
    static constexpr double kFeedbackOffset = 12;
    static constexpr double kTopShare = 0.33;
    static constexpr double kBottomShare = 0.66;

    static QPointF testedPoint(const QPointF &finger) { return finger - QPointF(kFeedbackOffset, kFeedbackOffset); }
    // `row` and `point` in one coordinate system: outside gives none, the upper
    // third top, the lower third bottom, the middle center.
    static DragPosition zoneAt(const QPointF &point, const QRectF &row);
};

} // namespace tavrio
