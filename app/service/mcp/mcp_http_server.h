#pragma once

#include "app/service/ai/mcp_config.h"

#include <QtHttpServer/QAbstractHttpServer>
#include <QtHttpServer/QHttpServerResponder>

#include <QPointer>

#include <list>
#include <memory>

class QTcpSocket;

namespace tavrio {

class McpServer;

// The listening side of the in-app MCP server: the request filter (key,
// path) in front of a stateless streamable-HTTP transport at "/mcp" that
// answers every request on a server-sent-event stream.
class McpHttpServer final : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpHttpServer)

public:
    static constexpr auto kPath = "/mcp";
    static constexpr auto kForbiddenBody = "Forbidden: blocked by DNS rebinding protection";

    // A request whose body passes `maxBodyBytes` is refused unread (413).
    McpHttpServer(MCPConfig config, McpServer *server, qint64 maxBodyBytes, QObject *parent = nullptr);
    ~McpHttpServer() override;

    // Binds config.host and config.port; throws with the system's text.
    void start();
    bool isListening() const;
    quint16 port() const { return _port; }
    void close();

    // Exposed for tests: the pieces of the request filter.
    static bool isLoopbackHost(const QString &host);
    static bool authorizationMatches(const QByteArray &header, const QString &key);
    static bool passesRebindingGuard(const QByteArray &host, const QByteArray &origin);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Held
    {
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
    };
    void _post(const QHttpServerRequest &request, QTcpSocket *socket);
    void _answerLater(std::unique_ptr<Held> held, base::Json message);

    MCPConfig _config;
    QPointer<McpServer> _server;
    const qint64 _maxBodyBytes;
    quint16 _port = 0;
    std::list<std::shared_ptr<Held>> _held;
};

} // namespace tavrio
