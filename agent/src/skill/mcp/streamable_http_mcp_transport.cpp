#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"

#include "agent/src/agent/client/sse_parser.h"
#include "agent/src/jsonrpc/json_rpc_message.h"

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace agent {

StreamableHttpMcpTransport::StreamableHttpMcpTransport(QUrl url, QMap<QString, QString> headers, QObject *parent)
    : McpTransport(parent), _url(std::move(url)), _headers(std::move(headers)),
      _network(new QNetworkAccessManager(this))
{
}

StreamableHttpMcpTransport::~StreamableHttpMcpTransport() = default;

QCoro::Task<void> StreamableHttpMcpTransport::start()
{
    if (!_url.isValid() || (_url.scheme() != QLatin1String("http") && _url.scheme() != QLatin1String("https")))
        throw std::runtime_error(QStringLiteral("无效的 MCP 服务地址: %1").arg(_url.toString()).toStdString());
    co_return;
}

QCoro::Task<void> StreamableHttpMcpTransport::send(base::Json message)
{
    if (_closed)
        throw std::runtime_error("MCP 连接已关闭");
    QNetworkRequest request(_url);
    for (auto it = _headers.cbegin(); it != _headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json, text/event-stream");
    if (!_sessionId.isEmpty())
        request.setRawHeader("Mcp-Session-Id", _sessionId.toUtf8());
    if (!_protocolVersion.isEmpty())
        request.setRawHeader("MCP-Protocol-Version", _protocolVersion.toUtf8());

    QPointer<StreamableHttpMcpTransport> self(this);
    QNetworkReply *reply = _network->post(request, QByteArray::fromStdString(message.dump()));
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply> owner(reply);

    // Messages of an SSE answer are handed on as they arrive, so an answer
    // that comes before the stream ends is not held back.
    SseParser parser;
    bool streaming = false;
    const auto emitMessage = [&](const QByteArray &data) {
        const auto json = jsonrpc::jsonNestingWithin(data) ? base::Json::parse(data.toStdString(), nullptr, false)
                                                         : base::Json(base::Json::value_t::discarded);
        if (json.is_discarded()) {
            emit errorOccurred(QStringLiteral("无法解析的消息: ") + QString::fromUtf8(data.left(200)));
            return;
        }
        emit messageReceived(json);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!streaming)
            streaming = reply->header(QNetworkRequest::ContentTypeHeader)
                            .toString()
                            .startsWith(QLatin1String("text/event-stream"));
        if (!streaming || !self)
            return;
        for (const QByteArray &data : parser.feed(reply->readAll()))
            emitMessage(data);
    });
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    if (!self)
        co_return;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray session = reply->rawHeader("Mcp-Session-Id");
    if (!session.isEmpty())
        _sessionId = QString::fromUtf8(session);
    if (status == 404 && !_sessionId.isEmpty()) {
        // The server forgot the session: this connection is over.
        _sessionId.clear();
        emit errorOccurred(QStringLiteral("MCP 会话已失效"));
        co_await close();
        throw std::runtime_error("MCP 会话已失效");
    }
    if (reply->error() != QNetworkReply::NoError && status == 0)
        throw std::runtime_error(QStringLiteral("MCP 请求失败: %1").arg(reply->errorString()).toStdString());
    if (status < 200 || status >= 300)
        throw std::runtime_error(QStringLiteral("MCP 请求失败: HTTP %1 %2")
                                     .arg(status)
                                     .arg(QString::fromUtf8(reply->readAll().left(300)))
                                     .toStdString());
    if (streaming) {
        for (const QByteArray &data : parser.feed(reply->readAll() + "\n\n"))
            emitMessage(data);
        co_return;
    }
    const QByteArray body = reply->readAll().trimmed();
    if (status == 202 || body.isEmpty())
        co_return;
    emitMessage(body);
}

QCoro::Task<void> StreamableHttpMcpTransport::close()
{
    if (std::exchange(_closed, true))
        co_return;
    QPointer<StreamableHttpMcpTransport> self(this);
    if (!_sessionId.isEmpty()) {
        QNetworkRequest request(_url);
        for (auto it = _headers.cbegin(); it != _headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        request.setRawHeader("Mcp-Session-Id", _sessionId.toUtf8());
        if (!_protocolVersion.isEmpty())
            request.setRawHeader("MCP-Protocol-Version", _protocolVersion.toUtf8());
        request.setTransferTimeout(5000);
        std::unique_ptr<QNetworkReply> reply(_network->deleteResource(request));
        co_await reply.get();
    }
    if (self)
        emit closed();
}

} // namespace agent
