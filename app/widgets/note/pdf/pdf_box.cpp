#include "app/widgets/note/pdf/pdf_box.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

PdfBox::PdfBox(PdfElementPtr child, PdfBoxStyle style) : _child(std::move(child)), _style(std::move(style)) {}

void PdfBox::layout(double width)
{
    _width = width;
    _boxWidth = _style.size ? std::min(_style.size->width(), width) : width;
    const double inner = std::max(0.0, _boxWidth - _style.padding.left() - _style.padding.right());
    if (_child)
        _child->layout(inner);
    const double content = _style.size ? _style.size->height()
                                       : (_child ? _child->height() : 0) + _style.padding.top() + _style.padding.bottom();
    _height = _style.marginTop + content + _style.marginBottom;
}

double PdfBox::boxLeft() const { return _style.centred ? (_width - _boxWidth) / 2 : 0; }

std::vector<double> PdfBox::breaks() const
{
    std::vector<double> offsets;
    if (!_child || _style.size)
        return offsets;
    const double shift = _style.marginTop + _style.padding.top();
    for (const double offset : _child->breaks())
        offsets.push_back(offset + shift);
    return offsets;
}

void PdfBox::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    const double boxTop = _style.marginTop;
    const double boxBottom = _height - _style.marginBottom;
    const double bandTop = std::max(from, boxTop);
    const double bandBottom = std::min(to, boxBottom);
    // The first page of a cut box draws to the page end, the next from its start.
    const bool last = to >= _height - 0.01;
    if (bandBottom > bandTop) {
        const QRectF whole(origin.x() + boxLeft(), origin.y() + boxTop, _boxWidth, boxBottom - boxTop);
        QRectF band(whole.left(), origin.y() + bandTop, whole.width(), (last ? boxBottom : bandBottom) - bandTop);
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        if (_style.fill) {
            QPainterPath path;
            path.addRoundedRect(whole, _style.radius, _style.radius);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(path, *_style.fill);
        }
        const auto side = [&](const PdfBorderSide &border, QLineF line) {
            if (border.width <= 0)
                return;
            painter.setPen(QPen(border.color, border.width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(line);
        };
        const QRectF edge = whole.adjusted(_style.left.width / 2, _style.top.width / 2, -_style.right.width / 2,
                                           -_style.bottom.width / 2);
        if (_style.radius > 0 && _style.left.width > 0 && _style.left.width == _style.top.width
            && _style.left.width == _style.right.width && _style.left.width == _style.bottom.width) {
            painter.setPen(QPen(_style.left.color, _style.left.width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(edge, _style.radius, _style.radius);
        } else {
            side(_style.left, {whole.left() + _style.left.width / 2, whole.top(), whole.left() + _style.left.width / 2,
                               whole.bottom()});
            side(_style.right, {whole.right() - _style.right.width / 2, whole.top(),
                                whole.right() - _style.right.width / 2, whole.bottom()});
            side(_style.top, {whole.left(), edge.top(), whole.right(), edge.top()});
            side(_style.bottom, {whole.left(), edge.bottom(), whole.right(), edge.bottom()});
        }
        painter.restore();
    }
    if (_child) {
        const QPointF inner(origin.x() + boxLeft() + _style.padding.left(), origin.y() + boxTop + _style.padding.top());
        const double shift = boxTop + _style.padding.top();
        _child->paint(painter, inner, from - shift, to - shift);
    }
}

} // namespace tavrio
