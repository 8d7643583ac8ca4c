#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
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
        QByteArray target;  // as sent: path and query, still encoded
        QMap<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false;  // never answer (a hung server)
        bool drop = false;    // close the connection without answering
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer() override;

    int port() const { return int(_server.serverPort()); }
    QString url() const;
    QList<Request> requests;
    // Answers keep the connection open for the next request instead of closing it.
    bool keepAlive = false;
    int connections = 0;

private:
    void _onReadable(QTcpSocket *socket);

    QTcpServer _server;
    Handler _handler;
    QMap<QTcpSocket *, QByteArray> _buffers;
};

} // namespace backup::test
