#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QRectF>

namespace tavrio {

// A piece that never splits: a body of its own height between a top and a
// bottom margin, painted whole in the band that holds its top.
class PdfBlock : public PdfElement
{
public:
    void layout(double width) final;
    void paint(QPainter &painter, QPointF origin, double from, double to) const final;

protected:
    PdfBlock(double marginTop, double marginBottom);

    virtual double bodyHeight() const = 0;
    // `body` spans the laid-out width below the top margin.
    virtual void paintBody(QPainter &painter, const QRectF &body) const = 0;

private:
    double _marginTop;
    double _marginBottom;
    double _width = 0;
};

} // namespace tavrio
