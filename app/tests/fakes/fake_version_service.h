#pragma once

#include "base/json_util.h"

#include <QtHttpServer/QAbstractHttpServer>

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QtHttpServer/QHttpServerResponder>

#include <memory>
#include <vector>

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
    // While set, answers to /api/versions/latest wait for releaseLatest().
    bool holdLatest = false;
    void releaseLatest();

private:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

    void answerLatest(QHttpServerResponder &responder) const;

    quint16 _port = 0;
    std::vector<std::unique_ptr<QHttpServerResponder>> _held;
};

} // namespace tavrio::test
