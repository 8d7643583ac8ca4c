#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>

namespace backup::test {

// A loopback HTTP/1.1 server that answers from a script, for the answers no
// real server gives on demand (malformed XML, a 5xx, silence, exact statuses).
class ScriptedHttpServer final : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                    // as sent: path and query, still encoded
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false; // never answer (a hung server)
        bool drop = false;   // close the connection without answering
        bool hold = false;   // answer only once answerHeld is called (a slow server)
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer() override;

    int port() const { return int(_server.serverPort()); }
    // Answers the requests held so far, each with `handler`'s reply.
    void answerHeld(const Handler &handler);
    int heldCount() const { return int(_held.size()); }
    QString url() const;
    QList<Request> requests;
    // Answers keep the connection open for the next request instead of closing it.
    bool keepAlive = false;
    int connections = 0;

private:
    void _onReadable(QTcpSocket *socket);
    // False when the connection is to close after it.
    bool _write(QTcpSocket *socket, const Request &request, const Reply &reply);

    QTcpServer _server;
    Handler _handler;
    QMap<QTcpSocket *, QByteArray> _buffers;
    QList<QPair<QPointer<QTcpSocket>, Request>> _held;
};

} // namespace backup::test
