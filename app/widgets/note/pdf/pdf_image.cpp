#include "app/widgets/note/pdf/pdf_image.h"

#include <QPainter>

namespace tavrio {

PdfImage::PdfImage(QImage image, QSizeF size, double marginTop, double marginBottom)
    : PdfBlock(marginTop, marginBottom), _image(std::move(image)), _size(size)
{
}

void PdfImage::paintBody(QPainter &painter, const QRectF &body) const
{
    if (_image.isNull())
        return;
    const QRectF box(body.left() + (body.width() - _size.width()) / 2, body.top(), _size.width(), _size.height());
    const QSizeF fitted = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
    painter.restore();
}

} // namespace tavrio
