#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QColor>
#include <QMarginsF>
#include <QSizeF>

#include <optional>

namespace tavrio {

struct PdfBorderSide
{
    double width = 0;
    QColor color;
};

struct PdfBoxStyle
{
    // Space outside the box, above and below.
    double marginTop = 0;
    double marginBottom = 0;
    QMarginsF padding;
    std::optional<QColor> fill;
    double radius = 0;
    PdfBorderSide left, top, right, bottom;
    // A box of a fixed size (markers, images) is centred on its line when
    // narrower; otherwise it takes the width it is given.
    std::optional<QSizeF> size;
    bool centred = false;

    static PdfBorderSide none() { return {}; }
    void setBorder(PdfBorderSide side) { left = top = right = bottom = side; }
};

// A child in a box with fill, per-side borders and a corner radius. A box cut
// by a page end paints its fill and side borders on both pages.
class PdfBox final : public PdfElement
{
public:
    PdfBox(PdfElementPtr child, PdfBoxStyle style);

    const PdfBoxStyle &style() const { return _style; }
    const PdfElement *child() const { return _child.get(); }
    // The box itself, without its outer margins.
    QSizeF boxSize() const { return {_boxWidth, _height - _style.marginTop - _style.marginBottom}; }

    void layout(double width) override;
    std::vector<double> breaks() const override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    double boxLeft() const;

    PdfElementPtr _child;
    PdfBoxStyle _style;
    double _width = 0;
    double _boxWidth = 0;
};

} // namespace tavrio
