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
        QByteArray line = _buffer.mid(start, nl - start);
        start = nl + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            if (!_data.isEmpty())
                events.append(_data.join('\n'));
            _data.clear();
        } else if (line.startsWith("data:")) {
            QByteArray value = line.mid(5);
            if (value.startsWith(' '))
                value.remove(0, 1);
            _data.append(value);
        }
    }
    _buffer.remove(0, start);
    return events;
}

} // namespace agent
