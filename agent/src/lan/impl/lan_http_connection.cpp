/*
 * Serves one HTTP/1.1 request on an accepted socket, then closes it, or hands the socket over
 * untouched for a WebSocket upgrade. Incoming bytes go to the head parser until the head is
 * settled, then to the body reader, which feeds the callbacks that the request handler installed.
 * Answers go out whole or as a file sent in blocks as the socket drains. The object deletes itself
 * once the socket disconnects or is handed over.
 */
#include "agent/src/lan/impl/lan_http_connection.h"

#include <QFile>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace agent {

namespace {

// The backlog is checked before a block is queued, so it can pass the high-water mark by about one
// block: just under 2 MiB waiting plus 512 KiB gives about 2.5 MiB.
constexpr qint64 kFileBlock = 512 * 1024;
constexpr qint64 kWriteHighWater = 2 * 1024 * 1024;

} // namespace

// A status without a case here goes out with the 500 wording, so a new status code needs its own
// line.
QByteArray httpReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}

LanHttpConnection::LanHttpConnection(QTcpSocket *socket, qint64 maxBodyBytes, RequestHandler onRequest,
                                     UpgradeHandler onUpgrade)
    : _socket(socket), _maxBodyBytes(maxBodyBytes), _onRequest(std::move(onRequest)), _onUpgrade(std::move(onUpgrade))
{
    connect(socket, &QTcpSocket::readyRead, this, [this] { _headDone ? readBody() : readHead(); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pumpFile(); });
    // The backlog in pumpFile also counts encrypted bytes, so their draining must wake it too, or
    // a file could stall.
    if (auto *ssl = qobject_cast<QSslSocket *>(socket))
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this] { pumpFile(); });
    // Aborting first lets an unfinished upload clean up while this object still exists; deletion
    // is deferred because the signal can arrive inside one of its own calls.
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        abortBody();
        deleteLater();
    });
    // Bytes that arrived before the connects raise no new readyRead. The call is queued so that no
    // handler runs inside the constructor.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this] { readHead(); }, Qt::QueuedConnection);
}

LanHttpConnection::~LanHttpConnection()
{
    if (_socket)
        _socket->deleteLater();
}

void LanHttpConnection::readHead()
{
    if (!_socket || _headDone)
        return;
    // Peeking leaves the bytes in place, so a partial head is parsed again from its start on the
    // next readyRead, and an upgrade request stays whole.
    const QByteArray seen = _socket->peek(maxHeadBytes + 4);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        if (seen.size() > maxHeadBytes) {
            _headDone = true;
            respond(431, "Header too large");
        }
        return;
    }
    const QByteArray headText = seen.left(end);
    const QList<QByteArray> lines = headText.split('\n');
    HttpRequestHead head;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3) {
        _headDone = true;
        respond(400, "Bad request");
        return;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        head.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    _headDone = true;
    if (head.header("upgrade").toLower().contains("websocket")) {
        // Only peeked: the WebSocket server reads the handshake itself.
        QTcpSocket *socket = _socket;
        // The links are cut and the pointer cleared before the handover, so the destructor leaves
        // the socket alive and its new owner alone reads it.
        disconnect(socket, nullptr, this, nullptr);
        _socket = nullptr;
        deleteLater();
        _onUpgrade(socket);
        return;
    }
    // Takes the head and its four-byte blank line: with end at 100, 104 bytes go and the body
    // comes next.
    _socket->read(end + 4);

    head.method = requestLine[0];
    // For "/a%20b?x=1" the handler sees the path "a b", with one leading slash removed and the
    // query kept apart.
    const QUrl url(QString::fromLatin1(requestLine[1]));
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    head.path = path;
    head.query = QUrlQuery(url);
    bool ok = true;
    if (head.headers.contains("content-length")) {
        head.contentLength = head.header("content-length").toLongLong(&ok);
        if (!ok || head.contentLength < 0) {
            respond(400, "Bad content-length");
            return;
        }
    } else if (head.headers.contains("transfer-encoding")) {
        respond(411, "Length required");
        return;
    }
    if (head.contentLength > _maxBodyBytes) {
        respond(413, "Payload too large");
        return;
    }
    // Set before the handler runs, which is where the body callbacks get installed. Afterwards an
    // empty body ends at once, and a body already buffered is read without waiting for another
    // signal.
    _bodyLeft = head.contentLength;
    _onRequest(*this, head);
    if (_bodyLeft == 0 && onBodyEnd) {
        auto done = std::move(onBodyEnd);
        onBodyEnd = {};
        done();
    } else if (_bodyLeft > 0) {
        readBody();
    }
}

