#pragma once

#include "agent/src/skill/mcp/mcp_transport.h"

#include <QMap>
#include <QUrl>

class QNetworkAccessManager;

namespace agent {

// MCP over streamable HTTP: every message is a POST; the server answers with
// JSON, an SSE stream of messages, or 202 for notifications. The session id
// from the handshake and the agreed protocol version go with every request.
// Each POST is timed as a whole and ends when the answer to its request is in,
// though the server keeps the stream open.
class StreamableHttpMcpTransport final : public McpTransport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamableHttpMcpTransport)

public:
    StreamableHttpMcpTransport(QUrl url, QMap<QString, QString> headers, QObject *parent = nullptr);
    ~StreamableHttpMcpTransport() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> send(base::Json message) override;
    QCoro::Task<void> close() override;
    void setProtocolVersion(const QString &version) override { _protocolVersion = version; }
    void setRequestTimeout(std::chrono::milliseconds timeout) override { _requestTimeout = timeout; }

    const QString &sessionId() const { return _sessionId; }

private:
    // Ends every POST in flight: its waiter resumes with the connection closed.
    void _cutCalls();

    QUrl _url;
    QMap<QString, QString> _headers;
    QNetworkAccessManager *_network;
    QString _sessionId;
    QString _protocolVersion;
    std::chrono::milliseconds _requestTimeout{60000};
    bool _closed = false;
};

} // namespace agent
