/*
 * Serves scripted HTTP answers on a loopback port so that picture loading can be tested without a
 * network. Each connection collects its request until the headers are complete, then the path
 * selects the registered answer and its hit count goes up.
 */
#include "app/tests/fakes/fake_image_host.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

namespace tavrio::test {

FakeImageHost::FakeImageHost()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            // Headers can arrive over several reads, so the bytes are gathered per connection
            // until the blank line that ends them. The handler's copy of the pointer keeps the
            // buffer alive.
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                if (request->contains("\r\n\r\n"))
                    answer(socket, *request);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeImageHost::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

QByteArray FakeImageHost::png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0x3B, 0x82, 0xF6));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0x9E, 0x0B));
    p.drawEllipse(QRectF(width * 0.25, height * 0.2, width * 0.5, height * 0.5));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void FakeImageHost::answer(QTcpSocket *socket, const QByteArray &request)
{
    // "GET /a.png HTTP/1.1" gives "/a.png"; a query string stays part of the key. Hits are counted
    // before the mode is looked at, so stalled and unregistered paths count too.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromUtf8(line[1]) : QString();
    _hits[path] += 1;
    const Answer a = _answers.value(path, Answer{Mode::status, 404, {}});
    if (a.mode == Mode::stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nConnection: close\r\n";
    // A status answer declares length 0 and ignores its body. A streamed one declares none, so the
    // client learns the end from the closed connection.
    if (a.mode == Mode::sized || a.mode == Mode::status)
        head += "Content-Length: " + QByteArray::number(a.mode == Mode::status ? 0 : a.body.size()) + "\r\n";
    head += "Content-Type: image/png\r\n\r\n";
    socket->write(head);
    if (a.mode != Mode::status)
        socket->write(a.body);
    socket->disconnectFromHost();
}

} // namespace tavrio::test
