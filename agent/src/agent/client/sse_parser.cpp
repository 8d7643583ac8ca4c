/*
 * Cuts incoming bytes into lines and gathers data lines until a blank line ends the event.
 * Unfinished lines and events stay in members between calls, so chunks may break anywhere: "data:
 * a\n" yields nothing, and a following "\n" yields "a".
 */
#include "agent/src/agent/client/sse_parser.h"

namespace agent {

QList<QByteArray> SseParser::feed(const QByteArray &bytes)
{
    QList<QByteArray> events;
    if (_overflowed)
        return events;
    // Only the new bytes are searched for a line end.
    qsizetype at = _buffer.size();
    _buffer += bytes;
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = _buffer.indexOf('\n', at);
        if (nl < 0)
            break;
        QByteArray text = _buffer.mid(start, nl - start);
        start = at = nl + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        if (auto data = line(std::move(text)))
            events.append(*data);
        if (_overflowed)
            return events;
    }
    // What remains has no line end, which lets the next call search from the old size.
    _buffer.remove(0, start);
    if (_buffer.size() > _maxBytes)
        overflow();
    return events;
}

std::optional<QByteArray> SseParser::line(QByteArray line)
{
    if (_overflowed)
        return std::nullopt;
    if (line.isEmpty()) {
        std::optional<QByteArray> data;
        // A blank line with no data before it yields no event.
        if (!_data.isEmpty())
            data = _data.join('\n');
        _data.clear();
        _dataBytes = 0;
        return data;
    }
    if (line.startsWith("data:")) {
        QByteArray value = line.mid(5);
        if (value.startsWith(' '))
            value.remove(0, 1);
        // The extra 1 counts the joining newline, so endless empty data lines reach the bound too.
        _dataBytes += value.size() + 1;
        if (_dataBytes > _maxBytes) {
            overflow();
            return std::nullopt;
        }
        _data.append(value);
    }
    return std::nullopt;
}

void SseParser::overflow()
{
    _overflowed = true;
    _buffer.clear();
    _buffer.squeeze();
    _data.clear();
    _dataBytes = 0;
}

} // namespace agent
