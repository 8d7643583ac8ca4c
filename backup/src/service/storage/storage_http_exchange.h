#pragma once

#include "backup/src/service/storage/storage_http_request.h"
#include "backup/src/service/storage/storage_http_response_parser.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace backup {

// One HTTP/1.1 request and its answer over a kept-alive connection of
// StorageHttpPool. Nagle's algorithm is off on the socket: a body written in
// pieces would otherwise wait on the server's delayed acknowledgement before
// its last piece leaves (about 40 ms per request).
class StorageHttpExchange final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageHttpExchange)

public:
    // Sees each piece of the answer's body with the answer's status.
    using BodySink = std::function<void(int status, QByteArrayView piece)>;

    StorageHttpExchange(StorageHttpRequest request, QByteArray verb, QByteArray body, int idleTimeoutMs,
                        BodySink sink);
    ~StorageHttpExchange() override;

    // Never finishes before returning: `finished` always comes from the event loop.
    void start();

    bool isFinished() const { return _finished; }
    // Empty when an answer came; otherwise why none did.
    QString error() const { return _error; }
    bool timedOut() const { return _timedOut; }
    int status() const { return _parser ? _parser->status() : 0; }
    QList<QPair<QByteArray, QByteArray>> headers() const;

    static QString originOf(const QUrl &url);

Q_SIGNALS:
    void finished();

private:
    void _open(bool mayReuse);
    void _send();
    void _onReadable();
    void _onClosed();
    void _onIdle();
    void _finish(const QString &error, bool timedOut = false);
    void _release(bool keep);

    StorageHttpRequest _request;
    QByteArray _verb;
    QByteArray _body;
    int _idleTimeoutMs;
    BodySink _sink;
    QString _origin;
    std::unique_ptr<QTcpSocket> _socket;
    std::unique_ptr<StorageHttpResponseParser> _parser;
    QTimer _idle;
    bool _reused = false;
    bool _sent = false;
    bool _finished = false;
    bool _timedOut = false;
    QString _error;
};

} // namespace backup
