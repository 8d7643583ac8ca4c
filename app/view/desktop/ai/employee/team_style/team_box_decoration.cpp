/*
 * Paints a box either as a flat fill with a line along its bottom or as a rounded, outlined card,
 * and restores the painter's state afterwards.
 */
#include "app/view/desktop/ai/employee/team_style/team_box_decoration.h"

#include <QPainter>
#include <QRectF>

namespace tavrio {

void TeamBoxDecoration::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (bottomBorderOnly) {
        painter.fillRect(rect, fill);
        // QRectF::bottom() is top plus height, so subtracting 1 keeps the line inside the box.
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), border);
    } else {
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // The half-pixel inset keeps the whole 1 pixel outline inside the rectangle and centres it
        // on pixels, so it stays sharp.
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    painter.restore();
}

} // namespace tavrio
