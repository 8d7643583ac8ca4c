/*
 * Answers each request either from the test's fault or from the upstream server. The scripted
 * server's callback asks the fault first; without an answer from it, forwardRequest replays the
 * request over a new socket and parses the reply. Held and dropped replies are only marked here,
 * and the scripted server acts on the marks.
 */
#include "backup/tests/faulty_proxy.h"

#include "backup/src/service/storage/storage_http_response_parser.h"

#include <QTcpSocket>
#include <QUrl>

namespace backup::test {

using Request = ScriptedHttpServer::Request;
using Reply = ScriptedHttpServer::Reply;

Reply forwardRequest(const QString &upstreamUrl, const Request &request)
{
    const QUrl upstream(upstreamUrl);
    QTcpSocket socket;
    socket.connectToHost(upstream.host(), quint16(upstream.port(80)));
    if (!socket.waitForConnected(10000))
        return Reply{502, "upstream unreachable", {}, false};
    QByteArray out = request.method + ' ' + request.target + " HTTP/1.1\r\n";
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        // These two are written anew below; names are compared in lower case.
        if (it.key() != "connection" && it.key() != "content-length")
            out += it.key() + ": " + it.value() + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\nConnection: close\r\n\r\n"
           + request.body;
    socket.write(out);
    Reply reply;
    // A HEAD answer may state a length and carry no body, so the parser has to know the method.
    StorageHttpResponseParser parser(request.method == "HEAD", [&](QByteArrayView piece) { reply.body.append(piece); });
    while (!parser.done()) {
        // Bytes already buffered are read first, since waiting would wait for newer ones.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30000)) {
            // A body without a stated length ends when the connection closes; the parser decides
            // whether it is whole.
            if (socket.state() != QAbstractSocket::ConnectedState && parser.finishAtClose())
                break;
            return Reply{502, "upstream gave no complete answer", {}, false};
        }
        if (!parser.feed(socket.readAll()))
            return Reply{502, parser.error().toUtf8(), {}, false};
    }
    reply.status = parser.status();
    for (const auto &[name, value] : parser.headers()) {
        const QByteArray lower = name.toLower();
        // Framing is the proxy's own; a HEAD answer keeps the object's length.
        if (lower == "connection" || lower == "transfer-encoding"
            || (lower == "content-length" && request.method != "HEAD"))
            continue;
        reply.headers.append({name, value});
    }
    return reply;
}

FaultyProxy::FaultyProxy(QString upstreamUrl)
    : _upstream(std::move(upstreamUrl)), _server([this](const Request &request) {
          if (_fault) {
              if (auto answer = _fault(request)) {
                  // Held and dropped replies count too.
                  ++_faults;
                  return *answer;
              }
          }
          return forwardRequest(_upstream, request);
      })
{
}

Reply FaultyProxy::held()
{
    Reply reply;
    reply.hold = true;
    return reply;
}

void FaultyProxy::releaseHeld()
{
    // Goes past the fault, which could otherwise hold the request again.
    _server.answerHeld([this](const Request &request) { return forwardRequest(_upstream, request); });
}

Reply FaultyProxy::dropped()
{
    Reply reply;
    reply.drop = true;
    return reply;
}

} // namespace backup::test
