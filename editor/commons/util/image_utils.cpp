#include "editor/commons/util/image_utils.h"

#include "editor/commons/util/image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace editor::ImageUtils {

std::optional<QByteArray> toPng(const QByteArray &bytes)
{
    const ImageSize size = readImageSize(bytes);
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}

} // namespace editor::ImageUtils
