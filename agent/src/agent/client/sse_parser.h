#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace agent {

// Incremental Server-Sent Events parser: bytes in, the data of each complete
// event out (multi-line data joined with "\n"; comments and other fields skipped).
class SseParser final
{
public:
    QList<QByteArray> feed(const QByteArray &bytes);
    // One line without its end; the data of the event a blank line completes.
    std::optional<QByteArray> line(QByteArray line);

private:
    QByteArray _buffer;
    QList<QByteArray> _data;
};

} // namespace agent
