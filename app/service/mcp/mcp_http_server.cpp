/*
 * Listens for MCP clients and passes the JSON-RPC messages they POST to McpServer::handleMessage.
 * start() opens the listener; handleRequest then filters by key, path, host, method and headers
 * before it parses the body. Messages that expect no answer get a 202 at once, while requests are
 * parked in _held until a coroutine has the result and writes it as a server-sent event. The
 * coroutine holds a parked request only weakly, so clearing _held in close() or the destructor is
 * what cancels late answers.
 */
#include "app/service/mcp/mcp_http_server.h"

#include "app/service/mcp/mcp_body_gate.h"
#include "app/service/mcp/mcp_server.h"
#include "app/service/mcp/mcp_tcp_server.h"

#include "agent/src/jsonrpc/json_rpc_message.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "base/crypto_library.h"

#include <QtHttpServer/QHttpServerRequest>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>

namespace tavrio {

namespace {

// The toolkit's socket texts are English: the reason is said in Chinese, the
// system's own words follow in parentheses for whoever reads the log.
QString listenFailureText(QAbstractSocket::SocketError error, const QString &systemText)
{
    QString reason;
    switch (error) {
    case QAbstractSocket::AddressInUseError: reason = QStringLiteral("端口已被占用"); break;
    case QAbstractSocket::SocketAccessError: reason = QStringLiteral("没有权限监听该端口"); break;
    case QAbstractSocket::SocketAddressNotAvailableError: reason = QStringLiteral("该地址不属于本机"); break;
    case QAbstractSocket::SocketResourceError: reason = QStringLiteral("系统资源不足"); break;
    default: reason = QStringLiteral("监听失败"); break;
    }
    return systemText.isEmpty() ? reason : reason + QStringLiteral("（") + systemText + QStringLiteral("）");
}

using Status = QHttpServerResponder::StatusCode;

// The id is null because these errors are written without tying them to an id from the body.
QByteArray errorBody(int code, const QString &message)
{
    const base::Json body{
        {"jsonrpc", "2.0"}, {"error", {{"code", code}, {"message", base::toStd(message)}}}, {"id", nullptr}};
    return QByteArray::fromStdString(body.dump());
}

void writeJsonError(QHttpServerResponder &responder, Status status, int code, const QString &message)
{
    responder.write(errorBody(code, message), {{"Content-Type", "application/json"}}, status);
}

// Used both for the system's accept queue and for the connections Qt holds ready; raising only one
// would leave the other as the bottleneck.
constexpr int kListenBacklog = 1024;

QHostAddress bindAddress(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    return QHostAddress(bare);
}

// "Host" without port and brackets, in lower case.
QString bareHost(QString host)
{
    host = host.trimmed().toLower();
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        // For "[::1]:8080" the bracket closes at index 4, so mid(1, 3) gives "::1". Without a
        // closing bracket the text stays as it is and matches no loopback name.
        return end < 0 ? host : host.mid(1, end - 1);
    }
    // Exactly one colon means a port follows, as in "localhost:3000". A bare IPv6 address such as
    // "::1" has more and must not be cut.
    if (host.count(u':') == 1)
        host = host.left(host.indexOf(u':'));
    return host;
}

} // namespace

// The server is not owned: the QPointer turns null when it is destroyed, and requests are then
// answered 503.
McpHttpServer::McpHttpServer(MCPConfig config, McpServer *server, qint64 maxBodyBytes, QObject *parent)
    : QAbstractHttpServer(parent), _config(std::move(config)), _server(server), _maxBodyBytes(maxBodyBytes)
{
}

McpHttpServer::~McpHttpServer()
{
    // Held answers go before the sockets they write to.
    _held.clear();
}

