#include "app/widgets/note/pdf/pdf_divider.h"

#include <QPainter>

namespace tavrio {

PdfDivider::PdfDivider(double thickness, QColor color, double marginTop, double marginBottom)
    : _thickness(thickness), _color(std::move(color)), _marginTop(marginTop), _marginBottom(marginBottom)
{
}

void PdfDivider::layout(double width)
{
    _width = width;
    _height = _marginTop + _thickness + _marginBottom;
}

void PdfDivider::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    if (!inBand(0, from, to))
        return;
    painter.fillRect(QRectF(origin.x(), origin.y() + _marginTop, _width, _thickness), _color);
}

} // namespace tavrio
