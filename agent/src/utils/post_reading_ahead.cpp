#include "agent/src/utils/post_reading_ahead.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cstring>
#include <utility>

namespace agent {
namespace {

// Qt hands a reply's read buffer size to its network thread only once that
// thread holds the request (set before, it is dropped); without it the thread
// reads on while the socket has more, so a peer that keeps it full is read
// whole before a size set once the headers are in gets through. The network
// thread asks for the body after it holds the request and reads no answer
// before the body is out, so the size goes along with each piece of the body
// and is in place before the answer's first byte.
class BodyCarryingReadAhead : public QIODevice
{
public:
    BodyCarryingReadAhead(QByteArray body, qint64 readAhead) : _body(std::move(body)), _readAhead(readAhead)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    void carryTo(QNetworkReply *reply) { _reply = reply; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return _body.size(); }

    bool seek(qint64 pos) override
    {
        if (!QIODevice::seek(pos))
            return false;
        _at = pos;
        return true;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (_reply)
            _reply->setReadBufferSize(_readAhead);
        const qint64 n = qMin(maxSize, _body.size() - _at);
        if (n <= 0)
            return 0;
        std::memcpy(data, _body.constData() + _at, size_t(n));
        _at += n;
        return n;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray _body;
    const qint64 _readAhead;
    qint64 _at = 0;
    QPointer<QNetworkReply> _reply;
};

} // namespace

QNetworkReply *postReadingAhead(QNetworkAccessManager *network, const QNetworkRequest &request, QByteArray body,
                                qint64 readAhead)
{
    QNetworkRequest sized(request);
    sized.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Over HTTP/2 the network thread opens the window again for all it
    // receives, read or not, so no read-ahead holds there.
    sized.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    auto *device = new BodyCarryingReadAhead(std::move(body), readAhead);
    QNetworkReply *reply = network->post(sized, device);
    device->setParent(reply);
    device->carryTo(reply);
    return reply;
}

} // namespace agent
