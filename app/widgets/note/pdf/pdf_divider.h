#pragma once

#include "app/widgets/note/pdf/pdf_block.h"

#include <QColor>

namespace tavrio {

// A horizontal line across the width.
class PdfDivider final : public PdfBlock
{
public:
    PdfDivider(double thickness, QColor color, double marginTop = 0, double marginBottom = 0);

    double thickness() const { return _thickness; }

protected:
    double bodyHeight() const override { return _thickness; }
    void paintBody(QPainter &painter, const QRectF &body) const override;

private:
    double _thickness;
    QColor _color;
};

} // namespace tavrio
