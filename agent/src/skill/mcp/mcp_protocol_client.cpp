#include "agent/src/skill/mcp/mcp_protocol_client.h"

#include "agent/src/jsonrpc/json_rpc_endpoint.h"
#include "agent/src/skill/mcp/mcp_types.h"

#include "base/error.h"

namespace agent {

struct McpProtocolClient::Session
{
    bool closed = false;
    QString closeReason;
    QPointer<McpTransport> transport;

    QString endText() const { return closeReason.isEmpty() ? QStringLiteral("MCP 连接已关闭") : closeReason; }
};

namespace {

QString seconds(std::chrono::milliseconds timeout)
{
    return QString::number(double(timeout.count()) / 1000.0);
}

} // namespace

const QStringList &McpProtocolClient::supportedProtocolVersions()
{
    static const QStringList versions{QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
                                      QStringLiteral("2024-11-05")};
    return versions;
}

McpProtocolClient::McpProtocolClient(QString name, QString version, QObject *parent)
    : QObject(parent), _name(std::move(name)), _version(std::move(version)), _session(std::make_shared<Session>())
{
}

McpProtocolClient::~McpProtocolClient()
{
    // Requests still waiting end while everything they read is alive.
    _session->closed = true;
    if (_endpoint)
        _endpoint->failPending(_session->endText());
}

QString McpProtocolClient::noAnswerText(const QString &method, std::chrono::milliseconds timeout,
                                        const QString &unreadableOutput)
{
    // Before the handshake the server has seen nothing of the chat, so what it wrote may be shown.
    if (!unreadableOutput.isEmpty() && method == QLatin1String("initialize"))
        return QStringLiteral("MCP 服务的输出不是 MCP 消息: ") + unreadableOutput;
    const QString garbled = unreadableOutput.isEmpty() ? QString() : QStringLiteral("，其输出不是 MCP 消息");
    if (method == QLatin1String("tools/call"))
        return QStringLiteral("MCP 服务在 %1 秒内没有返回调用结果").arg(seconds(timeout)) + garbled;
    if (method == QLatin1String("tools/list"))
        return QStringLiteral("MCP 服务在 %1 秒内没有返回工具列表").arg(seconds(timeout)) + garbled;
    return QStringLiteral("MCP 服务在 %1 秒内没有应答").arg(seconds(timeout)) + garbled;
}

QCoro::Task<void> McpProtocolClient::connect(McpTransport *transport)
{
    _transport = transport;
    _session = std::make_shared<Session>();
    _session->transport = transport;
    QPointer<McpTransport> guard(transport);
    _endpoint = std::make_unique<jsonrpc::JsonRpcEndpoint>([guard](const base::Json &message) -> QCoro::Task<void> {
        if (!guard)
            throw McpNotSentError(QStringLiteral("MCP 连接已关闭"));
        try {
            co_await guard->send(message);
        } catch (const McpNotSentError &) {
            throw;
        } catch (const std::exception &e) {
            // Written, or partly: the server may have it.
            throw McpUnsettledError(base::errorMessage(e));
        }
    });
    _endpoint->setRequestHandler(QStringLiteral("ping"),
                                 [](const base::Json &) -> QCoro::Task<base::Json> { co_return base::Json::object(); });
    auto *endpoint = _endpoint.get();
    QObject::connect(transport, &McpTransport::messageReceived, this,
                     [endpoint](const base::Json &message) { endpoint->handleIncoming(message); });
    QObject::connect(transport, &McpTransport::closed, this, [endpoint, guard, session = _session] {
        session->closed = true;
        if (guard)
            session->closeReason = guard->closeReason();
        endpoint->failPending(session->endText());
    });

    // The transport's own bound on a request stays behind ours, so ours is what is told.
    transport->setRequestTimeout(_timeouts.request + std::chrono::seconds(2));
    co_await transport->start();
    const base::Json params = {
        {"protocolVersion", base::toStd(supportedProtocolVersions().first())},
        {"capabilities", base::Json::object()},
        {"clientInfo", {{"name", base::toStd(_name)}, {"version", base::toStd(_version)}}},
    };
    const base::Json result = co_await _request(QStringLiteral("initialize"), params, _timeouts.handshake);
    const QString version = base::stringMember(result, "protocolVersion").value_or(QString());
    if (!supportedProtocolVersions().contains(version))
        throw std::runtime_error(QStringLiteral("MCP 服务器协议版本不受支持: %1").arg(version).toStdString());
    _protocolVersion = version;
    _serverInfo = result.value("serverInfo", base::Json::object());
    _serverCapabilities = result.value("capabilities", base::Json::object());
    if (_transport)
        _transport->setProtocolVersion(version);
    co_await _endpoint->notify(QStringLiteral("notifications/initialized"));
}

void McpProtocolClient::setRequestTimeout(std::chrono::milliseconds timeout)
{
    _timeouts.request = timeout;
    if (_transport)
        _transport->setRequestTimeout(timeout + std::chrono::seconds(2));
}

void McpProtocolClient::setTimeouts(const McpTimeouts &timeouts)
{
    _timeouts = timeouts;
    setRequestTimeout(timeouts.request);
}

QCoro::Task<base::Json> McpProtocolClient::listTools()
{
    co_return co_await _request(QStringLiteral("tools/list"), base::Json::object(), _timeouts.request);
}

QCoro::Task<base::Json> McpProtocolClient::callTool(QString name, base::Json arguments)
{
    base::Json params = {{"name", base::toStd(name)},
                         {"arguments", arguments.is_null() ? base::Json::object() : std::move(arguments)}};
    co_return co_await _request(QStringLiteral("tools/call"), std::move(params), _timeouts.request);
}

QCoro::Task<void> McpProtocolClient::close()
{
    _session->closed = true;
    if (_endpoint)
        _endpoint->failPending(_session->endText());
    if (_transport)
        co_await _transport->close();
}

QCoro::Task<base::Json> McpProtocolClient::_request(QString method, base::Json params,
                                                    std::chrono::milliseconds timeout)
{
    if (!_endpoint || !_transport || _session->closed)
        throw McpNotSentError(QStringLiteral("MCP 客户端未连接"));
    // Read after the wait instead of the client, which may be gone by then.
    const std::shared_ptr<Session> session = _session;
    try {
        co_return co_await _endpoint->request(method, std::move(params), timeout);
    } catch (const jsonrpc::JsonRpcError &) {
        throw; // the server answered
    } catch (const McpNotSentError &) {
        throw;
    } catch (const McpUnsettledError &) {
        throw;
    } catch (const std::exception &) {
    }
    // What is left ended the wait: the session's end, or the time-out.
    if (session->closed)
        throw McpUnsettledError(session->endText());
    throw McpNoAnswerError(
        noAnswerText(method, timeout, session->transport ? session->transport->unreadableOutput() : QString()));
}

} // namespace agent
