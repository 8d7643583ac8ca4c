#pragma once

#include "base/input_bounds.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace agent {

// Incremental Server-Sent Events parser: bytes in, the data of each complete
// event out (multi-line data joined with "\n"; comments and other fields skipped).
// A line or an event past `maxBytes` overflows it: what it held is dropped and
// nothing more comes out, since a peer that never ends one would fill memory.
class SseParser final
{
public:
    explicit SseParser(qint64 maxBytes = base::kMaxPeerMessageBytes) : _maxBytes(maxBytes) {}

    QList<QByteArray> feed(const QByteArray &bytes);
    // One line without its end; the data of the event a blank line completes.
    std::optional<QByteArray> line(QByteArray line);
    bool overflowed() const { return _overflowed; }
    qint64 maxBytes() const { return _maxBytes; }

private:
    void overflow();

    qint64 _maxBytes;
    QByteArray _buffer;
    QList<QByteArray> _data;
    qint64 _dataBytes = 0;
    bool _overflowed = false;
};

} // namespace agent
