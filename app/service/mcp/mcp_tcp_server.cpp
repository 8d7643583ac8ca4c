/*
 * Wraps each accepted descriptor in a socket owned by the server and installs the body gate before
 * queueing it, so whoever takes pending connections gets them gated.
 */
#include "app/service/mcp/mcp_tcp_server.h"

#include "app/service/mcp/mcp_body_gate.h"

#include <QTcpSocket>

namespace tavrio {

McpTcpServer::McpTcpServer(QObject *parser, qint64 maxBodyBytes, QObject *parent)
    : QTcpServer(parent), _parser(parser), _maxBodyBytes(maxBodyBytes)
{
}

void McpTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    McpBodyGate::install(socket, _parser, _maxBodyBytes);
    addPendingConnection(socket);
}

} // namespace tavrio
