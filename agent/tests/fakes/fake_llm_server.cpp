#include "agent/tests/fakes/fake_llm_server.h"

#include <QTcpSocket>

#include <utility>

namespace agent::test {

FakeLlmServer::FakeLlmServer(Handler handler) : _handler(std::move(handler))
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeLlmServer::~FakeLlmServer() = default;

QString FakeLlmServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(_server.serverPort());
}

QList<QByteArray> FakeLlmServer::sse(const QList<QByteArray> &dataLines)
{
    QList<QByteArray> out;
    for (const QByteArray &d : dataLines)
        out.append("data: " + d + "\n\n");
    return out;
}

void FakeLlmServer::finishStalled(const QList<QByteArray> &chunks)
{
    streamStalled(chunks);
    for (const QPointer<QTcpSocket> &socket : std::exchange(_stalled, {})) {
        if (!socket)
            continue;
        socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    }
}

void FakeLlmServer::streamStalled(const QList<QByteArray> &chunks)
{
    for (const QPointer<QTcpSocket> &socket : _stalled) {
        if (!socket)
            continue;
        for (const QByteArray &chunk : chunks)
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    }
}

int FakeLlmServer::stalledCount() const
{
    int count = 0;
    for (const QPointer<QTcpSocket> &socket : _stalled)
        count += socket ? 1 : 0;
    return count;
}

void FakeLlmServer::_onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    _buffers.remove(socket);
    requests.append(request);

    const Reply reply = _handler(request);
    if (reply.silent) {
        _stalled.append(socket);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\nConnection: close\r\n";
    if (reply.dropBeforeEnd) {
        // Announce more than is sent, then hang up: the body is cut short.
        const QByteArray partial = reply.chunks.join();
        head += "Content-Type: text/event-stream\r\nContent-Length: " + QByteArray::number(partial.size() + 4096)
                + "\r\n\r\n";
        socket->write(head + partial);
        socket->disconnectFromHost();
        return;
    }
    head += "Transfer-Encoding: chunked\r\n";
    bool typed = false;
    for (const auto &[name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
        typed = typed || name.toLower() == "content-type";
    }
    if (!typed)
        head += "Content-Type: text/event-stream\r\n";
    socket->write(head + "\r\n");
    QList<QByteArray> pieces = reply.chunks;
    if (reply.pieceBytes > 0) {
        const QByteArray all = reply.chunks.join();
        pieces.clear();
        for (qsizetype at = 0; at < all.size(); at += reply.pieceBytes)
            pieces.append(all.mid(at, reply.pieceBytes));
    }
    for (const QByteArray &chunk : pieces) {
        socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        if (reply.pieceBytes > 0)
            socket->flush(); // one piece per segment where the loopback allows
    }
    if (reply.stallAfter) {
        _stalled.append(socket);
        return;
    }
    socket->write("0\r\n\r\n");
    socket->disconnectFromHost();
}

} // namespace agent::test
