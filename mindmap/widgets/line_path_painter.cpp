#include "mindmap/widgets/line_path_painter.h"

namespace mindmap {

void paintLinePaths(QPainter &painter, QSizeF canvas, const std::vector<LinePath> &lines)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen;
    for (const auto &line : lines) {
        const QRectF box = QRectF(line.start, line.end).normalized();
        if (box.right() <= 0 || canvas.width() <= box.left() || box.bottom() <= 0 || canvas.height() <= box.top())
            continue;
        QColor color = line.color;
        if (line.dragged)
            color.setAlpha(102);
        pen.setColor(color);
        pen.setWidthF(2 * line.scale);
        painter.setPen(pen);
        painter.drawPath(line.path());
    }
    painter.restore();
}

} // namespace mindmap
