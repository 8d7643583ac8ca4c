#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace ui_kit {

// The image formats the kit accepts, in the order they are tried.
const QByteArrayList &imageDecoders();
// Whether the first bytes of `data` are a GIF, JPEG, WebP, PNG or BMP image.
bool isValidImage(const QByteArray &data);

} // namespace ui_kit
