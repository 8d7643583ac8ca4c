/*
 * Relays loopback connections to a target port, pairing each accepted socket with an outgoing one.
 * Data ready on either side goes through _relay, which applies the stall, the planned cut and the
 * pace before writing to the other side. These settings and the upstream byte count are shared by
 * all links, not kept per link.
 */
#include "agent/tests/lan/tcp_link_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

namespace agent::test {

TcpLinkProxy::TcpLinkProxy(quint16 targetPort) : _target(targetPort)
{
    QObject::connect(&_server, &QTcpServer::newConnection, this, [this] { _accept(); });
    _server.listen(QHostAddress::LocalHost, 0);
}

TcpLinkProxy::~TcpLinkProxy()
{
    cut();
}

void TcpLinkProxy::_accept()
{
    while (_server.hasPendingConnections()) {
        QTcpSocket *client = _server.nextPendingConnection();
        if (_cut || (_openLimit && openLinks() >= *_openLimit)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        auto *server = new QTcpSocket(this);
        client->setParent(this);
        _links.push_back({client, server});
        QObject::connect(client, &QTcpSocket::readyRead, this,
                         [this, client, server] { _relay(client, server, true); });
        QObject::connect(server, &QTcpSocket::readyRead, this,
                         [this, client, server] { _relay(server, client, false); });
        // One side closing closes the other once what it sent is through.
        for (auto [a, b] : {std::pair{client, server}, std::pair{server, client}}) {
            QObject::connect(a, &QTcpSocket::disconnected, this, [b = QPointer<QTcpSocket>(b)] {
                if (b)
                    b->disconnectFromHost();
            });
        }
        // Bytes written before the connect completes wait in the socket's buffer.
        server->connectToHost(QHostAddress::LocalHost, _target);
    }
}

void TcpLinkProxy::_relay(QTcpSocket *from, QTcpSocket *to, bool upstream)
{
    // Returning without reading leaves the bytes in the socket, where restore finds them after a
    // stall.
    if (_cut || _stalled)
        return;
    QByteArray bytes = from->readAll();
    if (upstream && _cutAt) {
        // With 100 bytes already carried and a cut asked for after 50 more, _cutAt is 150 and room
        // is 50. A read of 80 bytes then passes on 50 and cuts. The flush comes first because
        // abort drops what is still buffered.
        const qint64 room = *_cutAt - _upstream;
        if (bytes.size() >= room) {
            to->write(bytes.left(qMax<qint64>(0, room)));
            to->flush();
            _upstream += qMax<qint64>(0, room);
            cut();
            return;
        }
    }
    if (upstream)
        _upstream += bytes.size();
    Link *link = _pace ? _linkOf(upstream ? from : to) : nullptr;
    if (!link) {
        to->write(bytes);
        return;
    }
    // Each upstream read releases one portion. With a pace of 4 and 10 bytes held, three reads let
    // through 4, 4 and 2.
    if (upstream) {
        to->write(bytes);
        if (link->client) {
            link->client->write(link->held.left(*_pace));
            link->held.remove(0, *_pace);
        }
    } else {
        link->held += bytes;
    }
}

TcpLinkProxy::Link *TcpLinkProxy::_linkOf(const QTcpSocket *client)
{
    for (Link &link : _links)
        if (link.client == client)
            return &link;
    return nullptr;
}

void TcpLinkProxy::cut()
{
    _cut = true;
    _cutAt.reset();
    for (Link &link : _links) {
        for (QPointer<QTcpSocket> socket : {link.client, link.server}) {
            if (socket) {
                // cut can run inside a readyRead handler of one of these sockets, so they are
                // deleted later and not on the spot.
                socket->abort();
                socket->deleteLater();
            }
        }
    }
    _links.clear();
}

void TcpLinkProxy::stall()
{
    _stalled = true;
}

void TcpLinkProxy::restore()
{
    _cut = false;
    _openLimit.reset();
    // The stall flag is cleared first, or _relay would return at once. The loop walks a copy
    // because a planned cut reached in _relay clears _links.
    if (std::exchange(_stalled, false))
        for (const Link &link : std::vector<Link>(_links)) {
            if (link.client && link.server) {
                _relay(link.client, link.server, true);
                _relay(link.server, link.client, false);
            }
        }
}

void TcpLinkProxy::cutAfterUpstreamBytes(qint64 bytes)
{
    _cutAt = _upstream + bytes;
}

int TcpLinkProxy::openLinks() const
{
    int n = 0;
    for (const Link &link : _links)
        n += link.client && link.client->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

} // namespace agent::test
