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
    // Why the session ended from the server's side (a message past the bound,
    // a server process that exited); empty when it closed for any other reason.
    const QString &closeReason() const { return _closeReason; }
    // The first thing the server wrote that was no MCP message, cut short;
    // empty while everything it wrote was one.
    const QString &unreadableOutput() const { return _unreadableOutput; }

signals:
    void messageReceived(const base::Json &message);
    void closed();
    void errorOccurred(const QString &error);

protected:
    QString _closeReason;
    QString _unreadableOutput;
};

} // namespace agent
