#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

class QTcpSocket;
class QTimer;

namespace tavrio {

// Watches one connection of the in-app MCP server before the HTTP parser
// reads it, and refuses a request whose body passes the bound: at its head
// when Content-Length says so, otherwise as soon as that many body bytes
// arrived. The refused request is answered 413 and never handed to the
// parser, so its bytes are dropped instead of buffered; the connection is
// drained briefly so the answer reaches a client that is still sending.
class McpBodyGate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpBodyGate)

public:
    // Installs the gate on `socket`, ahead of `parser`'s reading of it.
    static void install(QTcpSocket *socket, QObject *parser, qint64 maxBodyBytes);
    // The request on `socket` reached the parser whole: the next one starts counting.
    static void requestHandled(QTcpSocket *socket);

    static QByteArray refusalBody(qint64 maxBodyBytes);

private:
    McpBodyGate(QTcpSocket *socket, QObject *parser, qint64 maxBodyBytes);

    void _onReadyRead();
    void _inspectHead();
    void _refuse();
    void _drain();
    void _reset();

    QPointer<QTcpSocket> _socket;
    QPointer<QObject> _parser;
    const qint64 _maxBodyBytes;
    QByteArray _head;
    bool _headDone = false;
    qint64 _bodyBytes = 0;
    bool _refused = false;
    qint64 _drained = 0;
    QTimer *_linger = nullptr;
};

} // namespace tavrio
