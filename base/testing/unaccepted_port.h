#pragma once

#include <QString>

namespace base::test {

// A loopback port where a connect never completes: its listener has room for
// one waiting connection and a first one of ours fills it, so the kernel
// drops the SYNs of the next until that connect is given up. Nothing is
// accepted, so it stands still however slow the machine is.
class UnacceptedPort
{
public:
    UnacceptedPort();
    ~UnacceptedPort();
    UnacceptedPort(const UnacceptedPort &) = delete;
    UnacceptedPort &operator=(const UnacceptedPort &) = delete;

    // 0 when the port could not be set up.
    quint16 port() const { return _port; }
    QString url(const QString &path) const;

private:
    int _listener = -1;
    int _filler = -1;
    quint16 _port = 0;
};

} // namespace base::test
