#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace tavrio {

// A picture read at about the size it is shown, or a null image when the file is gone or unreadable.
QImage loadCoverImage(const QString &path, const QSize &box);
// Paints the picture cropped to fill the rounded box, centred.
void paintCoverImage(QPainter &painter, const QRectF &box, const QImage &image, double radius);

} // namespace tavrio
