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

// How long a server may take: the handshake (the connection test names the
// same bound) and any later request.
struct McpTimeouts
{
    std::chrono::milliseconds handshake{15000};
    std::chrono::milliseconds request{60000};
};

// The MCP session on top of a transport: the initialize handshake with
// protocol-version negotiation, tools/list, tools/call and close. A request
// that fails says which way: McpNotSentError when it never reached the
// server, McpNoAnswerError when the server said nothing in time, another
// McpUnsettledError when the session ended under it, and JsonRpcError when
// the server answered with an error.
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
    // The request bound; the handshake keeps its own.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void setTimeouts(const McpTimeouts &timeouts);

    // What a request the server left unanswered for `timeout` reads as; what
    // it wrote instead, when that was no MCP message, is named.
    static QString noAnswerText(const QString &method, std::chrono::milliseconds timeout,
                                const QString &unreadableOutput);

    // What the session knows of its end, kept apart from the client so a
    // request can read it after the client has gone.
    struct Session;

private:
    QCoro::Task<base::Json> _request(QString method, base::Json params, std::chrono::milliseconds timeout);

    QString _name;
    QString _version;
    QPointer<McpTransport> _transport;
    std::unique_ptr<jsonrpc::JsonRpcEndpoint> _endpoint;
    std::shared_ptr<Session> _session;
    QString _protocolVersion;
    base::Json _serverInfo;
    base::Json _serverCapabilities;
    McpTimeouts _timeouts;
};

} // namespace agent
