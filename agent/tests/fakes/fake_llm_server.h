#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace agent::test {

// A loopback model provider that replays scripted transcripts, streamed in
// HTTP chunks; a dropped reply announces a longer body than it sends, so the
// client sees a real mid-stream failure, and a stalled one just goes quiet.
class FakeLlmServer final : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Reply
    {
        Reply(int status_ = 200, QList<QByteArray> chunks_ = {}, QList<QPair<QByteArray, QByteArray>> headers_ = {},
              bool dropBeforeEnd_ = false)
            : status(status_), chunks(std::move(chunks_)), headers(std::move(headers_)), dropBeforeEnd(dropBeforeEnd_)
        {
        }
        int status = 200;
        QList<QByteArray> chunks; // each sent as one HTTP chunk
        QList<QPair<QByteArray, QByteArray>> headers;
        bool dropBeforeEnd = false;
        // Above 0: the body goes out in pieces this long instead, so breaks fall mid-event and mid-UTF-8.
        int pieceBytes = 0;
        // The reply stops after its chunks but keeps the connection open: a stalled stream.
        bool stallAfter = false;
        // Nothing goes back, not even a status line, and the connection stays
        // open: a server that takes the request and never answers. Counted as stalled.
        bool silent = false;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeLlmServer(Handler handler);
    ~FakeLlmServer() override;

    QString baseUrl() const;
    QList<Request> requests;

    // SSE "data:" events of a transcript, one chunk per event.
    static QList<QByteArray> sse(const QList<QByteArray> &dataLines);
    // Sends `chunks` on every stalled reply and ends it: a slow reply that goes on.
    void finishStalled(const QList<QByteArray> &chunks);
    // Sends `chunks` on every stalled reply, which stays open: a slow reply's next pieces.
    void streamStalled(const QList<QByteArray> &chunks);
    int stalledCount() const;

private:
    void _onReadable(QTcpSocket *socket);

    QTcpServer _server;
    Handler _handler;
    QMap<QTcpSocket *, QByteArray> _buffers;
    QList<QPointer<QTcpSocket>> _stalled;
};

} // namespace agent::test
