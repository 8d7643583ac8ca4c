#pragma once

#include "mindmap/data/line_path.h"

#include <QPainter>

#include <vector>

namespace mindmap {

// Connector lines under the node boxes; lines whose ends lie wholly off the
// canvas are skipped.
void paintLinePaths(QPainter &painter, QSizeF canvas, const std::vector<LinePath> &lines);

} // namespace mindmap
