#pragma once

#include "agent/src/rpc/rpc_stream.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

class QTimer;

namespace agent {

class LanSender;

struct RpcStreamHandle
{
    QString requestId;
    std::shared_ptr<RpcStream> stream;
};

// The calling half of the RPC layer for one LAN connection of a device.
class RemoteCallManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteCallManager)

public:
    RemoteCallManager(LanSender &client, QString deviceId, int timeoutMs = RpcRequest::defaultTimeoutMs);
    ~RemoteCallManager() override;

    // The reply map {success, result, error}. Fails with RpcException,
    // RpcTimeoutError ("RPC 调用超时") or "RemoteCallManager 已释放".
    QCoro::Task<base::Json> invoke(QString method, base::Json params, QString toDeviceId);
    RpcStreamHandle invokeStreamWithId(base::Json params, QString toDeviceId);

    // Each answer counts only from the device the call went to (the sender
    // the host stamps); another peer's answer to it is dropped.
    void handleResponse(const base::Json &payload, const QString &fromDeviceId);
    void handleError(const base::Json &payload, const QString &fromDeviceId);
    void handleStreamChunk(const base::Json &payload, const QString &fromDeviceId);
    void handleStreamEnd(const base::Json &payload, const QString &fromDeviceId);

    // The calls and streams to a device that left fail now with `reason`:
    // nothing routes their answers any more. Answers how many there were.
    std::size_t failCallsTo(const QString &toDeviceId, const QString &reason);

    void dispose();
    bool isDisposed() const { return _disposed; }
    std::size_t pendingCount() const { return _pending.size(); }
    std::size_t streamCount() const { return _streams.size(); }

private:
    struct Pending;
    void send(const RpcRequest &request);
    void cleanup(const QString &requestId);
    void settle(const QString &requestId, std::optional<base::Json> value, std::exception_ptr error);
    // Whether `fromDeviceId` is the device the call or stream `requestId` went to.
    bool answeredByCallee(const QString &requestId, const QString &fromDeviceId) const;

    LanSender &_client;
    QString _deviceId;
    int _timeoutMs;
    std::map<QString, std::shared_ptr<Pending>> _pending;
    std::map<QString, std::shared_ptr<RpcStream>> _streams;
    std::map<QString, QString> _streamTargets;
    std::map<QString, QTimer *> _timers;
    bool _disposed = false;
};

} // namespace agent
