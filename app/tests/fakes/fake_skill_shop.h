#pragma once

#include "base/json_util.h"

#include <QtHttpServer/QAbstractHttpServer>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpSocket;

namespace tavrio::test {

// A loopback skill shop: GET /api/skills and /api/skills/search page through
// `skills` (keyword matched in the name), GET /files/<name> sends a file.
// Any path can be given a fixed answer instead; every request is recorded.
class FakeSkillShop final : public QAbstractHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool sendLength = true;
        // Never answered: the client's limit ends the request.
        bool stall = false;
    };
    struct Request
    {
        QString path;
        QUrlQuery query;
        std::optional<QByteArray> authorization;
    };

    FakeSkillShop();

    quint16 port() const { return _port; }
    QString apiBase() const;
    QString fileUrl(const QString &name) const;

    // One published skill with one attachment served from /files/<fileName>.
    static base::Json skill(qint64 id, const QString &name, const QString &fileName, const QString &downloadUrl);

    QList<base::Json> skills;
    QHash<QString, QByteArray> files;
    QHash<QString, Answer> answers; // by path
    QList<Request> requests;
    // Requests to one path.
    QList<Request> requestsTo(const QString &path) const;

private:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;
    Answer pageOf(const QUrlQuery &query) const;

    quint16 _port = 0;
};

} // namespace tavrio::test
