/*
 * Loads pictures at a reduced size and paints them cropped to a box; the null image from a failed
 * load simply paints nothing.
 */
#include "app/view/mobile/theme/mobile_cover_image.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

QImage loadCoverImage(const QString &path, const QSize &box)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Reading at twice the box keeps a wallpaper of many megapixels cheap.
    const QSize full = reader.size();
    if (full.isValid() && box.isValid()) {
        // A 4000 × 3000 file for a 110 × 110 box is read at 293 × 220. Smaller pictures are never
        // enlarged, and an unknown size means a full read.
        const QSize wanted = full.scaled(box * 2, Qt::KeepAspectRatioByExpanding);
        if (wanted.width() < full.width())
            reader.setScaledSize(wanted);
    }
    return reader.read();
}

void paintCoverImage(QPainter &painter, const QRectF &box, const QImage &image, double radius)
{
    if (image.isNull())
        return;
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // The part of the image that fills the box: from 293 × 220 a square box takes the middle 220 ×
    // 220.
    const QSizeF source(image.width() * box.width() / scaled.width(), image.height() * box.height() / scaled.height());
    const QRectF from((image.width() - source.width()) / 2, (image.height() - source.height()) / 2, source.width(),
                      source.height());
    // Keeps the clip and the render hint from affecting what the caller paints next.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image, from);
    painter.restore();
}

} // namespace tavrio
