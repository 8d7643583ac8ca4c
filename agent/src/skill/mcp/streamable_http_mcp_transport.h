#pragma once

#include "agent/src/skill/mcp/mcp_transport.h"

#include <QMap>
#include <QUrl>

class QNetworkAccessManager;

namespace agent {

// MCP over streamable HTTP: every message is a POST; the server answers with
// JSON, an SSE stream of messages, or 202 for notifications. The session id
// from the handshake and the agreed protocol version go with every request.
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

    const QString &sessionId() const { return _sessionId; }

private:
    QUrl _url;
    QMap<QString, QString> _headers;
    QNetworkAccessManager *_network;
    QString _sessionId;
    QString _protocolVersion;
    bool _closed = false;
};

} // namespace agent
