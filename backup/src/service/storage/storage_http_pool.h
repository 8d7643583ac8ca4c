#pragma once

#include <QString>

#include <memory>

class QTcpSocket;

namespace backup {

// Open connections of the storage clients of this thread, kept alive between
// requests so a run of small uploads does not pay a new connection (and, for
// TLS, a handshake) each. Keyed by scheme, host and port; credentials travel
// in each request's headers, never with the connection.
class StorageHttpPool final
{
public:
    static constexpr int maxIdlePerOrigin = 16;
    // Servers close idle connections after a while; older ones are not tried.
    static constexpr qint64 maxIdleMs = 20000;

    // An idle connection to `origin` that still looks open, or null.
    static std::unique_ptr<QTcpSocket> take(const QString &origin);
    static void give(const QString &origin, std::unique_ptr<QTcpSocket> socket);
    // Closes every idle connection of this thread.
    static void clear();
    static int idleCount(const QString &origin);
};

} // namespace backup
