#include "agent/src/agent/client/sse_parser.h"

namespace agent {

QList<QByteArray> SseParser::feed(const QByteArray &bytes)
{
    _buffer += bytes;
    QList<QByteArray> events;
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = _buffer.indexOf('\n', start);
        if (nl < 0)
            break;
        QByteArray text = _buffer.mid(start, nl - start);
        start = nl + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        if (auto data = line(std::move(text)))
            events.append(*data);
    }
    _buffer.remove(0, start);
    return events;
}

std::optional<QByteArray> SseParser::line(QByteArray line)
{
    if (line.isEmpty()) {
        std::optional<QByteArray> data;
        if (!_data.isEmpty())
            data = _data.join('\n');
        _data.clear();
        return data;
    }
    if (line.startsWith("data:")) {
        QByteArray value = line.mid(5);
        if (value.startsWith(' '))
            value.remove(0, 1);
        _data.append(value);
    }
    return std::nullopt;
}

} // namespace agent
