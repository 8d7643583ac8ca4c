#pragma once

#include "base/json_util.h"

#include <QtHttpServer/QAbstractHttpServer>

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

namespace tavrio::test {

// A loopback stand-in for the version service and its download host:
// GET /api/versions/latest answers `latest`; GET /files/<name> sends the file
// registered under that name, as the file says.
class FakeVersionService final : public QAbstractHttpServer
{
public:
    struct File
    {
        QByteArray bytes;
        bool sendLength = true;
        int status = 200;
    };

    FakeVersionService();

    QString apiBase() const;
    QString fileUrl(const QString &name) const;

    base::Json latest;
    int latestRequests = 0;
    QString lastChannel;
    QHash<QString, File> files;

private:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

    quint16 _port = 0;
};

} // namespace tavrio::test
