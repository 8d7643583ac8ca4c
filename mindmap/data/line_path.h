#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <memory>

namespace mindmap {

class MindNode;

// One connector from a parent's right edge to a child's left edge.
struct LinePath
{
    QColor color;
    bool dragged = false;
    QPointF start;
    QPointF end;
    std::shared_ptr<MindNode> node;
    double scale = 1;

    QPainterPath path() const;
};

} // namespace mindmap
