#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QImage>
#include <QSizeF>

namespace tavrio {

// A picture in a box of the given size, scaled to fit without cropping and
// centred in it; the box is centred on its line.
class PdfImage final : public PdfElement
{
public:
    PdfImage(QImage image, QSizeF size, double marginTop = 0, double marginBottom = 0);

    QSizeF size() const { return _size; }

    void layout(double width) override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    QImage _image;
    QSizeF _size;
    double _marginTop;
    double _marginBottom;
    double _width = 0;
};

} // namespace tavrio
