#include "editor/commons/util/image_source.h"
#include "editor/commons/util/image_utils.h"
#include "editor/tests/commons/fake_importer.h"

#include "base/testing/wait.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace editor::test {

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Folders
{
    Folders()
    {
        writeFile(paste("pic.png"), pngBytes(3, 2));
        writeFile(paste("my pic.png"), pngBytes(3, 2));
        writeFile(paste("notes.png"), "not an image at all, only text");
        writeFile(outside("secret.png"), pngBytes(1, 1));
        QFile::link(outside("secret.png"), paste("link.png"));
    }
    QString paste(const QString &name) const { return dir.path() + "/paste/" + name; }
    QString outside(const QString &name) const { return dir.path() + "/outside/" + name; }
    QTemporaryDir dir;
};

enum class From { user, tool, pastedText };

QString dataUrl(const QByteArray &bytes)
{
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

struct RefusalCase
{
    const char *name;
    From from;
    QString (*source)(const Folders &);
    ImageSourceRefusal refusal;
};

class ImageSourceImport : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(ImageSourceImport, CopiesOnlyCheckedImages)
{
    const RefusalCase &c = GetParam();
    Folders folders;
    FakeImporter assets(folders.dir.path() + "/space");
    assets.web.insert("https://example.test/a.png", pngBytes(2, 2));
    assets.web.insert("https://example.test/page.html", "<html>not an image</html>");
    writeFile(folders.dir.path() + "/space/assets/own/own.png", pngBytes(2, 3));
    assets.known.insert("own", AssetFileInfo{.uuid = "own", .path = folders.dir.path() + "/space/assets/own/own.png"});
    const HtmlOrigin origin = c.from == From::tool         ? HtmlOrigin::tool(folders.dir.path() + "/paste")
                              : c.from == From::pastedText ? HtmlOrigin::pastedText()
                                                           : HtmlOrigin::user();
    ImageSourceRefusal refusal = ImageSourceRefusal::downloadFailed;
    const auto info = base::test::wait(importImageSource(assets, c.source(folders), origin, &refusal));
    EXPECT_EQ(refusal, c.refusal);
    if (c.refusal == ImageSourceRefusal::none) {
        ASSERT_TRUE(info);
        EXPECT_TRUE(QFileInfo(info->path).isFile());
        // A data: URL is stored from its bytes, the space's own asset is
        // answered as it is; everything else is copied from a file.
        const bool fromBytes = c.source(folders).startsWith("data:");
        const bool own = c.source(folders).startsWith("assets/");
        EXPECT_EQ(assets.copiedSources.size(), fromBytes || own ? 0 : 1);
        EXPECT_EQ(assets.created.size(), fromBytes ? 1 : 0);
    } else {
        EXPECT_FALSE(info);
        EXPECT_TRUE(assets.copiedSources.isEmpty()) << assets.copiedSources.join(", ").toStdString();
        EXPECT_TRUE(assets.created.isEmpty());
    }
    // Pasted text fetches nothing.
    if (c.from == From::pastedText)
        EXPECT_TRUE(assets.downloads.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSourceImport,
    ::testing::Values(RefusalCase{"UserLocalImage", From::user, [](const Folders &f) { return f.paste("pic.png"); },
                                  ImageSourceRefusal::none},
                      // An address a person pastes into 添加图片, a file manager's copy.
                      RefusalCase{"UserFileUrl", From::user,
                                  [](const Folders &f) { return QString("file://" + f.paste("pic.png")); },
                                  ImageSourceRefusal::none},
                      RefusalCase{"UserFileUrlEscaped", From::user,
                                  [](const Folders &f) {
    return QUrl::fromLocalFile(f.paste("my pic.png")).toString(QUrl::FullyEncoded);
                                  },
                                  ImageSourceRefusal::none},
                      RefusalCase{"UserFileUrlLocalhost", From::user,
                                  [](const Folders &f) { return QString("file://localhost" + f.paste("pic.png")); },
                                  ImageSourceRefusal::none},
                      RefusalCase{"UserFileUrlOtherMachine", From::user,
                                  [](const Folders &f) {
    return QString("file://server.example" + f.paste("pic.png"));
                                  },
                                  ImageSourceRefusal::missing},
    RefusalCase{"UserFileUrlMissing", From::user,
                [](const Folders &f) { return QString("file://" + f.paste("gone.png")); }, ImageSourceRefusal::missing},
    RefusalCase{"ToolFileUrlInside", From::tool,
                [](const Folders &f) { return QString("file://" + f.paste("pic.png")); }, ImageSourceRefusal::none},
    RefusalCase{"ToolFileUrlDotDotOut", From::tool,
                [](const Folders &f) { return QString("file://" + f.paste("../outside/secret.png")); },
                ImageSourceRefusal::outsideFolder},
    RefusalCase{"UserTextNamedPng", From::user, [](const Folders &f) { return f.paste("notes.png"); },
                ImageSourceRefusal::notAnImage},
    RefusalCase{"UserMissingFile", From::user, [](const Folders &f) { return f.paste("gone.png"); },
                ImageSourceRefusal::missing},
    RefusalCase{"Empty", From::user, [](const Folders &) { return QString(); }, ImageSourceRefusal::empty},
    RefusalCase{"DownloadedImage", From::tool, [](const Folders &) { return QString("https://example.test/a.png"); },
                ImageSourceRefusal::none},
    RefusalCase{"DownloadedPage", From::user, [](const Folders &) { return QString("https://example.test/page.html"); },
                ImageSourceRefusal::notAnImage},
    RefusalCase{"DownloadNot200", From::user, [](const Folders &) { return QString("https://example.test/404"); },
                ImageSourceRefusal::downloadFailed},
    RefusalCase{"ToolInsideFolder", From::tool, [](const Folders &f) { return f.paste("pic.png"); },
                ImageSourceRefusal::none},
    RefusalCase{"ToolRelativeInside", From::tool, [](const Folders &) { return QString("pic.png"); },
                ImageSourceRefusal::none},
    RefusalCase{"ToolAbsoluteOutside", From::tool, [](const Folders &f) { return f.outside("secret.png"); },
                ImageSourceRefusal::outsideFolder},
    RefusalCase{"ToolDotDot", From::tool, [](const Folders &) { return QString("../outside/secret.png"); },
                ImageSourceRefusal::outsideFolder},
    RefusalCase{"ToolSymlinkOut", From::tool, [](const Folders &) { return QString("link.png"); },
                ImageSourceRefusal::outsideFolder},
    RefusalCase{"ToolEtcPasswd", From::tool, [](const Folders &) { return QString("/etc/passwd"); },
                ImageSourceRefusal::outsideFolder},
    RefusalCase{"ToolInsideNotImage", From::tool, [](const Folders &f) { return f.paste("notes.png"); },
                ImageSourceRefusal::notAnImage},
    RefusalCase{"DataUrlImage", From::user, [](const Folders &) { return dataUrl(pngBytes(2, 2)); },
                ImageSourceRefusal::none},
    RefusalCase{"DataUrlNotAnImage", From::user, [](const Folders &) { return dataUrl("only some text"); },
                ImageSourceRefusal::notAnImage},
    RefusalCase{"PastedDataUrl", From::pastedText, [](const Folders &) { return dataUrl(pngBytes(2, 2)); },
                ImageSourceRefusal::none},
    RefusalCase{"PastedOwnAsset", From::pastedText, [](const Folders &) { return QString("assets/own"); },
                ImageSourceRefusal::none},
    RefusalCase{"PastedUnknownAsset", From::pastedText, [](const Folders &) { return QString("assets/gone"); },
                ImageSourceRefusal::missing},
    RefusalCase{"PastedAssetOutOfFolder", From::pastedText,
                [](const Folders &) { return QString("assets/../../outside/secret.png"); },
                ImageSourceRefusal::notAllowed},
    RefusalCase{"PastedLocalImage", From::pastedText, [](const Folders &f) { return f.paste("pic.png"); },
                ImageSourceRefusal::notAllowed},
    RefusalCase{"PastedFileUrl", From::pastedText,
                [](const Folders &f) { return QString("file://" + f.paste("pic.png")); },
                ImageSourceRefusal::notAllowed},
    RefusalCase{"PastedEtcPasswd", From::pastedText, [](const Folders &) { return QString("/etc/passwd"); },
                ImageSourceRefusal::notAllowed},
    RefusalCase{"PastedWebImage", From::pastedText,
                [](const Folders &) { return QString("https://example.test/a.png"); }, ImageSourceRefusal::notAllowed}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ImageSourceImport, ToolWithoutFolderNamesNoLocalFile)
{
    Folders folders;
    FakeImporter assets(folders.dir.path() + "/space");
    ImageSourceRefusal refusal{};
    EXPECT_FALSE(base::test::wait(importImageSource(assets, folders.paste("pic.png"), HtmlOrigin::tool({}), &refusal)));
    EXPECT_EQ(refusal, ImageSourceRefusal::outsideFolder);
}

TEST(ImageSize, HeaderSizeOfPng)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.png"), pngBytes(800, 600));
    EXPECT_EQ(readImageFileSize(dir.filePath("a.png")), QSize(800, 600));
    EXPECT_THROW(readImageFileSize(dir.filePath("none.png")), std::runtime_error);
}

QByteArray encoded(const char *format, QSize size = QSize(9, 4))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

TEST(ImageSize, FiveHeaderFormatsAreImagesAndTheirSizeComesFromTheHeader)
{
    for (const char *format : {"jpeg", "webp", "png", "bmp"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(format);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(isValidImage(bytes));
        EXPECT_EQ(readImageSize(bytes), QSize(9, 4));
        EXPECT_EQ(readImageBytesSize(bytes), QSize(9, 4));
    }
    // Qt writes no GIF: the smallest one by hand.
    const QByteArray gif = QByteArray::fromHex("4749463839610100010080000000000000ffffff21f9040100000000"
                                               "2c0000000001000100000202440100"
                                               "3b");
    EXPECT_TRUE(isValidImage(gif));
    EXPECT_EQ(readImageSize(gif), QSize(1, 1));
    EXPECT_FALSE(isValidImage("plain text, no picture"));
    EXPECT_FALSE(isValidImage({}));
}

TEST(ImageSize, HeaderOfAHugePngIsReadWithoutDecodingIt)
{
    // A PNG claiming 800 × 600 cut off where its pixel data would start.
    QByteArray bytes = pngBytes(800, 600);
    bytes.truncate(bytes.indexOf("IDAT") + 4);
    EXPECT_EQ(readImageBytesSize(bytes), QSize(800, 600));
}

TEST(ImageSize, AFormatOnlyTheDecoderReadsStillHasASize)
{
    const QByteArray ppm = encoded("ppm", QSize(3, 2));
    ASSERT_FALSE(ppm.isEmpty());
    EXPECT_FALSE(isValidImage(ppm));
    EXPECT_THROW(readImageSize(ppm), std::runtime_error);
    EXPECT_EQ(readImageBytesSize(ppm), QSize(3, 2));
    EXPECT_THROW(readImageBytesSize("nothing"), std::runtime_error);
}

TEST(ImageUtils, ToPngKeepsThePixelSizeAndRefusesUnknownHeaders)
{
    const auto png = ImageUtils::toPng(encoded("jpeg", QSize(11, 7)));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_EQ(readImageSize(*png), QSize(11, 7));
    EXPECT_THROW(ImageUtils::toPng(encoded("ppm")), std::runtime_error);
}

} // namespace
} // namespace editor::test
