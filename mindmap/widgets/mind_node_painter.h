#pragma once

#include "mindmap/data/mind_node.h"
#include "mindmap/data/node_assembly.h"

#include <QFont>
#include <QPainter>

namespace mindmap {

class MindMapController;

struct NodePaintFlags
{
    bool selected = false;
    bool dimmed = false;
    bool captureMode = false; // no links row
};

// Label font of a node at zoom 1.
QFont nodeFont(const MindMapController &controller, const MindNode &node);
// Where the label sits in an unscaled node box of `size`.
QRectF nodeTextRect(const MindNode &node, QSizeF size, bool captureMode);
// Where the links button sits, or an empty rectangle when there is none.
QRectF nodeLinkButtonRect(const MindNode &node, QSizeF size, bool captureMode);

// One node, painted into `box` (canvas coordinates, already scaled by `scale`).
void paintMindNode(QPainter &painter, MindMapController &controller, const MindNode &node, const QRectF &box,
                   double scale, const NodePaintFlags &flags);
void paintExpandControl(QPainter &painter, const ExpandControl &control, double scale);
// A node's TeX formula at 24 px, scaled down to fit `box` and centred in it.
inline constexpr double kFormulaFontSize = 24;
void paintFormula(QPainter &painter, const QString &source, const QRectF &box, const QColor &color);

} // namespace mindmap
