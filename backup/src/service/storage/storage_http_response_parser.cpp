/*
 * Parses an HTTP/1.x answer piece by piece, however the network splits it. Feeding drives a state
 * machine from status line to headers to body; the headers decide whether the body has a fixed
 * length, comes in chunks or runs until the connection closes. Body bytes go straight to the sink,
 * while partial lines wait in `_pending`. Once an answer has failed, every later feed is refused.
 * When the connection closes, finishAtClose decides whether what came was a whole answer.
 */
#include "backup/src/service/storage/storage_http_response_parser.h"

namespace backup {

namespace {

// Status line and headers of one answer; more is not a storage server.
constexpr qint64 maxHeaderBytes = 256 * 1024;

} // namespace

StorageHttpResponseParser::StorageHttpResponseParser(bool headRequest, BodySink sink)
    : _head(headRequest), _sink(std::move(sink))
{
}

bool StorageHttpResponseParser::_fail(const QString &error)
{
    // Returns false so that callers can pass the failure on in one statement.
    _state = State::Failed;
    _error = error;
    return false;
}

bool StorageHttpResponseParser::_takeLine(QByteArray &line)
{
    // Without a line end the bytes stay in `_pending` for the next feed. A bare "\n" ends a line
    // as well as "\r\n" does.
    const qsizetype end = _pending.indexOf('\n');
    if (end < 0)
        return false;
    line = _pending.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    _pending.remove(0, end + 1);
    return true;
}

bool StorageHttpResponseParser::reusable() const
{
    // Leftover bytes would be read as the start of the next request's answer, so they rule out
    // reuse.
    return _state == State::Done && !_closeAfter && _pending.isEmpty();
}

bool StorageHttpResponseParser::_onStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK"
    if (!line.startsWith("HTTP/1."))
        return _fail(QStringLiteral("响应不是 HTTP"));
    const QList<QByteArray> parts = line.split(' ');
    bool ok = false;
    const int status = parts.value(1).toInt(&ok);
    if (!ok || status < 100 || status > 999)
        return _fail(QStringLiteral("响应状态行无效"));
    _status = status;
    _http10 = line.startsWith("HTTP/1.0");
    // HTTP/1.0 closes after an answer unless a Connection header, read later, says keep-alive;
    // HTTP/1.1 stays open unless one says close.
    _closeAfter = _http10;
    // Drops the headers of an interim answer that came before this status line.
    _headers.clear();
    _state = State::Headers;
    return true;
}

bool StorageHttpResponseParser::_onHeaderLine(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return _fail(QStringLiteral("响应头无效"));
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name.compare("Connection", Qt::CaseInsensitive) == 0) {
        const QByteArray v = value.toLower();
        if (v.contains("close"))
            _closeAfter = true;
        else if (v.contains("keep-alive"))
            _closeAfter = false;
    }
    _headers.append({name, value});
    return true;
}

bool StorageHttpResponseParser::_startBody()
{
    // 1xx: an interim answer; the real one follows.
    if (_status >= 100 && _status < 200) {
        _state = State::StatusLine;
        return true;
    }
    QByteArray length;
    QByteArray coding;
    for (const auto &[name, value] : std::as_const(_headers)) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value;
        else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            coding = value.toLower();
    }
    // These answers carry no body even when a length is stated. Waiting for the 5000 bytes a HEAD
    // answer announces would last until the timeout.
    if (_head || _status == 204 || _status == 304) {
        _state = State::Done;
    } else if (!coding.isEmpty() && coding != "identity") {
        // Chunked must be the last coding, since it alone marks where the body ends. It is checked
        // before the length, so a Content-Length beside it is ignored.
        if (!coding.endsWith("chunked"))
            return _fail(QStringLiteral("不支持的传输编码: ") + QString::fromLatin1(coding));
        _state = State::ChunkSize;
    } else if (!length.isEmpty()) {
        bool ok = false;
        _remaining = length.toLongLong(&ok);
        if (!ok || _remaining < 0)
            return _fail(QStringLiteral("响应长度无效"));
        _state = _remaining == 0 ? State::Done : State::FixedBody;
    } else {
        // Only the close marks the end of such a body, so the connection cannot serve another
        // request.
        _closeAfter = true;
        _state = State::UntilClose;
    }
    return true;
}

