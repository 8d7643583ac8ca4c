#pragma once

#include "agent/src/rpc/rpc_stream.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

namespace agent {

class LanSender;

// The serving half of the RPC layer for one LAN connection of a device.
class RemoteCallServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteCallServer)

public:
    using Handler = std::function<QCoro::Task<base::Json>(base::Json params)>;
    using StreamHandler = std::function<std::shared_ptr<RpcStream>(base::Json params)>;

    RemoteCallServer(LanSender &client, QString deviceId);
    ~RemoteCallServer() override;

    void registerMethod(const QString &method, Handler handler);
    // A method that answers depending on who asks: it also gets the sender's
    // id as the host stamped it.
    using SenderHandler = std::function<QCoro::Task<base::Json>(base::Json params, QString senderId)>;
    void registerSenderMethod(const QString &method, SenderHandler handler);
    void registerStream(StreamHandler handler);

    // `senderId` is the fromId that the host stamped on the message; a request
    // whose fromDeviceId differs from it, or that is not addressed to this
    // device, is not served. Never fails.
    QCoro::Task<void> handleRequest(base::Json payload, QString senderId);

    void dispose();
    // Requests whose handler has not answered yet; teardown waits for them.
    int runningCount() const { return _running; }

private:
    void serveStream(const RpcRequest &request, const StreamHandler &handler);
    void answer(const RpcRequest &request, LanMessageType type, const base::Json &payload);
    void answerError(const RpcRequest &request, int code, const QString &message);

    LanSender &_client;
    QString _deviceId;
    std::map<QString, Handler> _handlers;
    std::map<QString, SenderHandler> _senderHandlers;
    std::map<QString, StreamHandler> _streamHandlers;
    bool _disposed = false;
    int _running = 0;
};

} // namespace agent
