#include "agent/src/skill/mcp/mcp_client_impl.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "agent/src/skill/mcp/stdio_mcp_transport.h"
#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <limits>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("McpClientImpl"));
    return instance;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// A thrown value that is no exception becomes one carrying its text.
std::exception_ptr asException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &) {
        return error;
    } catch (...) {
        return std::make_exception_ptr(std::runtime_error(describe(error).toStdString()));
    }
}

qint64 backoff(const McpRetryConfig &retry, qint64 exponent)
{
    if (!retry.exponentialBackoff || exponent <= 0)
        return retry.retryDelay;
    // Saturates instead of overflowing on absurd retry counts.
    qint64 delay = retry.retryDelay;
    for (qint64 i = 0; i < exponent; ++i) {
        if (delay > std::numeric_limits<qint64>::max() / 2)
            return std::numeric_limits<qint64>::max();
        delay *= 2;
    }
    return delay;
}

bool isNoAnswer(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const McpNoAnswerError &) {
        return true;
    } catch (...) {
        return false;
    }
}

bool neverSent(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const McpNotSentError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> realSleep(qint64 delayMs)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(std::max<qint64>(delayMs, 0)));
}

} // namespace

McpClientImpl::McpClientImpl(McpServerConfig config, QObject *parent, Sleeper sleep)
    : QObject(parent), _config(std::move(config)), _sleep(sleep ? std::move(sleep) : Sleeper(&realSleep))
{
    qRegisterMetaType<McpReconnectEvent>();
}

McpClientImpl::~McpClientImpl()
{
    _disposed = true;
    delete _client;
    delete _transport.data();
}

McpRetryConfig McpClientImpl::_retry() const
{
    return _config.retryConfig.value_or(McpRetryConfig{});
}

void McpClientImpl::_publish(const QString &state)
{
    emit reconnectEvent(McpReconnectEvent{state});
}

void McpClientImpl::_validateTransportConfig(const McpServerConfig &config)
{
    const QString &type = config.transportType;
    if (type == QLatin1String("stdio")) {
        if (!config.command || config.command->isEmpty())
            throw base::InvalidArgumentError(QStringLiteral("stdio 传输类型需要配置 command"));
    } else if (type == QLatin1String("sse")) {
        if (!config.url || config.url->isEmpty())
            throw base::InvalidArgumentError(QStringLiteral("SSE 传输类型需要配置 url"));
    } else if (type == QLatin1String("http")) {
        if (!config.url || config.url->isEmpty())
            throw base::InvalidArgumentError(QStringLiteral("HTTP 传输类型需要配置 url"));
    } else {
        throw base::InvalidArgumentError(QStringLiteral("不支持的传输类型: ") + type
                                         + QStringLiteral("，支持的类型: stdio, sse, http"));
    }
}

std::optional<QMap<QString, QString>> McpClientImpl::_buildHttpTransportOptions(const McpServerConfig &config)
{
    if (config.headers && !config.headers->isEmpty())
        return config.headers;
    return std::nullopt;
}

McpTransport *McpClientImpl::_createTransport()
{
    _validateTransportConfig(_config);
    if (_config.transportType == QLatin1String("stdio"))
        return new StdioMcpTransport(resolveCommand(*_config.command), _config.args.value_or(QStringList()),
                                     _config.env, this);
    // "sse" configurations use the streamable HTTP transport as well.
    const QUrl url(*_config.url, QUrl::StrictMode);
    if (!url.isValid())
        throw base::InvalidArgumentError(QStringLiteral("无效的 MCP 服务地址: ") + *_config.url);
    return new StreamableHttpMcpTransport(url, _buildHttpTransportOptions(_config).value_or(QMap<QString, QString>()),
                                          this);
}

std::optional<QString> McpClientImpl::pickWhereResult(const QString &output)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    QStringList lines;
    for (const QString &raw : output.trimmed().split(lineBreak)) {
        const QString line = raw.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    for (const QString &line : lines)
        if (line.toLower().endsWith(QLatin1String(".exe")))
            return line;
    for (const QString &line : lines) {
        const QString lower = line.toLower();
        if (lower.endsWith(QLatin1String(".bat")) || lower.endsWith(QLatin1String(".cmd")))
            return line;
    }
    return std::nullopt;
}