bool StorageHttpResponseParser::feed(QByteArrayView data)
{
    if (_state == State::Failed)
        return false;
    if (!data.isEmpty())
        _started = true;
    // `at` moves through the data as states change, so one call can cover several. For
    // "5\r\nhello\r\n0\r\n\r\n" the size line sets 5, "hello" goes to the sink, the empty line
    // ends the chunk, 0 leads to the trailers, and the last empty line completes the answer.
    qsizetype at = 0;
    while (at < data.size()) {
        switch (_state) {
        case State::FixedBody:
        case State::ChunkData: {
            // With 100 bytes remaining and 60 at hand, 60 go to the sink and 40 are still awaited;
            // bytes beyond the body are left for the next state.
            const qint64 take = std::min<qint64>(_remaining, data.size() - at);
            _sink(data.sliced(at, take));
            at += take;
            _remaining -= take;
            if (_remaining == 0)
                _state = _state == State::FixedBody ? State::Done : State::ChunkDataEnd;
            break;
        }
        case State::UntilClose:
            _sink(data.sliced(at));
            return true;
        case State::Done:
            // Bytes after a complete answer: the connection is not reused.
            _pending.append(data.sliced(at).toByteArray());
            return true;
        case State::Failed:
            return false;
        default: {
            // The line-based parts take bytes up to the next line end.
            const qsizetype newline = data.indexOf('\n', at);
            // Takes one line at most, so body bytes following the headers in the same data never
            // land in `_pending`.
            const qsizetype end = newline < 0 ? data.size() : newline + 1;
            _pending.append(data.sliced(at, end - at).toByteArray());
            at = end;
            const bool chunkLine = _state == State::ChunkSize || _state == State::ChunkDataEnd;
            // Checked before looking for a line end, so a line that never ends is refused instead
            // of growing without bound.
            if (_pending.size() > (chunkLine ? 4096 : maxHeaderBytes))
                return _fail(chunkLine ? QStringLiteral("分块长度无效") : QStringLiteral("响应头过长"));
            QByteArray line;
            if (!_takeLine(line))
                return true;
            if (_state == State::StatusLine) {
                // Empty lines before the status line are skipped.
                if (!line.isEmpty() && !_onStatusLine(line))
                    return false;
            } else if (_state == State::Headers || _state == State::Trailers) {
                // Adds up over all header and trailer lines, those of interim answers included, so
                // many short lines meet the same limit as one long line.
                _headerBytes += line.size();
                if (_headerBytes > maxHeaderBytes)
                    return _fail(QStringLiteral("响应头过长"));
                if (_state == State::Trailers) {
                    // Trailer fields are read past and not added to the headers.
                    if (line.isEmpty())
                        _state = State::Done;
                } else if (line.isEmpty()) {
                    if (!_startBody())
                        return false;
                } else if (!_onHeaderLine(line)) {
                    return false;
                }
            } else if (_state == State::ChunkSize) {
                // A chunk extension after ";" is dropped and the size is hexadecimal: "1a;name=x"
                // gives 26.
                const QByteArray size = line.split(';').value(0).trimmed();
                bool ok = false;
                _remaining = size.toLongLong(&ok, 16);
                if (!ok || _remaining < 0)
                    return _fail(QStringLiteral("分块长度无效"));
                _state = _remaining == 0 ? State::Trailers : State::ChunkData;
            } else if (_state == State::ChunkDataEnd) {
                if (!line.isEmpty())
                    return _fail(QStringLiteral("分块结尾无效"));
                _state = State::ChunkSize;
            }
            break;
        }
        }
    }
    return true;
}

bool StorageHttpResponseParser::finishAtClose()
{
    // In this state the close itself completes the body. In any state but Done, it means the
    // answer was cut short.
    if (_state == State::UntilClose) {
        _state = State::Done;
        return true;
    }
    if (_state == State::Done)
        return true;
    return _fail(QStringLiteral("连接在响应结束前关闭"));
}

} // namespace backup
