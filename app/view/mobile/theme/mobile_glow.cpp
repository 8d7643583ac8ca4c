/*
 * Paints a glow as stacked translucent ellipses and leaves the painter's state as it found it.
 */
#include "app/view/mobile/theme/mobile_glow.h"

#include <QPainter>

namespace tavrio {

void paintCircleGlow(QPainter &painter, const QRectF &circle, const QColor &colour, double spread, double blur)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int rings = qMax(1, int(blur));
    // Outermost first, overlapping toward the circle: blur 3 with spread 1 grows it by 2.5, 2 and
    // 1.5 px.
    for (int i = rings; i >= 1; --i) {
        QColor ring = colour;
        ring.setAlphaF(colour.alphaF() * float(1.0 - double(i - 1) / rings) / rings * 2);
        painter.setBrush(ring);
        const double grow = spread + blur * i / rings / 2;
        painter.drawEllipse(circle.adjusted(-grow, -grow, grow, grow));
    }
    painter.restore();
}

} // namespace tavrio
