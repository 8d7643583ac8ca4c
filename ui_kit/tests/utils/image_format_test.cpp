#include "ui_kit/utils/image_format.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

QByteArray encoded(const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x99, 0xcc));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

TEST(ImageFormatTest, RecognisersInOrder)
{
    EXPECT_EQ(imageDecoders(), (QByteArrayList{"gif", "jpeg", "webp", "png", "bmp"}));
}

TEST(ImageFormatTest, RealHeadersAreRecognised)
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const char *format : {"gif", "jpeg", "webp", "png", "bmp"}) {
        QByteArray bytes;
        if (QByteArray(format) == "gif" && !writable.contains("gif")) {
            // Qt reads GIF but cannot write it: a minimal real GIF89a file.
            bytes = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
        } else {
            ASSERT_TRUE(writable.contains(format)) << format << " writer missing (qt6-image-formats-plugins)";
            bytes = encoded(format);
        }
        EXPECT_TRUE(isValidImage(bytes)) << format;
        // Only the first bytes matter: the header alone is enough.
        EXPECT_TRUE(isValidImage(bytes.left(32))) << format;
    }
}

TEST(ImageFormatTest, OtherDataIsRejected)
{
    EXPECT_FALSE(isValidImage(QByteArray()));
    EXPECT_FALSE(isValidImage("plain text, not an image"));
    EXPECT_FALSE(isValidImage(QByteArray::fromHex("25504446")));     // PDF
    EXPECT_FALSE(isValidImage(QByteArray::fromHex("89504e47")));     // truncated PNG signature
}

} // namespace