void McpHttpServer::start()
{
    const QHostAddress address = bindAddress(_config.host);
    if (address.isNull())
        throw std::runtime_error(QStringLiteral("无法解析监听地址: %1").arg(_config.host).toStdString());
    // A burst from one local client waits in a long queue instead of being reset
    // (the default backlog is 50).
    auto tcp = std::make_unique<McpTcpServer>(this, _maxBodyBytes, this);
    tcp->setListenBacklogSize(kListenBacklog);
    tcp->setMaxPendingConnections(kListenBacklog);
    // Until bind() below, the unique_ptr owns the listener, so a failed listen deletes it when the
    // exception leaves.
    if (!tcp->listen(address, quint16(_config.port))) {
        const QString reason = listenFailureText(tcp->serverError(), tcp->errorString());
        throw std::runtime_error(
            QStringLiteral("无法监听 %1:%2: %3").arg(_config.host).arg(_config.port).arg(reason).toStdString());
    }
    // Read back from the socket because a configured port of 0 lets the system choose one.
    _port = tcp->serverPort();
    bind(tcp.release());
}

// Asks the listeners themselves, since a closed one can still be in the list.
bool McpHttpServer::isListening() const
{
    const auto list = servers();
    return std::any_of(list.begin(), list.end(), [](QTcpServer *s) { return s->isListening(); });
}

void McpHttpServer::close()
{
    // Dropped first, so that an answer finishing later finds its weak pointer empty and writes
    // nothing.
    _held.clear();
    for (QTcpServer *server : servers())
        server->close();
    _port = 0;
}

bool McpHttpServer::isLoopbackHost(const QString &host)
{
    const QString bare = bareHost(host);
    return bare == QLatin1String("localhost") || bare == QLatin1String("127.0.0.1") || bare == QLatin1String("::1");
}

// The header must equal the whole text, scheme included and case-sensitive: key "abc" needs the 10
// bytes "Bearer abc". The size check also keeps CRYPTO_memcmp from reading past the shorter
// buffer.
bool McpHttpServer::authorizationMatches(const QByteArray &header, const QString &key)
{
    const QByteArray expected = QByteArrayLiteral("Bearer ") + key.toUtf8();
    // Constant time over the expected length, so the answer time tells a
    // caller nothing about how much of the key was right.
    if (header.size() != expected.size())
        return false;
    return CRYPTO_memcmp(header.constData(), expected.constData(), size_t(expected.size())) == 0;
}

bool McpHttpServer::passesRebindingGuard(const QByteArray &host, const QByteArray &origin)
{
    if (!isLoopbackHost(QString::fromUtf8(host)))
        return false;
    if (origin.isEmpty())
        return true;
    const QUrl url(QString::fromUtf8(origin));
    // An opaque origin, sent as "null", parses as a URL without a host and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return isLoopbackHost(url.host());
}

