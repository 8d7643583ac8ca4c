#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpServer>

namespace tavrio::test {

// A loopback picture host. Each path answers one way: a body with its
// Content-Length, a body streamed without one, a status without body, or
// never (the request hangs until the client gives up).
class FakeImageHost final : public QTcpServer
{
public:
    enum class Mode { sized, streamed, status, stall };
    struct Answer
    {
        Mode mode = Mode::sized;
        int status = 200;
        QByteArray body;
    };

    FakeImageHost();
    QString url(const QString &path) const;
    void on(const QString &path, Answer answer) { _answers.insert(path, std::move(answer)); }
    int hits(const QString &path) const { return _hits.value(path); }

    // A PNG of the given size: a diagonal two-colour picture.
    static QByteArray png(int width, int height);

private:
    void answer(QTcpSocket *socket, const QByteArray &request);

    QMap<QString, Answer> _answers;
    QMap<QString, int> _hits;
};

} // namespace tavrio::test
