#include "app/widgets/note/pdf/pdf_divider.h"

#include <QPainter>

namespace tavrio {

PdfDivider::PdfDivider(double thickness, QColor color, double marginTop, double marginBottom)
    : PdfBlock(marginTop, marginBottom), _thickness(thickness), _color(std::move(color))
{
}

void PdfDivider::paintBody(QPainter &painter, const QRectF &body) const
{
    painter.fillRect(body, _color);
}

} // namespace tavrio
