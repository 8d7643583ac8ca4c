#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;

namespace agent {

struct HttpRequestHead
{
    QByteArray method;
    QString path; // without the leading slash
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    qint64 contentLength = 0;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP/1.1 exchange on a (TLS) socket: reads the head, hands WebSocket
// upgrades on untouched, streams the body to the route's sink and the answer
// from a file without holding either in memory. One request per connection.
class LanHttpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanHttpConnection)

public:
    bool headReceived() const { return _headDone; }
    using RequestHandler = std::function<void(LanHttpConnection &, const HttpRequestHead &)>;
    using UpgradeHandler = std::function<void(QTcpSocket *)>;

    static constexpr int maxHeadBytes = 16 * 1024;

    LanHttpConnection(QTcpSocket *socket, qint64 maxBodyBytes, RequestHandler onRequest, UpgradeHandler onUpgrade);
    ~LanHttpConnection() override;

    // Set by the route before returning, to receive the body piece by piece;
    // onBodyEnd runs once the whole body arrived. A sink answering false stops.
    std::function<bool(const QByteArray &)> bodySink;
    std::function<void()> onBodyEnd;
    // Runs when the body is cut short (peer gone, error).
    std::function<void()> onBodyAborted;

    void respond(int status, const QByteArray &body, HttpHeaders headers = {});
    // Sends `length` bytes of `file` from `offset`, pacing by what the socket took.
    void respondFile(int status, std::unique_ptr<QFile> file, qint64 offset, qint64 length, HttpHeaders headers);

    bool responded() const { return _responded; }

private:
    void readHead();
    void readBody();
    void pumpFile();
    void writeHead(int status, qint64 contentLength, const HttpHeaders &headers);
    void finish();
    void abortBody();

    QPointer<QTcpSocket> _socket;
    qint64 _maxBodyBytes;
    RequestHandler _onRequest;
    UpgradeHandler _onUpgrade;
    bool _headDone = false;
    qint64 _bodyLeft = 0;
    bool _responded = false;
    std::unique_ptr<QFile> _file;
    qint64 _fileLeft = 0;
};

QByteArray httpReason(int status);

} // namespace agent
