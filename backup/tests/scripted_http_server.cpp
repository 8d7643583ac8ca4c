#include "backup/tests/scripted_http_server.h"

#include <QTcpSocket>

namespace backup::test {

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : _handler(std::move(handler))
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                _buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // Sockets still open would report their disconnect into a half-destroyed server.
    const auto sockets = _server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect();
        socket->abort();
        delete socket;
    }
}

QString ScriptedHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void ScriptedHttpServer::_onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        requests.append(request);
        const Reply reply = _handler(request);
        if (reply.silent)
            continue;
        if (reply.hold) {
            _held.append({QPointer<QTcpSocket>(socket), request});
            continue;
        }
        if (!_write(socket, request, reply))
            return;
    }
}

void ScriptedHttpServer::answerHeld(const Handler &handler)
{
    const auto held = std::exchange(_held, {});
    for (const auto &[socket, request] : held) {
        if (socket)
            _write(socket, request, handler(request));
    }
}

bool ScriptedHttpServer::_write(QTcpSocket *socket, const Request &request, const Reply &reply)
{
    if (reply.drop) {
        socket->abort();
        return false;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto &[k, v] : reply.headers)
        out += k + ": " + v + "\r\n";
    bool statesLength = false;
    for (const auto &[k, v] : reply.headers)
        statesLength = statesLength || k.compare("content-length", Qt::CaseInsensitive) == 0;
    if (!statesLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    if (request.method != "HEAD")
        out += reply.body;
    socket->write(out);
    if (!keepAlive) {
        socket->disconnectFromHost();
        return false;
    }
    return true;
}

} // namespace backup::test
