#pragma once

#include <QPointer>
#include <QTcpServer>

namespace tavrio {

// The listener of the in-app MCP server: every connection it accepts carries
// a body gate (McpBodyGate) set before the HTTP parser reads from it.
class McpTcpServer final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpTcpServer)

public:
    McpTcpServer(QObject *parser, qint64 maxBodyBytes, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QPointer<QObject> _parser;
    const qint64 _maxBodyBytes;
};

} // namespace tavrio
