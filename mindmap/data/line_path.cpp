/*
 * Draws a connector as a straight lead, an S-curve bending at the horizontal midpoint, and a tail
 * past the end.
 */
#include "mindmap/data/line_path.h"

namespace mindmap {

QPainterPath LinePath::path() const
{
    QPainterPath p(start);
    p.lineTo(start.x() + 12 * scale, start.y());
    const double m = (start.x() + end.x()) / 2;
    p.cubicTo(QPointF(m, start.y()), QPointF(m, end.y()), end);
    p.lineTo(end.x() + 4 * scale, end.y());
    return p;
}

} // namespace mindmap
