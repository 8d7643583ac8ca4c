#pragma once

#include "app/service/ai/mcp_config.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <memory>

namespace tavrio {

class McpHttpServer;
class McpServer;

// How the in-app server stands; a failed start keeps its Chinese reason, so
// the settings and the frame can say why clients cannot reach this app.
struct McpServerStatus
{
    enum class State { stopped, running, failed };
    State state = State::stopped;
    QString error;
};

// Owns the in-app MCP server: builds it from the MCP settings, registers the
// tool groups, serves it over streamable HTTP at "/mcp" and stops it.
class MCPManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kServerName = "tavrio";
    static constexpr auto kServerVersion = "1.0.0";

    static MCPManager &instance();
    static void resetForTesting();

    // Reads the settings of the current space and restarts with them.
    QCoro::Task<void> startServer();
    // Under the lock: stops what runs, then starts anew. Throws on invalid
    // settings, a key-less non-loopback host, or a start error.
    QCoro::Task<void> restart(MCPConfig config);
    QCoro::Task<void> stopServer();
    // True while a listener serves the server object.
    bool isRunning() const;
    // The bound port (useful with port settings the system picks), 0 when stopped.
    quint16 port() const;
    const McpServerStatus &status() const { return _status; }

    ~MCPManager() override;

Q_SIGNALS:
    void statusChanged(const McpServerStatus &status);

private:
    MCPManager();
    QCoro::Task<void> stopServerInternal();
    void startChecked(const MCPConfig &config);
    void startHttpServer(const MCPConfig &config);
    void setStatus(McpServerStatus::State state, const QString &error = {});

    base::AsyncMutex _lock;
    std::unique_ptr<McpServer> _server;
    std::unique_ptr<McpHttpServer> _httpServer;
    McpServerStatus _status;
};

// Start-up's call: starts the server without waiting; a failure is printed.
void startMcpServerInBackground();

// The tool groups, registered in this order on every new server object.
void registerNoteTools(McpServer &server);
void registerDocumentTools(McpServer &server);
void registerTaskTools(McpServer &server);
void registerScreenshotTools(McpServer &server);

} // namespace tavrio
