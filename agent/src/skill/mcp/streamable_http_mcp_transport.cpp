#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"

#include "agent/src/agent/client/sse_parser.h"
#include "agent/src/skill/mcp/json_line_reader.h"
#include "agent/src/skill/mcp/mcp_types.h"
#include "agent/src/utils/post_reading_ahead.h"

#include "base/input_bounds.h"
#include "base/outside_json.h"
#include "base/signal_within.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

namespace agent {

namespace {

// One POST in flight. The transport owns it while it runs, so a transport that
// closes or goes away ends it first; every handler on the reply has the call
// as its context and dies with it. The reply stays its manager's child and is
// let go only through deleteLater, its handlers cut first.
class HttpPostCall final : public QObject
{
    Q_OBJECT
public:
    HttpPostCall(QNetworkReply *reply, QObject *parent) : QObject(parent), reply(reply) {}
    ~HttpPostCall() override { release(); }

    void release()
    {
        QNetworkReply *const r = reply.data();
        reply = nullptr;
        if (!r)
            return;
        QObject::disconnect(r, nullptr, this, nullptr);
        if (!r->isFinished())
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
        r->deleteLater();
    }

    // Ends the wait for this call; the first reason holds.
    void end()
    {
        if (!std::exchange(_ended, true))
            emit ended();
    }

    // The transport closed or went away under the call.
    void cut()
    {
        cutOff = true;
        release();
        end();
    }

    // The server went past the bound: the answer is not read on.
    void overflow()
    {
        overflowed = true;
        body.clear();
        body.squeeze();
        if (reply && !reply->isFinished())
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
        end();
    }

    QPointer<QNetworkReply> reply;
    SseParser parser;
    // A plain answer (or a failure's body) as it arrives.
    QByteArray body;
    bool streaming = false;
    bool answered = false;
    bool cutOff = false;
    bool overflowed = false;

signals:
    void ended();

private:
    bool _ended = false;
};

// Errors a request meets before any connection to the server is made.
bool neverConnected(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError: return true;
    default: return false;
    }
}

// Lets a call go once its waiter is done with it.
auto letGoLater(QPointer<HttpPostCall> call)
{
    return qScopeGuard([call] {
        if (call) {
            call->release();
            call->deleteLater();
        }
    });
}

} // namespace

StreamableHttpMcpTransport::StreamableHttpMcpTransport(QUrl url, QMap<QString, QString> headers, QObject *parent)
    : McpTransport(parent), _url(std::move(url)), _headers(std::move(headers)),
      _network(new QNetworkAccessManager(this))
{
}

StreamableHttpMcpTransport::~StreamableHttpMcpTransport()
{
    _cutCalls();
}

void StreamableHttpMcpTransport::_cutCalls()
{
    for (HttpPostCall *call : findChildren<HttpPostCall *>(QString(), Qt::FindDirectChildrenOnly))
        call->cut();
}

QCoro::Task<void> StreamableHttpMcpTransport::start()
{
    if (!_url.isValid() || (_url.scheme() != QLatin1String("http") && _url.scheme() != QLatin1String("https")))
        throw std::runtime_error(QStringLiteral("无效的 MCP 服务地址: %1").arg(_url.toString()).toStdString());
    co_return;
}

