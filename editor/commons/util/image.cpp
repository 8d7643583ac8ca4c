/*
 * Finds an image's pixel size as cheaply as it can. A fixed list of formats is tried in turn
 * against the header, and the first one that both accepts the bytes and yields a size wins. The
 * byte and file readers then fall back to a full decode, while readImageSize throws instead.
 */
#include "editor/commons/util/image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <optional>
#include <stdexcept>

namespace editor {

namespace {

// A format that accepts the header but gives no valid size doesn't end the search; nullopt comes
// back once the whole list is used up.
std::optional<QSize> headerSize(const QByteArray &bytes)
{
    for (const QByteArray &format : imageHeaderFormats()) {
        // A fresh buffer for each format starts the check at byte 0, whatever the previous reader
        // consumed.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // Only this format's own header check, never a guess from other plugins.
        reader.setDecideFormatFromContent(false);
        if (!reader.canRead())
            continue;
        QSize size = reader.size();
        // Qt's GIF reader gives no size before decoding; the logical screen
        // size stands in the first ten bytes.
        if (!size.isValid() && format == "gif" && bytes.size() >= 10)
            size = QSize(quint8(bytes[6]) | quint8(bytes[7]) << 8, quint8(bytes[8]) | quint8(bytes[9]) << 8);
        if (size.isValid())
            return size;
    }
    return std::nullopt;
}

// `what` serves only the error text.
ImageSize decodedSize(const QByteArray &bytes, const std::string &what)
{
    // No format is passed, so Qt may pick a decoder outside imageHeaderFormats().
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw std::runtime_error("无法读取图片尺寸: " + what);
    return image.size();
}

} // namespace

const QByteArrayList &imageHeaderFormats()
{
    static const QByteArrayList formats{"gif", "jpeg", "webp", "png", "bmp"};
    return formats;
}

bool isValidImage(const QByteArray &bytes)
{
    for (const QByteArray &format : imageHeaderFormats()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setDecideFormatFromContent(false);
        if (reader.canRead())
            return true;
    }
    return false;
}

ImageSize readImageSize(const QByteArray &bytes)
{
    if (auto size = headerSize(bytes))
        return *size;
    throw std::runtime_error("不支持的图片格式");
}

ImageSize readImageBytesSize(const QByteArray &bytes)
{
    if (auto size = headerSize(bytes))
        return *size;
    return decodedSize(bytes, "bytes");
}

ImageSize readImageFileSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("无法读取图片尺寸: " + path.toStdString());
    const QByteArray bytes = file.readAll();
    if (auto size = headerSize(bytes))
        return *size;
    return decodedSize(bytes, path.toStdString());
}

} // namespace editor
