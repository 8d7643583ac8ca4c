/*
 * Carries one request over a pooled or new socket and reports its end with a single `finished`.
 * Opening picks the socket, the request is written once the connection is ready, and incoming
 * bytes go through the parser, which hands body pieces to the sink. A complete answer, a bad one,
 * a closed connection and a silent one all end in _finish, which stores the outcome, gives up the
 * socket and then signals. The one detour is a reused connection that closes before any answer
 * byte: the request is then repeated on a new socket. An exchange serves one request, since its
 * finished flag is not reset.
 */
#include "backup/src/service/storage/storage_http_exchange.h"

#include "backup/src/service/storage/storage_http_pool.h"

#include <QTcpSocket>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace backup {

namespace {

bool isTls(const QUrl &url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

int portOf(const QUrl &url)
{
    return url.port(isTls(url) ? 443 : 80);
}

// An IPv6 host gets its brackets back and a port is named only when it differs from the scheme's
// default: host ::1 with port 9000 gives "[::1]:9000", while https with port 443 gives the host
// alone.
QByteArray hostHeaderOf(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != (isTls(url) ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    return host;
}

// Methods whose requests always state a body length, even an empty one.
bool statesLength(const QByteArray &verb)
{
    // An empty PUT thus sends "Content-Length: 0", while a GET without a body sends no length at
    // all.
    return verb == "PUT" || verb == "POST" || verb == "PROPFIND" || verb == "PATCH";
}

// Why a connection ended without a whole answer, as the person reads it;
// the system's own words only where no plainer ones fit.
QString closedText(QAbstractSocket::SocketError error, bool answerStarted, const QString &systemText)
{
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return answerStarted ? QStringLiteral("连接中断，回答未传完") : QStringLiteral("连接中断，存储服务未回答");
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("连接被拒绝，存储服务未运行或地址有误");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("找不到存储服务的服务器");
    case QAbstractSocket::NetworkError: return QStringLiteral("连接中断，网络不可用");
    default: return systemText;
    }
}

} // namespace

StorageHttpExchange::StorageHttpExchange(StorageHttpRequest request, QByteArray verb, QByteArray body,
                                         int idleTimeoutMs, BodySink sink)
    : _request(std::move(request)), _verb(std::move(verb)), _body(std::move(body)), _idleTimeoutMs(idleTimeoutMs),
      _sink(std::move(sink)), _origin(originOf(_request.url))
{
    _idle.setSingleShot(true);
    connect(&_idle, &QTimer::timeout, this, &StorageHttpExchange::_onIdle);
}

StorageHttpExchange::~StorageHttpExchange()
{
    _release(false);
}

QString StorageHttpExchange::originOf(const QUrl &url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host(QUrl::FullyEncoded) + u':'
           + QString::number(portOf(url));
}

QList<QPair<QByteArray, QByteArray>> StorageHttpExchange::headers() const
{
    return _parser ? _parser->headers() : QList<QPair<QByteArray, QByteArray>>();
}

void StorageHttpExchange::start()
{
    const QString scheme = _request.url.scheme().toLower();
    if (!_request.url.isValid() || _request.url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        // Queued so that `finished` comes after start() has returned and the caller has had time
        // to listen for it.
        QTimer::singleShot(0, this, [this] { _finish(QStringLiteral("无效的地址")); });
        return;
    }
    _open(true);
}

void StorageHttpExchange::_open(bool mayReuse)
{
    // A retry also comes through here, so the old socket, the sent flag and the parser state must
    // all be replaced before the request can go out again.
    _release(false);
    _sent = false;
    _parser = std::make_unique<StorageHttpResponseParser>(
        _verb == "HEAD", [this](QByteArrayView piece) { _sink(_parser->status(), piece); });
    if (mayReuse)
        _socket = StorageHttpPool::take(_origin);
    _reused = bool(_socket);
    if (!_socket) {
#if QT_CONFIG(ssl)
        if (isTls(_request.url))
            _socket = std::make_unique<QSslSocket>();
        else
#endif
            _socket = std::make_unique<QTcpSocket>();
    }
    QTcpSocket *socket = _socket.get();
    connect(socket, &QIODevice::readyRead, this, &StorageHttpExchange::_onReadable);
    connect(socket, &QIODevice::bytesWritten, this, [this] { _idle.start(); });
    connect(socket, &QAbstractSocket::disconnected, this, &StorageHttpExchange::_onClosed);
    connect(socket, &QAbstractSocket::errorOccurred, this, &StorageHttpExchange::_onClosed);
    if (_idleTimeoutMs > 0)
        _idle.start(_idleTimeoutMs);
    if (_reused) {
        // Queued: a reused connection answers on the next pass of the event loop at the earliest.
        QTimer::singleShot(0, this, [this, socket] {
            // The reused socket may have closed before this call runs, ending the exchange or
            // putting a new socket in its place. The new one sends through its own signal once it
            // is connected, so this call must leave it alone.
            if (_socket.get() == socket && !_finished)
                _send();
        });
        return;
    }
    const QString host = _request.url.host(QUrl::FullyDecoded);
    const auto port = quint16(portOf(_request.url));
#if QT_CONFIG(ssl)
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        // Waits for `encrypted`, not `connected`, so that no byte of the request is written before
        // the TLS handshake is complete.
        connect(tls, &QSslSocket::encrypted, this, &StorageHttpExchange::_send);
        tls->connectToHostEncrypted(host, port);
        return;
    }
    if (isTls(_request.url)) {
        QTimer::singleShot(0, this, [this] { _finish(QStringLiteral("此系统不支持 TLS")); });
        return;
    }
#endif
    connect(socket, &QAbstractSocket::connected, this, &StorageHttpExchange::_send);
    socket->connectToHost(host, port);
}