QString McpClientImpl::resolveCommand(const QString &command)
{
#ifdef Q_OS_WIN
    if (command.contains(QLatin1Char('\\')) || command.contains(QLatin1Char('/')))
        return command;
    QProcess where;
    where.start(QStringLiteral("where"), {command});
    if (!where.waitForFinished(10000)) {
        logger().debug(QStringLiteral("Windows where 命令查找失败: ") + where.errorString());
    } else if (where.exitCode() == 0) {
        if (const auto path = pickWhereResult(QString::fromLocal8Bit(where.readAllStandardOutput()))) {
            logger().debug(QStringLiteral("Windows command 解析: \"%1\" -> \"%2\"").arg(command, *path));
            return *path;
        }
    }
    logger().debug(QStringLiteral("Windows command 解析失败，使用原始 command: \"%1\"").arg(command));
    return command;
#else
    // Elsewhere the process launcher searches PATH itself.
    return command;
#endif
}

QCoro::Task<void> McpClientImpl::connect()
{
    co_await _connectWithRetry();
}

QCoro::Task<void> McpClientImpl::_connectWithRetry()
{
    _validateTransportConfig(_config);
    const McpRetryConfig retry = _retry();
    QPointer<McpClientImpl> self(this);
    std::exception_ptr lastError;
    for (qint64 i = 0; i <= retry.maxRetries; ++i) {
        if (i > 0) {
            const qint64 delay = backoff(retry, i - 1);
            logger().info(QStringLiteral("连接重试 %1/%2，等待 %3ms...").arg(i).arg(retry.maxRetries).arg(delay));
            co_await _sleep(delay);
            if (!self)
                throw StateError(QStringLiteral("MCP 客户端已释放"));
        }
        std::exception_ptr failure;
        try {
            co_await _connectOnce();
            co_return;
        } catch (...) {
            failure = asException(std::current_exception());
        }
        if (!self)
            throw StateError(QStringLiteral("MCP 客户端已释放"));
        lastError = failure;
        logger().warn(QStringLiteral("连接失败 (尝试 %1/%2): ").arg(i).arg(retry.maxRetries) + describe(failure));
        // It ran and did not answer: starting it again would only wait as long once more.
        if (isNoAnswer(failure))
            break;
    }
    if (lastError)
        std::rethrow_exception(lastError);
    throw std::runtime_error("MCP 连接失败");
}

QCoro::Task<void> McpClientImpl::_connectOnce()
{
    // A released client never opens a new session, not even from a call that
    // was still running when it was released.
    if (_disposed)
        throw StateError(QStringLiteral("MCP 客户端已释放"));
    co_await _disconnectInternal();
    McpTransport *transport = _createTransport();
    auto *client = new McpProtocolClient(QStringLiteral("dodaverod"), QStringLiteral("1.0.0"), this);
    client->setTimeouts(_timeouts);
    _transport = transport;
    _client = client;
    QObject::connect(transport, &McpTransport::closed, this, [this, transport] {
        if (transport != _transport)
            return;
        if (_connected && !_disposed) {
            _connected = false;
            logger().warn(QStringLiteral("传输层断开，触发自动重连"));
            _scheduleReconnect();
        }
    });
    QObject::connect(transport, &McpTransport::errorOccurred, this,
                     [](const QString &error) { logger().warn(QStringLiteral("transport error: ") + error); });
    QPointer<McpProtocolClient> guard(client);
    QPointer<McpClientImpl> self(this);
    std::exception_ptr failure;
    try {
        co_await client->connect(transport);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure) {
        // A failed attempt leaves no server running behind it, unless a
        // session opened meanwhile has taken its place.
        if (guard && _client == client)
            co_await _disconnectInternal();
        std::rethrow_exception(failure);
    }
    if (_disposed) {
        co_await _disconnectInternal();
        throw StateError(QStringLiteral("MCP 客户端已释放"));
    }
    if (guard && _client == client)
        _connected = true;
}

