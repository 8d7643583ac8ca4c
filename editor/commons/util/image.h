#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace editor {

// Pixel width and height as the header (or the decoder) reports them.
using ImageSize = QSize;

// The recognisers tried, in this order: GIF, JPEG, WebP, PNG, BMP.
const QByteArrayList &imageHeaderFormats();
// Whether one of the recognisers accepts the bytes' header.
bool isValidImage(const QByteArray &bytes);
// From the header alone; throws for a format no recogniser reads.
ImageSize readImageSize(const QByteArray &bytes);
// From the header, else from a full decode; throws when neither reads it.
ImageSize readImageBytesSize(const QByteArray &bytes);
ImageSize readImageFileSize(const QString &path);

} // namespace editor
