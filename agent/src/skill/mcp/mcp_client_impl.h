#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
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

// One MCP server of an employee: picks and builds the transport, connects
// with retries, reconnects by hand or after the transport closes, and
// flattens call results into text. A call is sent again only when it never
// reached the server: one that may have run (no answer in time, the server
// gone under it, an answer refused) fails with what happened, so a tool with
// side effects acts at most once per call. A server that takes the handshake
// and says nothing in time is not started again by the same connect.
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

    // For the sessions opened from now on.
    void setTimeouts(const McpTimeouts &timeouts) { _timeouts = timeouts; }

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
    template <typename T>
    QCoro::Task<T> _withCallRetry(QString operationName, std::function<QCoro::Task<T>()> operation);
    QCoro::Task<QList<McpToolDefinition>> _doListTools();
    QCoro::Task<McpToolCallResult> _doCallTool(QString toolName, base::Json arguments);
    void _scheduleReconnect();
    QCoro::Task<void> _doReconnectLoop();
    void _publish(const QString &state);

    McpServerConfig _config;
    Sleeper _sleep;
    McpTimeouts _timeouts;
    McpProtocolClient *_client = nullptr;
    QPointer<McpTransport> _transport;
    bool _connected = false;
    bool _disposed = false;
    // Shared with the coroutines that hold them, so one that resumes after the
    // client has gone still releases a live lock.
    std::shared_ptr<base::AsyncMutex> _lock = std::make_shared<base::AsyncMutex>();
    // Keeps call-time recovery to one session when several calls find the
    // client disconnected at once.
    std::shared_ptr<base::AsyncMutex> _recoverLock = std::make_shared<base::AsyncMutex>();
    bool _reconnecting = false;
};

} // namespace agent