QCoro::Task<void> McpClientImpl::_disconnectInternal()
{
    McpProtocolClient *client = std::exchange(_client, nullptr);
    McpTransport *transport = _transport.data();
    _transport = nullptr;
    _connected = false;
    if (client) {
        QPointer<McpClientImpl> self(this);
        try {
            co_await client->close();
        } catch (const std::exception &e) {
            logger().debug(QStringLiteral("关闭客户端连接失败: ") + base::errorMessage(e));
        }
        client->deleteLater();
    }
    if (transport)
        transport->deleteLater();
}

QCoro::Task<void> McpClientImpl::_ensureConnected()
{
    if (_connected)
        co_return;
    QPointer<McpClientImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _recoverLock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        throw StateError(QStringLiteral("MCP 客户端已释放"));
    if (_connected)
        co_return;
    logger().info(QStringLiteral("调用时检测到连接断开，尝试恢复..."));
    std::exception_ptr failure;
    try {
        co_await _connectWithRetry();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logger().warn(QStringLiteral("连接恢复失败: ") + describe(failure));
        std::rethrow_exception(failure);
    }
    logger().info(QStringLiteral("连接恢复成功"));
}

template <typename T>
QCoro::Task<T> McpClientImpl::_withCallRetry(QString operationName, std::function<QCoro::Task<T>()> operation)
{
    const McpRetryConfig retry = _retry();
    QPointer<McpClientImpl> self(this);
    std::exception_ptr lastError;
    for (qint64 i = 0; i <= retry.maxRetries; ++i) {
        if (!_connected)
            co_await _ensureConnected();
        std::exception_ptr failure;
        try {
            co_return co_await operation();
        } catch (...) {
            failure = asException(std::current_exception());
        }
        if (!self)
            std::rethrow_exception(failure);
        if (!neverSent(failure)) {
            // It reached the server, which may have acted on it: told, never sent again.
            logger().warn(operationName + QStringLiteral(" 调用失败，不再重试: ") + describe(failure));
            std::rethrow_exception(failure);
        }
        lastError = failure;
        if (i < retry.maxRetries) {
            const qint64 delay = backoff(retry, i);
            logger().warn(operationName
                          + QStringLiteral(" 调用失败 (尝试 %1/%2)，%3 次重试后重连，等待 %4ms...")
                                .arg(i + 1)
                                .arg(retry.maxRetries + 1)
                                .arg(retry.maxRetries - i)
                                .arg(delay));
            co_await _sleep(delay);
            if (!self)
                std::rethrow_exception(lastError);
        } else {
            logger().warn(operationName + QStringLiteral(" 调用失败，所有重试已耗尽，尝试重连..."));
        }
    }
    _connected = false;
    std::exception_ptr finalError;
    try {
        co_await reconnect();
        logger().info(QStringLiteral("重连成功，重新调用 ") + operationName);
        co_return co_await operation();
    } catch (...) {
        finalError = asException(std::current_exception());
    }
    logger().error(QStringLiteral("重连后调用 ") + operationName + QStringLiteral(" 仍失败"), describe(finalError));
    std::rethrow_exception(lastError ? lastError : finalError);
}

QCoro::Task<QList<McpToolDefinition>> McpClientImpl::listTools()
{
    co_return co_await _withCallRetry<QList<McpToolDefinition>>(QStringLiteral("listTools"),
                                                                [this] { return _doListTools(); });
}

QCoro::Task<McpToolCallResult> McpClientImpl::callTool(QString toolName, base::Json arguments)
{
    co_return co_await _withCallRetry<McpToolCallResult>(QStringLiteral("callTool(") + toolName + QLatin1Char(')'),
                                                         [this, toolName, arguments] {
        return _doCallTool(toolName, arguments);
    });
}

QCoro::Task<QList<McpToolDefinition>> McpClientImpl::_doListTools()
{
    if (!_client || !_connected)
        throw McpNotSentError(QStringLiteral("MCP 客户端未连接"));
    const base::Json result = co_await _client->listTools();
    QList<McpToolDefinition> tools;
    const auto list = result.find("tools");
    if (list == result.end() || !list->is_array())
        co_return tools;
    for (const auto &tool : *list) {
        if (!tool.is_object())
            continue;
        McpToolDefinition definition;
        definition.name = base::stringMember(tool, "name").value_or(QString());
        definition.description = base::stringMember(tool, "description").value_or(QString());
        const auto schema = tool.find("inputSchema");
        if (schema != tool.end() && schema->is_object())
            definition.inputSchema = *schema;
        tools << definition;
    }
    co_return tools;
}

