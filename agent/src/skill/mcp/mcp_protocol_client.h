#pragma once

#include "agent/src/skill/mcp/mcp_transport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace agent {

namespace jsonrpc {
class JsonRpcEndpoint;
}

// The MCP session on top of a transport: the initialize handshake with
// protocol-version negotiation, tools/list, tools/call and close.
class McpProtocolClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpProtocolClient)

public:
    // Newest first; the first is what we ask for.
    static const QStringList &supportedProtocolVersions();

    McpProtocolClient(QString name, QString version, QObject *parent = nullptr);
    ~McpProtocolClient() override;

    // Starts the transport and completes the handshake. Does not own the transport.
    QCoro::Task<void> connect(McpTransport *transport);
    QCoro::Task<base::Json> listTools();
    QCoro::Task<base::Json> callTool(QString name, base::Json arguments);
    QCoro::Task<void> close();

    const QString &protocolVersion() const { return _protocolVersion; }
    const base::Json &serverInfo() const { return _serverInfo; }
    const base::Json &serverCapabilities() const { return _serverCapabilities; }
    void setRequestTimeout(std::chrono::milliseconds timeout);

private:
    QCoro::Task<base::Json> _request(QString method, base::Json params);

    QString _name;
    QString _version;
    QPointer<McpTransport> _transport;
    std::unique_ptr<jsonrpc::JsonRpcEndpoint> _endpoint;
    QString _protocolVersion;
    base::Json _serverInfo;
    base::Json _serverCapabilities;
    std::chrono::milliseconds _timeout{60000};
};

} // namespace agent
