#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <optional>
#include <vector>

class QTcpSocket;

namespace agent::test {

// A loopback TCP relay in front of a server port, so a test can take the
// network away from the links that go through it: cut at once (both sides
// see the connection reset, as when a cable is pulled or the other machine
// dies) or once so many bytes went towards the server, and give it back.
class TcpLinkProxy final : public QObject
{
public:
    explicit TcpLinkProxy(quint16 targetPort);
    ~TcpLinkProxy() override;

    quint16 port() const { return _server.serverPort(); }
    // Resets every relayed link; new ones are refused until `restore`.
    void cut();
    // Carries nothing more either way and closes nothing, as a pulled cable
    // or a frozen machine: both ends still take their links for open. What
    // was sent meanwhile goes on at `restore`.
    void stall();
    void restore();
    // Holds what the server sends and lets this many bytes of it through
    // each time the client sends something, as a slow network under a large
    // transfer: a reply the server gives waits behind what it sent before.
    void paceDownstream(qint64 bytesPerClientWrite) { _pace = bytesPerClientWrite; }
    // Refuses a new link while this many are open: a link that comes back
    // goes through, a second one beside it (an HTTP read) does not.
    void limitOpenLinks(int links) { _openLimit = links; }
    bool isCut() const { return _cut; }
    // Cuts as soon as the links have carried this many more bytes to the server.
    void cutAfterUpstreamBytes(qint64 bytes);
    qint64 upstreamBytes() const { return _upstream; }
    int openLinks() const;

private:
    struct Link
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        // Downstream bytes held back by the pace.
        QByteArray held;
    };
    Link *_linkOf(const QTcpSocket *client);
    void _accept();
    void _relay(QTcpSocket *from, QTcpSocket *to, bool upstream);

    QTcpServer _server;
    quint16 _target;
    bool _cut = false;
    bool _stalled = false;
    qint64 _upstream = 0;
    std::optional<qint64> _cutAt;
    std::optional<int> _openLimit;
    std::optional<qint64> _pace;
    std::vector<Link> _links;
};

} // namespace agent::test
