#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tavrio {

// A soft glow around a circle: widening rings fading out stand in for a blurred
// shadow of `spread` plus `blur` pixels.
void paintCircleGlow(QPainter &painter, const QRectF &circle, const QColor &colour, double spread, double blur);

} // namespace tavrio
