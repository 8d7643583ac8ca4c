#include "ui_kit/utils/image_format.h"

#include <QBuffer>
#include <QImageReader>

namespace ui_kit {

const QByteArrayList &imageDecoders()
{
    static const QByteArrayList formats{"gif", "jpeg", "webp", "png", "bmp"};
    return formats;
}

bool isValidImage(const QByteArray &data)
{
    for (const QByteArray &format : imageDecoders()) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // Only this format's header check, never a guess from other plugins.
        reader.setDecideFormatFromContent(false);
        if (reader.canRead())
            return true;
    }
    return false;
}

} // namespace ui_kit
