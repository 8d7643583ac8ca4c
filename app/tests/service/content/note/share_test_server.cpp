#include "app/tests/service/content/note/share_test_server.h"

#include <QTcpSocket>

namespace tavrio::test {

ShareTestServer::ShareTestServer()
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString ShareTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort());
}

void ShareTestServer::serve(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    const QByteArray head = buffer.left(headerEnd);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    const QByteArray body = buffer.mid(headerEnd + 4);
    if (body.size() < length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    Call call;
    call.group = QString::fromUtf8(requestLine.value(1)).mid(1);
    call.body = base::parseJson(body.left(length));
    call.method = base::stringMember(call.body, "method").value_or(QString());
    calls.append(call);

    const auto handler = _handlers.value(call.method);
    const QByteArray answer = QByteArray::fromStdString((handler ? handler(call.body) : base::Json()).dump());
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(answer.size())
                  + "\r\n\r\n" + answer);
    socket->flush();
}

} // namespace tavrio::test
