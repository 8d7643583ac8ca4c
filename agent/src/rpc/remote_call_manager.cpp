#include "agent/src/rpc/remote_call_manager.h"

#include <QPointer>

#include "agent/src/rpc/lan_sender.h"
#include "agent/src/utils/logger.h"
#include "base/next_signal.h"

#include <QTimer>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("RemoteCallManager"));
    return logger;
}

QString disposedText()
{
    return QStringLiteral("RemoteCallManager 已释放");
}

QString messageOf(const std::exception &e)
{
    return base::errorMessage(e);
}

} // namespace

class PendingSignal : public QObject
{
    Q_OBJECT
signals:
    void settled();
};

struct RemoteCallManager::Pending
{
    PendingSignal signal;
    QString toDeviceId;
    bool done = false;
    std::optional<base::Json> value;
    std::exception_ptr error;
};

RemoteCallManager::RemoteCallManager(LanSender &client, QString deviceId, int timeoutMs)
    : _client(client), _deviceId(std::move(deviceId)), _timeoutMs(timeoutMs)
{
}

RemoteCallManager::~RemoteCallManager()
{
    dispose();
}

void RemoteCallManager::send(const RpcRequest &request)
{
    LanMessage m = rpc_protocol::envelope(LanMessageType::rpcRequest, _deviceId, request.toDeviceId, request.toJson());
    _client.sendLanMessage(std::move(m));
}

QCoro::Task<base::Json> RemoteCallManager::invoke(QString method, base::Json params, QString toDeviceId)
{
    if (_disposed)
        throw base::Error(disposedText());
    RpcRequest request;
    request.requestId = newUuid();
    request.method = std::move(method);
    request.params = params.is_object() ? std::move(params) : base::Json::object();
    request.fromDeviceId = _deviceId;
    request.toDeviceId = std::move(toDeviceId);
    request.timeout = _timeoutMs;
    const QString id = request.requestId;

    // Recorded before anything can be received: the send below may deliver at once.
    auto pending = std::make_shared<Pending>();
    pending->toDeviceId = request.toDeviceId;
    _pending[id] = pending;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(_timeoutMs);
    connect(timer, &QTimer::timeout, this, [this, id, ms = _timeoutMs] {
        auto it = _pending.find(id);
        if (it != _pending.end() && !it->second->done)
            settle(id, std::nullopt, std::make_exception_ptr(RpcTimeoutError(QStringLiteral("RPC 调用超时"), ms)));
        cleanup(id);
    });
    _timers[id] = timer;
    timer->start();
    send(request);

    // A link torn down mid-call disposes and frees its caller before this resumes.
    QPointer<RemoteCallManager> self(this);
    if (!pending->done)
        co_await base::nextSignal(&pending->signal, &PendingSignal::settled);
    if (pending->error) {
        if (self && !self->_disposed)
            cleanup(id);
        std::rethrow_exception(pending->error);
    }
    co_return std::move(*pending->value);
}

void RemoteCallManager::settle(const QString &requestId, std::optional<base::Json> value, std::exception_ptr error)
{
    auto it = _pending.find(requestId);
    if (it == _pending.end())
        return;
    std::shared_ptr<Pending> pending = it->second;
    _pending.erase(it);
    if (pending->done)
        return;
    pending->done = true;
    pending->value = std::move(value);
    pending->error = std::move(error);
    emit pending->signal.settled();
}

void RemoteCallManager::cleanup(const QString &requestId)
{
    if (auto t = _timers.find(requestId); t != _timers.end()) {
        t->second->stop();
        t->second->deleteLater();
        _timers.erase(t);
    }
    _pending.erase(requestId);
    _streamTargets.erase(requestId);
    if (auto s = _streams.find(requestId); s != _streams.end()) {
        std::shared_ptr<RpcStream> stream = s->second;
        _streams.erase(s);
        stream->close();
    }
}

RpcStreamHandle RemoteCallManager::invokeStreamWithId(base::Json params, QString toDeviceId)
{
    if (_disposed)
        throw base::Error(disposedText());
    RpcRequest request;
    request.requestId = newUuid();
    request.method = rpc_protocol::streamMethod;
    request.params = params.is_object() ? std::move(params) : base::Json::object();
    request.fromDeviceId = _deviceId;
    request.toDeviceId = std::move(toDeviceId);
    request.timeout = 0;
    const QString id = request.requestId;

    auto stream = RpcStream::create();
    stream->setOnCancel([self = QPointer<RemoteCallManager>(this), id] {
        if (self)
            self->cleanup(id);
    });
    _streams[id] = stream;
    _streamTargets[id] = request.toDeviceId;
    send(request);
    return {id, stream};
}

bool RemoteCallManager::answeredByCallee(const QString &requestId, const QString &fromDeviceId) const
{
    QString callee;
    if (const auto pending = _pending.find(requestId); pending != _pending.end())
        callee = pending->second->toDeviceId;
    else if (const auto stream = _streamTargets.find(requestId); stream != _streamTargets.end())
        callee = stream->second;
    else
        return true; // nothing waits for it: the answer changes nothing
    if (callee == fromDeviceId)
        return true;
    log().warn(QStringLiteral("ignored an answer to a call to ") + callee + QStringLiteral(" sent by ")
               + (fromDeviceId.isEmpty() ? QStringLiteral("(none)") : fromDeviceId));
    return false;
}

