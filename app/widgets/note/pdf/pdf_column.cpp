#include "app/widgets/note/pdf/pdf_column.h"

namespace tavrio {

PdfColumn::PdfColumn(std::vector<PdfElementPtr> children, double spacing)
    : _children(std::move(children)), _spacing(spacing)
{
}

void PdfColumn::layout(double width)
{
    _tops.clear();
    double y = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (i > 0)
            y += _spacing;
        _children[i]->layout(width);
        _tops.push_back(y);
        y += _children[i]->height();
    }
    _height = y;
}

std::vector<double> PdfColumn::breaks() const
{
    std::vector<double> offsets;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (i > 0)
            offsets.push_back(_tops[i]);
        for (const double offset : _children[i]->breaks())
            offsets.push_back(_tops[i] + offset);
    }
    return offsets;
}

void PdfColumn::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    for (size_t i = 0; i < _children.size(); ++i) {
        const double top = _tops[i];
        const double bottom = top + _children[i]->height();
        // A child wholly above or below the band has nothing in it.
        if (bottom < from - 0.01 || top >= to - 0.01)
            continue;
        _children[i]->paint(painter, origin + QPointF(0, top), from - top, to - top);
    }
}

} // namespace tavrio
