#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace base::test {

// A loopback port where a connect never completes: its listener has room for
// one waiting connection and a first one of ours fills it, so the kernel
// drops the SYNs of the next until that connect is given up. Nothing is
// accepted, so it stands still however slow the machine is.
class UnacceptedPort
{
public:
    UnacceptedPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(_listener, 0) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        _filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_filler >= 0 && ::connect(_filler, reinterpret_cast<sockaddr *>(&address), length) == 0)
            _port = ntohs(address.sin_port);
    }
    ~UnacceptedPort()
    {
        if (_filler >= 0)
            ::close(_filler);
        if (_listener >= 0)
            ::close(_listener);
    }
    UnacceptedPort(const UnacceptedPort &) = delete;
    UnacceptedPort &operator=(const UnacceptedPort &) = delete;

    // 0 when the port could not be set up.
    quint16 port() const { return _port; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(path); }

private:
    int _listener = -1;
    int _filler = -1;
    quint16 _port = 0;
};

} // namespace base::test
