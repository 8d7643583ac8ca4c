#pragma once

#include "mindmap/data/line_path.h"

#include <QPainter>

#include <vector>

namespace mindmap {

// Connector lines under the node boxes; lines whose ends lie wholly off the
// canvas are skipped.
// The part of the line's curve inside `area` (with its straight ends when
// they are part of it), empty when none of it is.
QPainterPath visibleLinePath(const LinePath &line, const QRectF &area);

void paintLinePaths(QPainter &painter, QSizeF canvas, const std::vector<LinePath> &lines);

} // namespace mindmap
