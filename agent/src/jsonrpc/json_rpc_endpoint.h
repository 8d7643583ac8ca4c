#pragma once

#include "agent/src/jsonrpc/json_rpc_message.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace agent::jsonrpc {

// One side of a JSON-RPC 2.0 conversation: numbers outgoing requests, matches
// their answers, and dispatches incoming requests through a handler table.
// How messages travel is the owner's business: it passes outgoing messages
// through `sender` and feeds incoming ones into `handleIncoming`.
class JsonRpcEndpoint final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JsonRpcEndpoint)

public:
    using Sender = std::function<QCoro::Task<void>(const base::Json &message)>;
    // Returns the result, or throws JsonRpcError to answer with an error.
    using RequestHandler = std::function<QCoro::Task<base::Json>(const base::Json &params)>;
    using NotificationHandler = std::function<void(const base::Json &params)>;

    explicit JsonRpcEndpoint(Sender sender, QObject *parent = nullptr);
    ~JsonRpcEndpoint() override;

    void setRequestHandler(const QString &method, RequestHandler handler);
    void setNotificationHandler(const QString &method, NotificationHandler handler);

    // Throws JsonRpcError on an error answer, std::runtime_error on a time-out,
    // a send failure or `failPending`.
    QCoro::Task<base::Json> request(QString method, base::Json params, std::chrono::milliseconds timeout);
    QCoro::Task<void> notify(QString method, base::Json params = nullptr);

    // Takes a single message or a batch.
    void handleIncoming(const base::Json &json);

    // Ends every waiting request with `reason` (the connection is gone).
    void failPending(const QString &reason);

    int pendingCount() const { return int(_pending.size()); }

    // One request waiting for its answer; public for the send that runs beside it.
    struct Pending;

private:
    void _handleOne(const base::Json &json);
    QCoro::Task<void> _answer(JsonRpcMessage request);
    QCoro::Task<void> _sendQuietly(base::Json message);

    Sender _sender;
    qint64 _nextId = 1;
    QHash<qint64, std::shared_ptr<Pending>> _pending;
    QHash<QString, RequestHandler> _requestHandlers;
    QHash<QString, NotificationHandler> _notificationHandlers;
};

} // namespace agent::jsonrpc
