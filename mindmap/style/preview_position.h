#pragma once

#include "mindmap/data/line_path.h"
#include "mindmap/data/mind_node.h"

#include <QColor>
#include <QRectF>

namespace mindmap::preview {

// The drop mark relative to the parent's child column.
QRectF getAbsoluteRect(const PreviewPosition &p, double verticalGap, double markWidth);
// The drop mark in layout coordinates.
QRectF getChildNodeRect(const PreviewPosition &p, double horizontalGap, double verticalGap, double markWidth);
// The mark on the canvas and its colour.
QRectF markRect(const PreviewPosition &p, QSizeF view, double xPosition, double yPosition, double horizontalGap,
                double scale, double verticalGap);
QColor markColor(const PreviewPosition &p);
LinePath getLinePath(const PreviewPosition &p, QSizeF view, double xPosition, double yPosition, double horizontalGap,
                     double lineOffset, double verticalGap);

} // namespace mindmap::preview
