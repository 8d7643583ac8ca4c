#include "app/service/mcp/mcp_body_gate.h"

#include "app/service/ai/text_bound.h"

#include "agent/src/jsonrpc/json_rpc_message.h"
#include "base/json_util.h"

#include <QTcpSocket>
#include <QTimer>

namespace tavrio {

namespace {

// A request head longer than this is no MCP request; the parser refuses
// it on its own, so the gate only stops copying it.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// After a refusal the rest of what the client sends is read and dropped for
// a while, so closing does not reset the connection before the client read
// the answer; past either limit the connection is cut.
constexpr qint64 kMaxDrainBytes = 64 * 1024 * 1024;
constexpr int kLingerMs = 5000;

const char *const kGateName = "mcpBodyGate";

std::optional<QByteArray> headerValue(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

std::optional<qint64> contentLength(const QByteArray &head)
{
    const std::optional<QByteArray> text = headerValue(head, "content-length");
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    // An unreadable length is the parser's to refuse; it cannot pass the bound here.
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

McpBodyGate::McpBodyGate(QTcpSocket *socket, QObject *parser, qint64 maxBodyBytes)
    : QObject(socket), _socket(socket), _parser(parser), _maxBodyBytes(maxBodyBytes)
{
    setObjectName(QString::fromLatin1(kGateName));
    // Connected before the parser is: each new piece is seen before it reads it.
    connect(socket, &QTcpSocket::readyRead, this, &McpBodyGate::_onReadyRead);
}

void McpBodyGate::install(QTcpSocket *socket, QObject *parser, qint64 maxBodyBytes)
{
    new McpBodyGate(socket, parser, maxBodyBytes);
}

void McpBodyGate::requestHandled(QTcpSocket *socket)
{
    if (!socket)
        return;
    if (auto *gate = socket->findChild<McpBodyGate *>(QString::fromLatin1(kGateName), Qt::FindDirectChildrenOnly))
        gate->_reset();
}

QByteArray McpBodyGate::refusalBody(qint64 maxBodyBytes)
{
    const base::Json body{{"jsonrpc", "2.0"},
                          {"error",
                           {{"code", -32000},
                            {"message", base::toStd(QStringLiteral("Payload Too Large: 请求体超过上限 ")
                                                    + TextBound::describe(maxBodyBytes))}}},
                          {"id", nullptr}};
    return QByteArray::fromStdString(body.dump());
}

void McpBodyGate::_reset()
{
    _head.clear();
    _headDone = false;
    _bodyBytes = 0;
}

void McpBodyGate::_onReadyRead()
{
    if (!_socket)
        return;
    if (_refused) {
        _drain();
        return;
    }
    // The parser reads inside a transaction, so what is available now is
    // exactly what it has not seen yet.
    const QByteArray fresh = _socket->peek(_socket->bytesAvailable());
    if (!_headDone) {
        const qsizetype room = kMaxHeadBytes - _head.size();
        _head += fresh.left(room);
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end >= 0) {
            _headDone = true;
            _bodyBytes = _head.size() - (end + 4) + qMax<qsizetype>(0, fresh.size() - room);
            _head.truncate(end);
            _inspectHead();
            if (_refused)
                return;
        } else if (_head.size() >= kMaxHeadBytes) {
            // No end of the head in sight: leave the refusal to the parser.
            _headDone = true;
            _bodyBytes = qMax<qsizetype>(0, fresh.size() - room);
        }
    } else {
        _bodyBytes += fresh.size();
    }
    if (_bodyBytes > _maxBodyBytes)
        _refuse();
}

void McpBodyGate::_inspectHead()
{
    const std::optional<qint64> length = contentLength(_head);
    if (length && *length > _maxBodyBytes) {
        _refuse();
        return;
    }
    // The HTTP server never answers an Expect on its own, so a client that
    // asks (curl does for bodies over 1 MiB) would wait its whole time-out
    // before sending the body. A body still owed is the gate's to invite.
    const std::optional<QByteArray> expect = headerValue(_head, "expect");
    if (expect && expect->toLower() == "100-continue" && _bodyBytes == 0)
        _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
}

void McpBodyGate::_refuse()
{
    _refused = true;
    // The parser gets nothing more of this connection: what it holds so far
    // stays under the bound and goes with the socket.
    if (_parser)
        disconnect(_socket, &QTcpSocket::readyRead, _parser, nullptr);
    if (_socket->isTransactionStarted())
        _socket->commitTransaction();
    const QByteArray body = refusalBody(_maxBodyBytes);
    _socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    _linger = new QTimer(this);
    _linger->setSingleShot(true);
    connect(_linger, &QTimer::timeout, this, [this] {
        if (_socket)
            _socket->abort();
    });
    _linger->start(kLingerMs);
    _drain();
}

void McpBodyGate::_drain()
{
    const qint64 available = _socket->bytesAvailable();
    _socket->skip(available);
    _drained += available;
    if (_drained > kMaxDrainBytes)
        _socket->abort();
}

} // namespace tavrio
