#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace backup {

// Reads one HTTP/1.1 response as its bytes arrive: status line, headers, then a
// body framed by Content-Length, chunked coding or the end of the connection.
// Interim 1xx answers are skipped.
class StorageHttpResponseParser final
{
public:
    using BodySink = std::function<void(QByteArrayView)>;

    StorageHttpResponseParser(bool headRequest, BodySink sink);

    // Takes the next bytes; false on a malformed response (see error()).
    bool feed(QByteArrayView data);
    // The peer closed the connection: completes a body that runs to the close.
    bool finishAtClose();

    bool started() const { return _started; }
    bool headersDone() const { return _state > State::Headers; }
    bool done() const { return _state == State::Done; }
    int status() const { return _status; }
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return _headers; }
    // The connection can carry the next request.
    bool reusable() const;
    QString error() const { return _error; }

private:
    enum class State { StatusLine, Headers, FixedBody, ChunkSize, ChunkData, ChunkDataEnd, Trailers, UntilClose, Done, Failed };

    bool _fail(const QString &error);
    bool _takeLine(QByteArray &line);
    bool _onStatusLine(const QByteArray &line);
    bool _onHeaderLine(const QByteArray &line);
    bool _startBody();

    bool _head;
    BodySink _sink;
    State _state = State::StatusLine;
    QByteArray _pending;  // unparsed bytes of the current line
    bool _started = false;
    bool _http10 = false;
    bool _closeAfter = false;
    int _status = 0;
    qint64 _remaining = 0;
    qint64 _headerBytes = 0;
    QList<QPair<QByteArray, QByteArray>> _headers;
    QString _error;
};

} // namespace backup
