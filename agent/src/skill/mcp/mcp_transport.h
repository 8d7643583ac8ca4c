#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <chrono>

namespace agent {

// How one MCP session's JSON-RPC messages travel. `closed` is emitted once,
// whether the peer went away or `close` was called.
class McpTransport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~McpTransport() override = default;

    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> send(base::Json message) = 0;
    virtual QCoro::Task<void> close() = 0;
    // The version agreed in the initialize handshake, for transports that
    // must repeat it on every request.
    virtual void setProtocolVersion(const QString &version) { Q_UNUSED(version); }
    // How long one request may take, for transports that hold a connection per request.
    virtual void setRequestTimeout(std::chrono::milliseconds timeout) { Q_UNUSED(timeout); }
    // Why the transport ended the session itself (the peer sent a message past
    // the bound); empty when it closed for any other reason.
    const QString &closeReason() const { return _closeReason; }

signals:
    void messageReceived(const base::Json &message);
    void closed();
    void errorOccurred(const QString &error);

protected:
    QString _closeReason;
};

} // namespace agent