void LanHttpConnection::readBody()
{
    if (!_socket || _bodyLeft <= 0)
        return;
    while (_bodyLeft > 0 && _socket && _socket->bytesAvailable() > 0) {
        const QByteArray block = _socket->read(std::min<qint64>(_bodyLeft, 1024 * 1024));
        if (block.isEmpty())
            break;
        _bodyLeft -= block.size();
        // Without a sink the bytes are read and dropped. A sink that returns false stops the
        // upload, and neither the end nor the abort callback follows, so any answer must come from
        // the sink.
        if (bodySink && !bodySink(block)) {
            bodySink = {};
            onBodyEnd = {};
            onBodyAborted = {};
            _bodyLeft = 0;
            return;
        }
    }
    if (_bodyLeft == 0 && onBodyEnd) {
        // Moved out before the call, so it runs once and may touch the members freely.
        auto done = std::move(onBodyEnd);
        onBodyEnd = {};
        onBodyAborted = {};
        bodySink = {};
        done();
    }
}

void LanHttpConnection::abortBody()
{
    // Only a body cut short is reported; after a complete one the count is zero and a disconnect
    // stays silent.
    if (_bodyLeft > 0 && onBodyAborted) {
        auto aborted = std::move(onBodyAborted);
        onBodyAborted = {};
        aborted();
    }
    _bodyLeft = 0;
}

// A content-length among the given headers wins over the argument, and a negative argument adds
// none.
void LanHttpConnection::writeHead(int status, qint64 contentLength, const HttpHeaders &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + httpReason(status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : headers) {
        hasLength = hasLength || name.toLower() == "content-length";
        head += name + ": " + value + "\r\n";
    }
    if (!hasLength && contentLength >= 0)
        head += "content-length: " + QByteArray::number(contentLength) + "\r\n";
    head += "connection: close\r\n\r\n";
    _socket->write(head);
}

void LanHttpConnection::respond(int status, const QByteArray &body, HttpHeaders headers)
{
    // The first answer wins; later calls do nothing.
    if (_responded || !_socket)
        return;
    _responded = true;
    writeHead(status, body.size(), headers);
    _socket->write(body);
    finish();
}

void LanHttpConnection::respondFile(int status, std::unique_ptr<QFile> file, qint64 offset, qint64 length,
                                    HttpHeaders headers)
{
    if (_responded || !_socket)
        return;
    _responded = true;
    writeHead(status, length, headers);
    // The head is already queued, so a failed seek can no longer become an error status and the
    // link is dropped.
    if (!file->seek(offset)) {
        _socket->abort();
        return;
    }
    _file = std::move(file);
    // Offset 100 with length 50 sends bytes 100 to 149; length 0 finishes straight away.
    _fileLeft = length;
    pumpFile();
}

void LanHttpConnection::pumpFile()
{
    if (!_file || !_socket)
        return;
    // Over TLS, bytesToWrite() counts only what is not yet encrypted; the
    // encrypted backlog must be counted too or the whole file piles up in memory.
    auto *ssl = qobject_cast<QSslSocket *>(_socket.data());
    auto backlog = [this, ssl] { return _socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
    while (_fileLeft > 0 && backlog() < kWriteHighWater) {
        const QByteArray block = _file->read(std::min(_fileLeft, kFileBlock));
        if (block.isEmpty()) {
            // The file shrank under us: the peer sees a short body and a close.
            _socket->abort();
            _file.reset();
            return;
        }
        _fileLeft -= block.size();
        _socket->write(block);
    }
    if (_fileLeft == 0) {
        _file.reset();
        finish();
    }
}

// disconnectFromHost still sends what is queued before closing, so it may follow directly on the
// last write.
void LanHttpConnection::finish()
{
    if (!_socket)
        return;
    // Unread body bytes are dropped with the connection.
    _socket->disconnectFromHost();
}

} // namespace agent
