#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>

class QPainter;
class QWidget;

namespace tavrio {

// The part of `widget` that the painter handed to its graphics effect paints
// now, in the widget's coordinates: the exposed region Qt clips the paint to,
// or the whole widget when the painter carries none.
QRect effectPaintedPart(QPainter *painter, const QWidget *widget);

// That part of the widget and its children drawn into a transparent picture at
// the given pixel ratio, its top-left corner at the picture's origin.
QPixmap renderEffectPart(QWidget *widget, const QRect &part, qreal ratio);
// The same into an image, for effects that recolour the pixels.
QImage renderEffectPartImage(QWidget *widget, const QRect &part, qreal ratio);

} // namespace tavrio
