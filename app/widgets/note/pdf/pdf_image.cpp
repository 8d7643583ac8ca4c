#include "app/widgets/note/pdf/pdf_image.h"

#include <QPainter>

namespace tavrio {

PdfImage::PdfImage(QImage image, QSizeF size, double marginTop, double marginBottom)
    : _image(std::move(image)), _size(size), _marginTop(marginTop), _marginBottom(marginBottom)
{
}

void PdfImage::layout(double width)
{
    _width = width;
    _height = _marginTop + _size.height() + _marginBottom;
}

void PdfImage::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    if (!inBand(0, from, to) || _image.isNull())
        return;
    const QRectF box(origin.x() + (_width - _size.width()) / 2, origin.y() + _marginTop, _size.width(), _size.height());
    QSizeF fitted = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
    painter.restore();
}

} // namespace tavrio
