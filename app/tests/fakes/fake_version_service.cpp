/*
 * Plays the version endpoint and the download host over loopback HTTP, with answers taken from
 * public fields that a test sets. Version requests are counted and either answered at once or
 * parked as responders until releaseLatest(). File downloads bypass the responder and write to the
 * socket directly, so that the length header can be left out.
 */
#include "app/tests/fakes/fake_version_service.h"

#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QUrlQuery>

#include <utility>

namespace tavrio::test {

FakeVersionService::FakeVersionService()
{
    _port = listen(QHostAddress::LocalHost, 0);
}

QString FakeVersionService::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(_port);
}

QString FakeVersionService::fileUrl(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(_port).arg(name);
}

void FakeVersionService::answerLatest(QHttpServerResponder &responder) const
{
    responder.write(QByteArray::fromStdString(latest.dump()), {{"Content-Type", "application/json"}},
                    QHttpServerResponder::StatusCode::Ok);
}

void FakeVersionService::releaseLatest()
{
    // Cleared first, so requests arriving from now on are answered directly. The parked ones get
    // `latest` as it stands at release, not as it was when they came in.
    holdLatest = false;
    for (const auto &responder : std::exchange(_held, {}))
        answerLatest(*responder);
}

bool FakeVersionService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    if (path == QLatin1String("/api/versions/latest")) {
        ++latestRequests;
        // Empty when the query names no channel; each request overwrites the previous value.
        lastChannel = QUrlQuery(request.url()).queryItemValue(QStringLiteral("channel"));
        QHttpServerResponder responder = makeResponder(request, socket);
        // A responder can be moved but not copied, and parking it keeps the request open without
        // an answer.
        if (holdLatest)
            _held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
        else
            answerLatest(responder);
        return true;
    }
    if (path.startsWith(QLatin1String("/files/"))) {
        auto it = files.find(path.mid(7));
        // Returning false passes an unregistered name to missingHandler(), which answers 404.
        if (it == files.end())
            return false;
        const File &file = *it;
        // Written by hand so a test can leave the length out.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(file.status) + " X\r\nConnection: close\r\n";
        // With the length left out, the closing connection marks the end of the file.
        if (file.sendLength)
            head += "Content-Length: " + QByteArray::number(file.bytes.size()) + "\r\n";
        head += "\r\n";
        socket->write(head);
        socket->write(file.bytes);
        socket->disconnectFromHost();
        return true;
    }
    return false;
}

void FakeVersionService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace tavrio::test