void StorageHttpExchange::_send()
{
    // Holds the request to one write per opened socket; _open clears the flag for a retry.
    if (_sent || !_socket)
        return;
    _sent = true;
    _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What remains is path and query. A URL without a path still needs a leading slash: an empty
    // target becomes "/", and "?list" becomes "/?list".
    QByteArray target = _request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || !target.startsWith('/'))
        target.prepend('/');
    QByteArray head = _verb + ' ' + target + " HTTP/1.1\r\n";
    if (!_request.hasRawHeader("Host"))
        head += "Host: " + hostHeaderOf(_request.url) + "\r\n";
    for (const auto &[name, value] : std::as_const(_request.headers)) {
        // Framing is ours to state.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0
            || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (!_body.isEmpty() || statesLength(_verb))
        head += "Content-Length: " + QByteArray::number(_body.size()) + "\r\n";
    head += "\r\n";
    // Small bodies leave with their headers in one segment.
    if (_body.size() <= 16 * 1024) {
        _socket->write(head + _body);
    } else {
        _socket->write(head);
        _socket->write(_body);
    }
}

void StorageHttpExchange::_onReadable()
{
    if (!_socket || _finished)
        return;
    if (_idleTimeoutMs > 0)
        _idle.start(_idleTimeoutMs);
    const QByteArray data = _socket->readAll();
    if (!_parser->feed(data)) {
        _finish(QString(QStringLiteral("响应无效: ") + _parser->error()));
        return;
    }
    if (_parser->done())
        _finish(QString());
}

void StorageHttpExchange::_onClosed()
{
    // Both `disconnected` and `errorOccurred` lead here, so one closed connection can call twice;
    // the second call must find nothing left to do.
    if (!_socket || _finished)
        return;
    // The last bytes of an answer can arrive together with the close. They are parsed first, as
    // they may complete the answer.
    if (_socket->bytesAvailable() > 0)
        _onReadable();
    if (_finished)
        return;
    // A kept-alive connection the server had closed before our request reached
    // it: the request is sent again on a new one.
    if (_reused && !_parser->started()) {
        // Passing false forces a new connection, which also clears `_reused`, so this repeat
        // happens at most once. Nothing has reached the sink yet, because the parser has seen no
        // byte.
        _open(false);
        return;
    }
    // A close by the server is a valid end just for a body without a stated length. If 60 of 100
    // promised bytes came, finishAtClose refuses and the exchange ends with an error.
    if (_parser->headersDone() && _socket->error() == QAbstractSocket::RemoteHostClosedError
        && _parser->finishAtClose()) {
        _finish(QString());
        return;
    }
    _finish(closedText(_socket->error(), _parser->started(), _socket->errorString()));
}

void StorageHttpExchange::_onIdle()
{
    if (_finished)
        return;
    _finish(QStringLiteral("超时"), true);
}

void StorageHttpExchange::_release(bool keep)
{
    if (!_socket)
        return;
    // Must come first: abort() can emit `disconnected` at once, which would re-enter _onClosed,
    // and a socket resting in the pool must no longer call this exchange.
    _socket->disconnect(this);
    if (keep && _socket->state() == QAbstractSocket::ConnectedState) {
        StorageHttpPool::give(_origin, std::move(_socket));
        return;
    }
    // This can run inside one of the socket's own signals, so the socket is deleted later.
    QTcpSocket *socket = _socket.release();
    socket->abort();
    socket->deleteLater();
}

void StorageHttpExchange::_finish(const QString &error, bool timedOut)
{
    if (_finished)
        return;
    // Set before anything else, so that later signals or queued calls cannot end the exchange a
    // second time.
    _finished = true;
    _idle.stop();
    _error = error;
    _timedOut = timedOut;
    // The connection goes back before `finished` is emitted, so a request started by the receiver
    // can already take it. Any error, or an answer that rules out reuse, closes it instead.
    _release(error.isEmpty() && _parser && _parser->reusable());
    Q_EMIT finished();
}

} // namespace backup
