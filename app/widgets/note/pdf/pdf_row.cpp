#include "app/widgets/note/pdf/pdf_row.h"

#include "app/widgets/note/pdf/pdf_text.h"

namespace tavrio {

PdfRow::PdfRow(PdfElementPtr marker, PdfElementPtr content, Layout layout)
    : _marker(std::move(marker)), _content(std::move(content)), _rowLayout(layout)
{
}

void PdfRow::layout(double width)
{
    const double room = std::max(0.0, width - _rowLayout.indent);
    double markerWidth = _rowLayout.markerWidth;
    _marker->layout(markerWidth > 0 ? markerWidth : room);
    if (markerWidth <= 0) {
        const auto *text = dynamic_cast<const PdfText *>(_marker.get());
        markerWidth = text ? text->naturalWidth() : 0;
    }
    _contentLeft = _rowLayout.indent + markerWidth + _rowLayout.gap;
    _content->layout(std::max(1.0, width - _contentLeft));
    _height = _rowLayout.marginTop + std::max(_marker->height(), _content->height()) + _rowLayout.marginBottom;
}

std::vector<double> PdfRow::breaks() const
{
    std::vector<double> offsets;
    for (const double offset : _content->breaks())
        if (offset + _rowLayout.marginTop < _height)
            offsets.push_back(offset + _rowLayout.marginTop);
    return offsets;
}

void PdfRow::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    const double top = _rowLayout.marginTop;
    // The marker goes with the first line, whatever its own height.
    if (inBand(top, from, to))
        _marker->paint(painter, origin + QPointF(_rowLayout.indent, top), -1e9, 1e9);
    _content->paint(painter, origin + QPointF(_contentLeft, top), from - top, to - top);
}

} // namespace tavrio
