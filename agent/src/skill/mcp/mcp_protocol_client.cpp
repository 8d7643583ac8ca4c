#include "agent/src/skill/mcp/mcp_protocol_client.h"

#include "agent/src/jsonrpc/json_rpc_endpoint.h"

namespace agent {

const QStringList &McpProtocolClient::supportedProtocolVersions()
{
    static const QStringList versions{QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
                                      QStringLiteral("2024-11-05")};
    return versions;
}

McpProtocolClient::McpProtocolClient(QString name, QString version, QObject *parent)
    : QObject(parent), _name(std::move(name)), _version(std::move(version))
{
}

McpProtocolClient::~McpProtocolClient() = default;

QCoro::Task<void> McpProtocolClient::connect(McpTransport *transport)
{
    _transport = transport;
    QPointer<McpTransport> guard(transport);
    _endpoint = std::make_unique<jsonrpc::JsonRpcEndpoint>([guard](const base::Json &message) -> QCoro::Task<void> {
        if (!guard)
            throw std::runtime_error("MCP 连接已关闭");
        co_await guard->send(message);
    });
    _endpoint->setRequestHandler(QStringLiteral("ping"),
                                 [](const base::Json &) -> QCoro::Task<base::Json> { co_return base::Json::object(); });
    auto *endpoint = _endpoint.get();
    QObject::connect(transport, &McpTransport::messageReceived, this,
                     [endpoint](const base::Json &message) { endpoint->handleIncoming(message); });
    QObject::connect(transport, &McpTransport::closed, this, [endpoint, guard] {
        const QString reason = guard ? guard->closeReason() : QString();
        endpoint->failPending(reason.isEmpty() ? QStringLiteral("MCP 连接已关闭") : reason);
    });

    transport->setRequestTimeout(_timeout);
    co_await transport->start();
    const base::Json params = {
        {"protocolVersion", base::toStd(supportedProtocolVersions().first())},
        {"capabilities", base::Json::object()},
        {"clientInfo", {{"name", base::toStd(_name)}, {"version", base::toStd(_version)}}},
    };
    const base::Json result = co_await _request(QStringLiteral("initialize"), params);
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
    _timeout = timeout;
    if (_transport)
        _transport->setRequestTimeout(timeout);
}

QCoro::Task<base::Json> McpProtocolClient::listTools()
{
    co_return co_await _request(QStringLiteral("tools/list"), base::Json::object());
}

QCoro::Task<base::Json> McpProtocolClient::callTool(QString name, base::Json arguments)
{
    base::Json params = {{"name", base::toStd(name)},
                         {"arguments", arguments.is_null() ? base::Json::object() : std::move(arguments)}};
    co_return co_await _request(QStringLiteral("tools/call"), std::move(params));
}

QCoro::Task<void> McpProtocolClient::close()
{
    if (_endpoint)
        _endpoint->failPending(QStringLiteral("MCP 连接已关闭"));
    if (_transport)
        co_await _transport->close();
}

QCoro::Task<base::Json> McpProtocolClient::_request(QString method, base::Json params)
{
    if (!_endpoint || !_transport)
        throw std::runtime_error("MCP 客户端未连接");
    co_return co_await _endpoint->request(std::move(method), std::move(params), _timeout);
}

} // namespace agent