QCoro::Task<McpToolCallResult> McpClientImpl::_doCallTool(QString toolName, base::Json arguments)
{
    if (!_client || !_connected)
        throw McpNotSentError(QStringLiteral("MCP 客户端未连接"));
    base::Json result;
    try {
        result = co_await _client->callTool(std::move(toolName), std::move(arguments));
    } catch (const McpUnsettledError &e) {
        throw McpUnsettledError(e.message() + QStringLiteral("；该调用可能已执行，未再次调用"));
    }
    co_return flattenCallResult(result);
}

McpToolCallResult McpClientImpl::flattenCallResult(const base::Json &result)
{
    QString text;
    if (const auto content = result.find("content"); content != result.end() && content->is_array()) {
        for (const auto &item : *content) {
            const QString type = base::stringMember(item, "type").value_or(QString());
            if (type == QLatin1String("text")) {
                text += base::stringMember(item, "text").value_or(QString()) + QLatin1Char('\n');
            } else if (type == QLatin1String("image")) {
                text += QStringLiteral("[Image: ") + base::stringMember(item, "mimeType").value_or(QString())
                        + QStringLiteral("]\n");
            } else if (type == QLatin1String("resource")) {
                const auto resource = item.value("resource", base::Json::object());
                text += QStringLiteral("[Resource: ") + base::stringMember(resource, "uri").value_or(QString())
                        + QStringLiteral("]\n");
            }
        }
    }
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    const auto isError = result.find("isError");
    return {text, isError != result.end() && isError->is_boolean() && isError->get<bool>()};
}

QCoro::Task<void> McpClientImpl::reconnect()
{
    if (_disposed)
        throw StateError(QStringLiteral("MCP 客户端已释放"));
    logger().info(QStringLiteral("手动触发重连..."));
    QPointer<McpClientImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        throw StateError(QStringLiteral("MCP 客户端已释放"));
    _reconnecting = true;
    _publish(QStringLiteral("reconnecting"));
    std::exception_ptr failure;
    try {
        co_await _connectWithRetry();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        std::rethrow_exception(failure ? failure
                                       : std::make_exception_ptr(StateError(QStringLiteral("MCP 客户端已释放"))));
    _reconnecting = false;
    if (failure) {
        _publish(QStringLiteral("reconnect_failed"));
        logger().error(QStringLiteral("手动重连失败"), describe(failure));
        std::rethrow_exception(failure);
    }
    _publish(QStringLiteral("reconnected"));
    logger().info(QStringLiteral("手动重连成功"));
}

void McpClientImpl::_scheduleReconnect()
{
    if (_disposed || _reconnecting)
        return;
    _doReconnectLoop();
}

QCoro::Task<void> McpClientImpl::_doReconnectLoop()
{
    QPointer<McpClientImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (!self || self->_disposed || self->_connected || self->_reconnecting)
        co_return;
    _reconnecting = true;
    _publish(QStringLiteral("reconnecting"));
    const McpRetryConfig retry = _retry();
    for (qint64 i = 1; i <= retry.maxRetries; ++i) {
        if (_disposed || _connected)
            break;
        const qint64 delay = backoff(retry, i - 1);
        logger().info(QStringLiteral("自动重连 %1/%2，等待 %3ms...").arg(i).arg(retry.maxRetries).arg(delay));
        co_await _sleep(delay);
        if (!self)
            co_return;
        if (_disposed || _connected)
            break;
        std::exception_ptr failure;
        try {
            co_await _connectOnce();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure) {
            _reconnecting = false;
            _publish(QStringLiteral("reconnected"));
            logger().info(QStringLiteral("自动重连成功"));
            co_return;
        }
        logger().warn(QStringLiteral("自动重连失败 (尝试 %1/%2): ").arg(i).arg(retry.maxRetries) + describe(failure));
    }
    _reconnecting = false;
    if (!_connected) {
        _publish(QStringLiteral("reconnect_failed"));
        logger().error(QStringLiteral("自动重连失败，所有重试已耗尽"));
    }
}

QCoro::Task<void> McpClientImpl::disconnect()
{
    _disposed = true;
    co_await _disconnectInternal();
}

} // namespace agent
