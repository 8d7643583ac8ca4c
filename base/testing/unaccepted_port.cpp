/*
 * Fills the queue of a loopback listener that never accepts with a connection of its own, and
 * holds both sockets open until destruction.
 */
#include "base/testing/unaccepted_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace base::test {

UnacceptedPort::UnacceptedPort()
{
    // The port stays 0 here, so bind picks a free one; getsockname then writes it back for the
    // connect below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto *raw = reinterpret_cast<sockaddr *>(&address);
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0 || ::bind(_listener, raw, length) != 0 || ::listen(_listener, 0) != 0
        || ::getsockname(_listener, raw, &length) != 0)
        return;
    _filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set last, so a failure at any step leaves 0.
    if (_filler >= 0 && ::connect(_filler, raw, length) == 0)
        _port = ntohs(address.sin_port);
}

UnacceptedPort::~UnacceptedPort()
{
    if (_filler >= 0)
        ::close(_filler);
    if (_listener >= 0)
        ::close(_listener);
}

QString UnacceptedPort::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(path);
}

} // namespace base::test