void RemoteCallManager::handleResponse(const base::Json &payload, const QString &fromDeviceId)
{
    if (_disposed)
        return;
    try {
        RpcResponse response = RpcResponse::fromJson(payload);
        auto it = _pending.find(response.requestId);
        if (it == _pending.end() || it->second->done || !answeredByCallee(response.requestId, fromDeviceId))
            return;
        if (auto t = _timers.find(response.requestId); t != _timers.end()) {
            t->second->stop();
            t->second->deleteLater();
            _timers.erase(t);
        }
        base::Json reply = base::Json::object();
        reply["success"] = response.success;
        reply["result"] = response.result ? *response.result : base::Json();
        reply["error"] = response.error ? response.error->toJson() : base::Json();
        settle(response.requestId, std::move(reply), nullptr);
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle RPC response failed: ") + messageOf(e));
    }
}

void RemoteCallManager::handleError(const base::Json &payload, const QString &fromDeviceId)
{
    if (_disposed)
        return;
    try {
        if (!payload.is_object())
            throw base::Error(QStringLiteral("RPC error payload is not an object"));
        auto rid = payload.find("requestId");
        if (rid == payload.end() || !rid->is_string())
            return;
        const QString requestId = base::fromStd(rid->get<std::string>());
        if (!answeredByCallee(requestId, fromDeviceId))
            return;
        int code = rpc_protocol::internalError;
        QString message = QStringLiteral("未知错误");
        auto err = payload.find("error");
        if (err != payload.end() && err->is_object()) {
            if (auto c = err->find("code"); c != err->end() && c->is_number_integer())
                code = c->get<int>();
            if (auto m = err->find("message"); m != err->end() && m->is_string())
                message = base::fromStd(m->get<std::string>());
        }
        auto error = std::make_exception_ptr(RpcException(code, message));
        if (auto it = _pending.find(requestId); it != _pending.end() && !it->second->done) {
            if (auto t = _timers.find(requestId); t != _timers.end()) {
                t->second->stop();
                t->second->deleteLater();
                _timers.erase(t);
            }
            settle(requestId, std::nullopt, error);
            return;
        }
        if (auto s = _streams.find(requestId); s != _streams.end() && !s->second->isClosed()) {
            std::shared_ptr<RpcStream> stream = s->second;
            _streams.erase(s);
            stream->addError(error);
            stream->close();
        }
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle RPC error failed: ") + messageOf(e));
    }
}

void RemoteCallManager::handleStreamChunk(const base::Json &payload, const QString &fromDeviceId)
{
    if (_disposed)
        return;
    try {
        RpcStreamChunk chunk = RpcStreamChunk::fromJson(payload);
        if (!answeredByCallee(chunk.requestId, fromDeviceId))
            return;
        if (auto s = _streams.find(chunk.requestId); s != _streams.end() && !s->second->isClosed())
            s->second->add(RpcStreamEvent::ofChunk(chunk.chunk));
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle RPC stream chunk failed: ") + messageOf(e));
    }
}

void RemoteCallManager::handleStreamEnd(const base::Json &payload, const QString &fromDeviceId)
{
    if (_disposed)
        return;
    try {
        RpcStreamEnd end = RpcStreamEnd::fromJson(payload);
        if (!answeredByCallee(end.requestId, fromDeviceId))
            return;
        auto s = _streams.find(end.requestId);
        if (s == _streams.end() || s->second->isClosed())
            return;
        std::shared_ptr<RpcStream> stream = s->second;
        _streams.erase(s);
        if (auto t = _timers.find(end.requestId); t != _timers.end()) {
            t->second->stop();
            t->second->deleteLater();
            _timers.erase(t);
        }
        stream->add(RpcStreamEvent::done(end.result.value_or(base::Json::object())));
        stream->close();
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle RPC stream end failed: ") + messageOf(e));
    }
}

std::size_t RemoteCallManager::failCallsTo(const QString &toDeviceId, const QString &reason)
{
    QStringList calls;
    for (const auto &[id, pending] : _pending)
        if (!pending->done && pending->toDeviceId == toDeviceId)
            calls << id;
    QStringList streams;
    for (const auto &[id, target] : _streamTargets)
        if (target == toDeviceId)
            streams << id;
    const auto error = std::make_exception_ptr(base::Error(reason));
    for (const QString &id : std::as_const(calls)) {
        settle(id, std::nullopt, error);
        cleanup(id);
    }
    for (const QString &id : std::as_const(streams)) {
        const auto it = _streams.find(id);
        if (it == _streams.end())
            continue;
        std::shared_ptr<RpcStream> stream = it->second;
        _streams.erase(it);
        _streamTargets.erase(id);
        stream->addError(error);
        stream->close();
    }
    return std::size_t(calls.size() + streams.size());
}

void RemoteCallManager::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    for (auto &[id, timer] : _timers) {
        timer->stop();
        timer->deleteLater();
    }
    _timers.clear();
    auto pending = std::move(_pending);
    _pending.clear();
    const auto error = std::make_exception_ptr(base::Error(disposedText()));
    for (auto &[id, p] : pending) {
        if (p->done)
            continue;
        p->done = true;
        p->error = error;
        emit p->signal.settled();
    }
    auto streams = std::move(_streams);
    _streams.clear();
    _streamTargets.clear();
    for (auto &[id, stream] : streams) {
        stream->addError(error);
        stream->close();
    }
}

} // namespace agent

#include "remote_call_manager.moc"