// Every path returns true, which tells Qt that the request is taken care of, even when the answer
// is still to come. The cheap header checks run before the body is touched.
bool McpHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Must come before the first return. Otherwise the gate would go on counting the next request
    // on a kept-alive connection as more body of this one.
    McpBodyGate::requestHandled(socket);
    QHttpServerResponder responder = makeResponder(request, socket);
    // No key, or an empty one, turns this check off. It stands before the path check, so a caller
    // without the key gets 401 for known and unknown paths alike.
    if (_config.key && !_config.key->isEmpty() && !authorizationMatches(request.value("authorization"), *_config.key)) {
        responder.write(Status::Unauthorized);
        return true;
    }
    if (request.url().path() != QLatin1String(kPath)) {
        responder.write(Status::NotFound);
        return true;
    }
    if (!passesRebindingGuard(request.value("host"), request.value("origin"))) {
        responder.write(QByteArray(kForbiddenBody), {{"Content-Type", "text/plain"}}, Status::Forbidden);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Post) {
        // Stateless: there is no standalone stream to open and no session to end.
        responder.write(errorBody(-32000, QStringLiteral("Method not allowed.")),
                        {{"Content-Type", "application/json"}, {"Allow", "POST"}}, Status::MethodNotAllowed);
        return true;
    }
    const QByteArray accept = request.value("accept");
    if (!accept.contains("application/json") || !accept.contains("text/event-stream")) {
        writeJsonError(
            responder, Status::NotAcceptable, -32000,
            QStringLiteral("Not Acceptable: Client must accept both application/json and text/event-stream"));
        return true;
    }
    // A substring test, so "application/json; charset=utf-8" passes too.
    if (!request.value("content-type").contains("application/json")) {
        writeJsonError(responder, Status::UnsupportedMediaType, -32000,
                       QStringLiteral("Unsupported Media Type: Content-Type must be application/json"));
        return true;
    }
    const QByteArray version = request.value("mcp-protocol-version");
    const QStringList &supported = agent::McpProtocolClient::supportedProtocolVersions();
    // A missing header passes, as a client has no agreed version to send before initialize; only a
    // named, unsupported version is refused.
    if (!version.isEmpty() && !supported.contains(QString::fromUtf8(version))) {
        writeJsonError(responder, Status::BadRequest, -32000,
                       QStringLiteral("Bad Request: Unsupported protocol version (supported versions: %1)")
                           .arg(supported.join(QStringLiteral(", "))));
        return true;
    }
    // A body nested past the limit is refused unread: copying it would overflow the stack.
    if (!agent::jsonrpc::jsonNestingWithin(request.body())) {
        writeJsonError(
            responder, Status::BadRequest, agent::jsonrpc::kParseError,
            QStringLiteral("Parse error: nested deeper than %1 levels").arg(agent::jsonrpc::kMaxJsonNesting));
        return true;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
    const base::Json message = base::Json::parse(request.body().toStdString(), nullptr, false);
    if (message.is_discarded()) {
        writeJsonError(responder, Status::BadRequest, agent::jsonrpc::kParseError, QStringLiteral("Parse error"));
        return true;
    }
    if (message.is_array()) {
        writeJsonError(responder, Status::BadRequest, agent::jsonrpc::kInvalidRequest,
                       QStringLiteral("Invalid Request: Batch JSON-RPC payloads are not supported"));
        return true;
    }
    agent::jsonrpc::JsonRpcMessage parsed;
    try {
        parsed = agent::jsonrpc::JsonRpcMessage::fromJson(message);
    } catch (const agent::jsonrpc::JsonRpcError &e) {
        writeJsonError(responder, Status::BadRequest, e.code(), e.message());
        return true;
    }
    if (parsed.kind != agent::jsonrpc::JsonRpcMessage::Kind::request) {
        // For a message that is no request handleMessage finishes without an answer, so its task
        // need not be awaited.
        if (_server)
            _server->handleMessage(message);
        responder.write(Status::Accepted);
        return true;
    }
    if (!_server || !_server->isConnected()) {
        writeJsonError(responder, Status::ServiceUnavailable, -32000, QStringLiteral("Server not connected"));
        return true;
    }
    _answerLater(std::make_unique<Held>(Held{std::move(responder), QPointer<QTcpSocket>(socket)}), message);
    return true;
}

// The shared pointer in _held keeps the responder alive after this method returns; the coroutine
// removes that entry when it is done.
void McpHttpServer::_answerLater(std::unique_ptr<Held> owned, base::Json message)
{
    std::shared_ptr<Held> held(std::move(owned));
    _held.push_back(held);
    // The lambda captures nothing and takes all it needs as parameters: those are moved into the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<McpHttpServer> self, QPointer<McpServer> server, std::weak_ptr<Held> weak,
       base::Json message) -> QCoro::Task<void> {
        std::optional<base::Json> answer;
        try {
            answer = co_await server->handleMessage(std::move(message));
        } catch (const std::exception &e) {
            answer = agent::jsonrpc::JsonRpcMessage::makeError(nullptr, agent::jsonrpc::kInternalError,
                                                               QString::fromUtf8(e.what()))
                         .toJson();
        }
        // A stop in between already dropped the held answer with its socket.
        const auto held = weak.lock();
        if (!self || !held)
            co_return;
        if (held->socket) {
            // One event with one data line: dump() without indentation escapes line breaks inside
            // strings, so the JSON cannot split the line, and the blank line ends the event.
            const QByteArray body = "event: message\ndata: " + QByteArray::fromStdString(answer ? answer->dump() : "")
                                    + "\n\n";
            held->responder.write(body, {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}},
                                  Status::Ok);
        }
        // Also reached when the client has gone, so an entry does not stay behind for a lost
        // socket.
        self->_held.remove(held);
    }(QPointer<McpHttpServer>(this), _server, held, std::move(message));
}

void McpHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(Status::NotFound);
}

} // namespace tavrio
