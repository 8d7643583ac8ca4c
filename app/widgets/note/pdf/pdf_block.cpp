#include "app/widgets/note/pdf/pdf_block.h"

namespace tavrio {

PdfBlock::PdfBlock(double marginTop, double marginBottom) : _marginTop(marginTop), _marginBottom(marginBottom) {}

void PdfBlock::layout(double width)
{
    _width = width;
    _height = _marginTop + bodyHeight() + _marginBottom;
}

void PdfBlock::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    if (inBand(0, from, to))
        paintBody(painter, QRectF(origin.x(), origin.y() + _marginTop, _width, bodyHeight()));
}

} // namespace tavrio
