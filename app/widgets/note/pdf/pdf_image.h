#pragma once

#include "app/widgets/note/pdf/pdf_block.h"

#include <QImage>
#include <QSizeF>

namespace tavrio {

// A picture in a box of the given size, scaled to fit without cropping and
// centred in it; the box is centred on its line.
class PdfImage final : public PdfBlock
{
public:
    PdfImage(QImage image, QSizeF size, double marginTop = 0, double marginBottom = 0);

    QSizeF size() const { return _size; }

protected:
    double bodyHeight() const override { return _size.height(); }
    void paintBody(QPainter &painter, const QRectF &body) const override;

private:
    QImage _image;
    QSizeF _size;
};

} // namespace tavrio
