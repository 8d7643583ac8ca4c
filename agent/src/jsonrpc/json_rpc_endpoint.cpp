#include "agent/src/jsonrpc/json_rpc_endpoint.h"

#include "base/signal_within.h"

#include <QPointer>

#include <exception>

namespace agent::jsonrpc {

class SettleSignal final : public QObject
{
    Q_OBJECT
signals:
    void settled();
};

struct JsonRpcEndpoint::Pending
{
    SettleSignal signal;
    bool done = false;
    base::Json result;
    std::exception_ptr error;

    // The first outcome holds; a later one (an answer after a failed send) is dropped.
    void settle(base::Json value, std::exception_ptr failure)
    {
        if (std::exchange(done, true))
            return;
        result = std::move(value);
        error = std::move(failure);
        emit signal.settled();
    }
};

JsonRpcEndpoint::JsonRpcEndpoint(Sender sender, QObject *parent) : QObject(parent), _sender(std::move(sender)) {}

JsonRpcEndpoint::~JsonRpcEndpoint()
{
    failPending(QStringLiteral("连接已关闭"));
}

void JsonRpcEndpoint::setRequestHandler(const QString &method, RequestHandler handler)
{
    _requestHandlers.insert(method, std::move(handler));
}

void JsonRpcEndpoint::setNotificationHandler(const QString &method, NotificationHandler handler)
{
    _notificationHandlers.insert(method, std::move(handler));
}

namespace {

// Runs the send beside the wait: a send that lasts as long as its answer
// stream (an HTTP POST) must not hold the time-out back, and a send that fails
// ends the request at once.
QCoro::Task<void> sendBeside(JsonRpcEndpoint::Sender sender, base::Json message,
                             std::shared_ptr<JsonRpcEndpoint::Pending> pending)
{
    try {
        co_await sender(message);
    } catch (...) {
        pending->settle(nullptr, std::current_exception());
    }
}

} // namespace

QCoro::Task<base::Json> JsonRpcEndpoint::request(QString method, base::Json params,
                                                 std::chrono::milliseconds timeout)
{
    const qint64 id = _nextId++;
    auto pending = std::make_shared<Pending>();
    _pending.insert(id, pending);
    QPointer<JsonRpcEndpoint> self(this);
    // Timed from here, the send included.
    sendBeside(_sender, JsonRpcMessage::makeRequest(id, method, std::move(params)).toJson(), pending);
    if (!pending->done && !co_await base::signalWithin(&pending->signal, &SettleSignal::settled, timeout)
        && !pending->done) {
        pending->done = true;
        if (self)
            _pending.remove(id);
        throw std::runtime_error(QStringLiteral("请求超时: %1").arg(method).toStdString());
    }
    if (self)
        _pending.remove(id);
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return pending->result;
}

QCoro::Task<void> JsonRpcEndpoint::notify(QString method, base::Json params)
{
    co_await _sender(JsonRpcMessage::makeNotification(method, std::move(params)).toJson());
}

void JsonRpcEndpoint::handleIncoming(const base::Json &json)
{
    if (json.is_array()) {
        for (const auto &item : json)
            _handleOne(item);
        return;
    }
    _handleOne(json);
}

void JsonRpcEndpoint::_handleOne(const base::Json &json)
{
    JsonRpcMessage message;
    try {
        message = JsonRpcMessage::fromJson(json);
    } catch (const JsonRpcError &e) {
        _sendQuietly(JsonRpcMessage::makeError(nullptr, e.code(), e.message()).toJson());
        return;
    }
    switch (message.kind) {
    case JsonRpcMessage::Kind::request:
        _answer(std::move(message));
        return;
    case JsonRpcMessage::Kind::notification:
        if (const auto it = _notificationHandlers.constFind(message.method); it != _notificationHandlers.constEnd())
            (*it)(message.params);
        return;
    case JsonRpcMessage::Kind::response:
    case JsonRpcMessage::Kind::error: {
        if (!message.id.is_number_integer())
            return;
        const auto pending = _pending.take(message.id.get<qint64>());
        if (!pending)
            return;
        if (message.kind == JsonRpcMessage::Kind::response)
            pending->settle(message.result, nullptr);
        else
            pending->settle(nullptr, std::make_exception_ptr(
                                         JsonRpcError(message.errorCode, message.errorMessage, message.errorData)));
        return;
    }
    }
}

QCoro::Task<void> JsonRpcEndpoint::_answer(JsonRpcMessage request)
{
    const auto it = _requestHandlers.constFind(request.method);
    if (it == _requestHandlers.constEnd()) {
        co_await _sendQuietly(
            JsonRpcMessage::makeError(request.id, kMethodNotFound,
                                      QStringLiteral("Method not found: ") + echoedName(request.method))
                .toJson());
        co_return;
    }
    const RequestHandler handler = *it;
    QPointer<JsonRpcEndpoint> self(this);
    JsonRpcMessage answer;
    try {
        answer = JsonRpcMessage::makeResponse(request.id, co_await handler(request.params));
    } catch (const JsonRpcError &e) {
        answer = JsonRpcMessage::makeError(request.id, e.code(), e.message(), e.data());
    } catch (const std::exception &e) {
        answer = JsonRpcMessage::makeError(request.id, kInternalError, QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    co_await _sendQuietly(answer.toJson());
}

QCoro::Task<void> JsonRpcEndpoint::_sendQuietly(base::Json message)
{
    try {
        co_await _sender(message);
    } catch (...) {
        // The connection went away while we were answering; nobody waits for it.
    }
}

void JsonRpcEndpoint::failPending(const QString &reason)
{
    const auto pending = std::exchange(_pending, {});
    for (const auto &p : pending)
        p->settle(nullptr, std::make_exception_ptr(std::runtime_error(reason.toStdString())));
}

} // namespace agent::jsonrpc

#include "json_rpc_endpoint.moc"
