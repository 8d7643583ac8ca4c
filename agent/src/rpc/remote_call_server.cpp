#include "agent/src/rpc/remote_call_server.h"

#include "agent/src/rpc/lan_sender.h"
#include "agent/src/utils/logger.h"

#include <QPointer>
#include <QTimer>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("RemoteCallServer"));
    return logger;
}

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

RemoteCallServer::RemoteCallServer(LanSender &client, QString deviceId)
    : _client(client), _deviceId(std::move(deviceId))
{
}

RemoteCallServer::~RemoteCallServer() = default;

void RemoteCallServer::registerSenderMethod(const QString &method, SenderHandler handler)
{
    _senderHandlers[method] = std::move(handler);
}

void RemoteCallServer::registerMethod(const QString &method, Handler handler)
{
    _handlers[method] = std::move(handler);
}

void RemoteCallServer::registerStream(StreamHandler handler)
{
    _streamHandlers[rpc_protocol::streamMethod] = std::move(handler);
}

QCoro::Task<void> RemoteCallServer::handleRequest(base::Json payload, QString senderId)
{
    if (_disposed)
        co_return;
    RpcRequest request;
    Handler handler;
    try {
        request = RpcRequest::fromJson(payload);
        // The host stamps the sender's registered id; a request claiming
        // another caller would send its answer (and act) on that device's behalf.
        if (request.fromDeviceId != senderId) {
            log().warn(QStringLiteral("RPC request refused: fromDeviceId ") + request.fromDeviceId
                       + QStringLiteral(" is not the sender ") + senderId);
            co_return;
        }
        // Only requests addressed to this very device are served.
        if (request.toDeviceId != _deviceId)
            co_return;
        if (auto s = _streamHandlers.find(request.method); s != _streamHandlers.end()) {
            serveStream(request, s->second);
            co_return;
        }
        if (auto s = _senderHandlers.find(request.method); s != _senderHandlers.end()) {
            handler = [h = s->second, senderId](base::Json params) { return h(std::move(params), senderId); };
        } else if (auto h = _handlers.find(request.method); h != _handlers.end()) {
            handler = h->second;
        } else {
            answerError(request, rpc_protocol::methodNotFound, QStringLiteral("方法未注册: ") + request.method);
            co_return;
        }
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle RPC request failed: ") + base::errorMessage(e));
        co_return;
    }

    std::optional<base::Json> result;
    std::exception_ptr failure;
    // A link torn down while the handler ran frees this server; nobody waits for the answer then.
    QPointer<RemoteCallServer> self(this);
    ++_running;
    try {
        result = co_await handler(request.params);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_running;
    if (_disposed)
        co_return;
    if (failure) {
        answerError(request, rpc_protocol::internalError, QStringLiteral("内部错误: ") + textOf(failure));
        co_return;
    }
    base::Json map = result->is_object() ? std::move(*result) : base::Json::object();
    answer(request, LanMessageType::rpcResponse, RpcResponse::successOf(request.requestId, std::move(map)).toJson());
}

void RemoteCallServer::serveStream(const RpcRequest &request, const StreamHandler &handler)
{
    base::Json params = request.params;
    params["_requestId"] = base::toStd(request.requestId);
    params["_fromDeviceId"] = base::toStd(request.fromDeviceId);
    try {
        std::shared_ptr<RpcStream> stream = handler(std::move(params));
        if (!stream)
            throw base::Error(QStringLiteral("stream handler gave no stream"));
        QPointer<RemoteCallServer> self(this);
        stream->listen(
            [self, request](const RpcStreamEvent &event) {
                if (!self)
                    return;
                if (event.isDone) {
                    self->answer(request, LanMessageType::rpcStreamEnd, RpcStreamEnd{request.requestId, event.result}.toJson());
                } else if (event.chunk) {
                    self->answer(request, LanMessageType::rpcStreamChunk,
                                 RpcStreamChunk{request.requestId, *event.chunk}.toJson());
                }
            },
            [self, request](std::exception_ptr error) {
                if (self)
                    self->answerError(request, rpc_protocol::internalError,
                                      QStringLiteral("流式处理错误: ") + textOf(error));
            });
        if (request.timeout > 0) {
            std::weak_ptr<RpcStream> weak = stream;
            // The stream object is kept alive by its producer; cut the subscription only.
            QTimer::singleShot(request.timeout, [weak] {
                if (auto s = weak.lock())
                    s->cancel();
            });
        }
    } catch (const std::exception &e) {
        answerError(request, rpc_protocol::internalError, QStringLiteral("流式处理启动失败: ") + base::errorMessage(e));
    }
}

void RemoteCallServer::answer(const RpcRequest &request, LanMessageType type, const base::Json &payload)
{
    _client.sendLanMessage(rpc_protocol::envelope(type, _deviceId, request.fromDeviceId, payload));
}

void RemoteCallServer::answerError(const RpcRequest &request, int code, const QString &message)
{
    base::Json payload = base::Json::object();
    payload["requestId"] = base::toStd(request.requestId);
    payload["error"] = RpcError{code, message}.toJson();
    answer(request, LanMessageType::rpcError, payload);
}

void RemoteCallServer::dispose()
{
    _disposed = true;
    _handlers.clear();
    _senderHandlers.clear();
    _streamHandlers.clear();
}

} // namespace agent
