#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/skill/mcp/mcp_transport.h"
#include "agent/src/skill/mcp/mcp_types.h"

#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace agent {

class McpProtocolClient;

// One MCP server of an employee: picks and builds the transport, connects
// with retries, retries calls and reconnects by hand or after the transport
// closes, and flattens call results into text.
class McpClientImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpClientImpl)

public:
    // Waits the given milliseconds; tests pass one that records and returns.
    using Sleeper = std::function<QCoro::Task<void>(qint64 delayMs)>;

    explicit McpClientImpl(McpServerConfig config, QObject *parent = nullptr, Sleeper sleep = {});
    ~McpClientImpl() override;

    QCoro::Task<void> connect();
    QCoro::Task<QList<McpToolDefinition>> listTools();
    QCoro::Task<McpToolCallResult> callTool(QString toolName, base::Json arguments);
    QCoro::Task<void> reconnect();
    QCoro::Task<void> disconnect();

    bool isConnected() const { return _connected; }
    bool isReconnecting() const { return _reconnecting; }
    McpTransport *transport() const { return _transport; }

    // Exposed for tests: result flattening and the Windows "where" choice.
    static McpToolCallResult flattenCallResult(const base::Json &result);
    static std::optional<QString> pickWhereResult(const QString &output);
    static QString resolveCommand(const QString &command);

signals:
    void reconnectEvent(const agent::McpReconnectEvent &event);

private:
    static void _validateTransportConfig(const McpServerConfig &config);
    McpTransport *_createTransport();
    static std::optional<QMap<QString, QString>> _buildHttpTransportOptions(const McpServerConfig &config);
    McpRetryConfig _retry() const;

    QCoro::Task<void> _connectWithRetry();
    QCoro::Task<void> _connectOnce();
    QCoro::Task<void> _disconnectInternal();
    QCoro::Task<void> _ensureConnected();
    template<typename T>
    QCoro::Task<T> _withCallRetry(QString operationName, std::function<QCoro::Task<T>()> operation);
    QCoro::Task<QList<McpToolDefinition>> _doListTools();
    QCoro::Task<McpToolCallResult> _doCallTool(QString toolName, base::Json arguments);
    void _scheduleReconnect();
    QCoro::Task<void> _doReconnectLoop();
    void _publish(const QString &state);

    McpServerConfig _config;
    Sleeper _sleep;
    McpProtocolClient *_client = nullptr;
    QPointer<McpTransport> _transport;
    bool _connected = false;
    bool _disposed = false;
    base::AsyncMutex _lock;
    // Keeps call-time recovery to one session when several calls find the
    // client disconnected at once.
    base::AsyncMutex _recoverLock;
    bool _reconnecting = false;
};

} // namespace agent
