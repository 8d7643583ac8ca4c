#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "base/testing/unaccepted_port.h"
#include "base/testing/wait.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/markdown/markdown.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// How the image host of a Markdown file behaves.
enum class Host { doesNotAccept, resets, doesNotResolve };

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A loopback image host: "/ok.png" answers at once, "/reset.png" resets the
// connection.
class ImageHost
{
public:
    ImageHost()
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(QLatin1String(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray path = socket->readAll().split(' ').value(1);
        if (path == "/reset.png") {
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            socket->abort();
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: image/png\r\nContent-Length: "
                      + QByteArray::number(_png.size()) + "\r\n\r\n" + _png);
        socket->disconnectFromHost();
    }

    QTcpServer _server;
    const QByteArray _png = pngBytes();
};

struct HostCase
{
    const char *name;
    Host host;
};

class MarkdownWebImages : public ContentTest, public ::testing::WithParamInterface<HostCase>
{
protected:
    QString badImage() const
    {
        switch (GetParam().host) {
        case Host::doesNotAccept: return unaccepted.url(QStringLiteral("/late.png"));
        case Host::resets: return images.url("/reset.png");
        case Host::doesNotResolve: break;
        }
        return QStringLiteral("https://badge.invalid/build/status.svg");
    }

    ImageHost images;
    // Its connect stays pending past the download's 1 s connect time-out.
    base::test::UnacceptedPort unaccepted;
};

// The import of a README whose images come from the web: a good image becomes
// a recorded asset of the space, the bad one is left out, the text stays, and
// what the failed download leaves behind goes while the event loop runs on.
TEST_P(MarkdownWebImages, TheImportFinishesWithTheImagesItCouldFetch)
{
    const QString markdown =
        QStringLiteral("# 说明\n\n![好](%1)\n\n![坏](%2)\n\n正文一段\n").arg(images.url("/ok.png"), badImage());
    ASSERT_NE(unaccepted.port(), 0);
    ZoltWebAssetsFileManager assets(spaceId);
    QElapsedTimer clock;
    clock.start();
    const auto elements = wait(editor::parseMarkdown(assets, markdown, home.path()), std::chrono::seconds(40));
    EXPECT_LT(clock.elapsed(), 30000);

    QStringList texts;
    std::vector<std::shared_ptr<editor::PryxImageElement>> pictures;
    for (const auto &element : elements) {
        if (auto image = std::dynamic_pointer_cast<editor::PryxImageElement>(element))
            pictures.push_back(image);
        else if (auto text = std::dynamic_pointer_cast<editor::PryxTextElement>(element))
            texts << text->getText();
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front()->width, 4);
    EXPECT_EQ(pictures.front()->height, 3);
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("正文一段"))) << texts.join(u'|').toStdString();
    const auto record = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(pictures.front()->id));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->path, pictures.front()->file);

    // The aborted reply and its manager go with the event loop.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

INSTANTIATE_TEST_SUITE_P(Hosts, MarkdownWebImages,
                         ::testing::Values(HostCase{"doesNotAccept", Host::doesNotAccept}, HostCase{"resets", Host::resets},
                                           HostCase{"doesNotResolve", Host::doesNotResolve}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every picture a Markdown import brings, fetched from the web, copied from beside the file or
// written from a data URL, is an asset whose id is a random UUID, as every other id of the app.
class MarkdownImageIds : public ContentTest
{
protected:
    ImageHost images;
};

TEST_F(MarkdownImageIds, EveryPictureOfTheImportGetsARandomUuid)
{
    QFile beside(home.file(QStringLiteral("pic.png")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.write(pngBytes());
    beside.close();
    const QString markdown = QStringLiteral("![网](%1)\n\n![旁](pic.png)\n\n![内](data:image/png;base64,%2)\n")
                                 .arg(images.url("/ok.png"), QString::fromLatin1(pngBytes().toBase64()));
    ZoltWebAssetsFileManager assets(spaceId);
    const auto elements = wait(editor::parseMarkdown(assets, markdown, home.path()), std::chrono::seconds(40));

    const QRegularExpression v4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    int pictures = 0;
    for (const auto &element : elements) {
        const auto image = std::dynamic_pointer_cast<editor::PryxImageElement>(element);
        if (!image)
            continue;
        ++pictures;
        EXPECT_TRUE(v4.match(image->id).hasMatch()) << image->id.toStdString();
        const auto record = wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(image->id));
        ASSERT_TRUE(record) << image->id.toStdString();
        EXPECT_EQ(record->path, image->file);
        EXPECT_TRUE(QFileInfo(image->file).fileName().startsWith(image->id)) << image->file.toStdString();
    }
    EXPECT_EQ(pictures, 3);
}

} // namespace
} // namespace tavrio::test
