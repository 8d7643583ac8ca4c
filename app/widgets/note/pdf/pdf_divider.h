#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QColor>

namespace tavrio {

// A horizontal line across the width.
class PdfDivider final : public PdfElement
{
public:
    PdfDivider(double thickness, QColor color, double marginTop = 0, double marginBottom = 0);

    double thickness() const { return _thickness; }

    void layout(double width) override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    double _thickness;
    QColor _color;
    double _marginTop;
    double _marginBottom;
    double _width = 0;
};

} // namespace tavrio