QCoro::Task<void> StreamableHttpMcpTransport::send(base::Json message)
{
    if (_closed)
        throw McpNotSentError(QStringLiteral("MCP 连接已关闭"));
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
    const QPointer<HttpPostCall> call(new HttpPostCall(
        postReadingAhead(_network, request, QByteArray::fromStdString(message.dump()), base::kNetworkReadAheadBytes),
        this));
    const auto letGo = letGoLater(call);

    // Once the answer to our own request is in, the call is over, whatever the
    // server does with the stream.
    const bool isRequest = message.is_object() && message.contains("id") && message.contains("method");
    const base::Json requestId = isRequest ? message["id"] : base::Json();
    HttpPostCall *const c = call.data();
    QNetworkReply *const reply = c->reply;
    // Each message is handed on once read, in order; a long one is read off
    // the window's thread. The answer to our request ends the call.
    const auto hand = [this, c, isRequest, requestId](const std::optional<base::Json> &json, const QByteArray &data) {
        if (c->answered || c->overflowed || c->cutOff)
            return;
        if (!json) {
            if (_unreadableOutput.isEmpty())
                _unreadableOutput = QString::fromUtf8(data.left(240)).left(80);
            // Its size only: what a server echoes may hold what the person wrote.
            emit errorOccurred(QStringLiteral("无法解析的消息（%1 字节）").arg(data.size()));
            return;
        }
        if (isRequest && json->is_object() && !json->contains("method") && json->value("id", base::Json()) == requestId)
            c->answered = true;
        emit messageReceived(*json);
        if (c->answered)
            c->end();
    };
    auto *reader = new JsonLineReader(hand, c);
    // The session id is taken as soon as the headers are in: the answer may
    // resume the caller at once, and its next request needs the id.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, c, [this, c] {
        const QByteArray session = c->reply ? c->reply->rawHeader("Mcp-Session-Id") : QByteArray();
        if (!session.isEmpty())
            _sessionId = QString::fromUtf8(session);
        c->streaming = c->reply
                       && c->reply->header(QNetworkRequest::ContentTypeHeader)
                              .toString()
                              .startsWith(QLatin1String("text/event-stream"));
    });
    // Messages of an SSE answer are handed on as they arrive; a plain answer
    // is gathered, and either ends where it passes the bound.
    QObject::connect(reply, &QNetworkReply::readyRead, c, [c, reader] {
        if (!c->reply)
            return;
        if (c->answered || c->overflowed) {
            c->reply->skip(c->reply->bytesAvailable()); // not held while the abort comes
            return;
        }
        const QByteArray chunk = c->reply->readAll();
        if (!c->streaming) {
            c->body += chunk;
            if (c->body.size() > base::kMaxPeerMessageBytes)
                c->overflow();
            return;
        }
        for (const QByteArray &data : c->parser.feed(chunk)) {
            reader->push(data);
            if (c->answered)
                return;
        }
        if (c->parser.overflowed())
            c->overflow();
    });
    // The answer still being read comes first.
    QObject::connect(reply, &QNetworkReply::finished, c, [c, reader] {
        if (reader->isIdle())
            c->end();
        else
            QObject::connect(reader, &JsonLineReader::idle, c, &HttpPostCall::end, Qt::SingleShotConnection);
    });

    const bool ended = co_await base::signalWithin(c, &HttpPostCall::ended, _requestTimeout);
    if (!self || !call || call->cutOff)
        throw std::runtime_error("MCP 连接已关闭");
    if (!ended)
        throw std::runtime_error("MCP 请求超时");
    if (call->overflowed)
        throw std::runtime_error(QStringLiteral("MCP 服务返回的消息超过上限 %1，已中断")
                                     .arg(base::describeBytes(base::kMaxPeerMessageBytes))
                                     .toStdString());
    if (call->answered)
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
        // The server refused the request unrun.
        throw McpNotSentError(QStringLiteral("MCP 会话已失效"));
    }
    // No connection was made: the request never left.
    if (status == 0 && neverConnected(reply->error()))
        throw McpNotSentError(QStringLiteral("MCP 请求失败: %1").arg(reply->errorString()));
    // A stream cut short fails at once, whatever status it began with.
    if (reply->error() != QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300)))
        throw std::runtime_error(QStringLiteral("MCP 请求失败: %1").arg(reply->errorString()).toStdString());
    if (status < 200 || status >= 300)
        throw std::runtime_error(QStringLiteral("MCP 请求失败: HTTP %1 %2")
                                     .arg(status)
                                     .arg(QString::fromUtf8(QByteArray(call->body + reply->read(300)).left(300)))
                                     .toStdString());
    if (call->streaming) {
        for (const QByteArray &data : call->parser.feed(reply->readAll() + "\n\n"))
            reader->push(data);
    } else {
        const QByteArray body = QByteArray(call->body + reply->readAll()).trimmed();
        if (status == 202 || body.isEmpty())
            co_return;
        reader->push(body);
    }
    if (!reader->isIdle())
        co_await base::signalWithin(reader, &JsonLineReader::idle, std::nullopt);
    if (!self || !call)
        co_return;
    if (isRequest && call && !call->answered)
        throw std::runtime_error("MCP 服务器未回复就结束了响应");
}

QCoro::Task<void> StreamableHttpMcpTransport::close()
{
    if (std::exchange(_closed, true))
        co_return;
    _cutCalls();
    QPointer<StreamableHttpMcpTransport> self(this);
    if (!_sessionId.isEmpty()) {
        QNetworkRequest request(_url);
        for (auto it = _headers.cbegin(); it != _headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        request.setRawHeader("Mcp-Session-Id", _sessionId.toUtf8());
        if (!_protocolVersion.isEmpty())
            request.setRawHeader("MCP-Protocol-Version", _protocolVersion.toUtf8());
        const QPointer<HttpPostCall> call(new HttpPostCall(_network->deleteResource(request), this));
        const auto letGo = letGoLater(call);
        QObject::connect(call->reply, &QNetworkReply::finished, call, &HttpPostCall::end);
        co_await base::signalWithin(call.data(), &HttpPostCall::ended, std::chrono::seconds(5));
    }
    if (self)
        emit closed();
}

} // namespace agent

#include "streamable_http_mcp_transport.moc"
