#pragma once

#include "base/json_util.h"

#include <QList>
#include <QMap>
#include <QTcpServer>

#include <functional>

namespace tavrio::test {

// A loopback cloud server for the note-share group: POST /<group> with a JSON
// body {arguments..., "method"}; answers 200 with the handler's JSON.
class ShareTestServer final : public QTcpServer
{
public:
    struct Call
    {
        QString group;
        QString method;
        base::Json body;
    };
    using Handler = std::function<base::Json(const base::Json &body)>;

    ShareTestServer();
    QString baseUrl() const;
    void on(const QString &method, Handler handler) { _handlers.insert(method, std::move(handler)); }

    QList<Call> calls;

private:
    void serve(QTcpSocket *socket);

    QMap<QString, Handler> _handlers;
};

} // namespace tavrio::test
