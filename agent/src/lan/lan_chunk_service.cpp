/*
 * Streams files to and from the LAN host, and makes small GETs, as coroutines that each own a
 * network manager for one exchange. The managers are listed in a shared list, through which the
 * service can end exchanges that still wait. Each coroutine builds its request, has the
 * certificate check attached before control returns to the event loop, then waits for the reply to
 * finish. After that wait it uses only what its own frame holds, so the service itself may be gone
 * by then.
 */
#include "agent/src/lan/lan_chunk_service.h"

#include "agent/src/lan/lan_security.h"
#include "agent/src/persistence/state_error.h"

#include "base/app_context.h"
#include "base/error.h"

#include "base/json_util.h"
#include "base/outside_json.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <utility>

namespace agent {

// A request's own network manager, and with it its reply: the service can end
// it while the request waits.
class LanChunkService::Request
{
public:
    // Shares ownership of the list, so a request that outlives the service can still take itself
    // off it.
    explicit Request(std::shared_ptr<Managers> all) : _all(std::move(all)), _network(new QNetworkAccessManager)
    {
        _all->append(_network);
    }
    ~Request()
    {
        _all->removeAll(_network);
        // Deleting the manager deletes its replies too, as they are its children. If abortAll()
        // already did this, the pointer is null and nothing happens.
        delete _network.data();
    }
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;
    QNetworkAccessManager *operator->() const { return _network.data(); }

private:
    std::shared_ptr<Managers> _all;
    QPointer<QNetworkAccessManager> _network;
};

void LanChunkService::abortAll()
{
    // Works on a copy, so a request that leaves the list meanwhile cannot disturb the loop.
    const Managers managers = *_inFlight;
    for (const QPointer<QNetworkAccessManager> &network : managers) {
        if (!network)
            continue;
        // Their callers resume on a later turn, fail, and free the manager.
        for (const QPointer<QNetworkReply> &reply : network->findChildren<QNetworkReply *>())
            if (reply)
                reply->abort();
    }
    // No later turn comes as the application ends: the managers go now, and
    // their waiting callers with no reply to resume them.
    if (base::AppContext::isShuttingDown()) {
        for (const QPointer<QNetworkAccessManager> &network : managers)
            delete network.data();
    }
}

void LanChunkService::guard(QNetworkReply *reply) const
{
    if (_settings.plaintext)
        return;
    // Copied into the handlers, so a later setSettings() does not change the check for a request
    // already under way.
    const QString pin = _settings.pinnedFingerprint;
    // A self-signed host is trusted only through its pinned fingerprint.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, pin](const QList<QSslError> &) {
        if (!pin.isEmpty() && lan_security::fingerprint(reply->sslConfiguration().peerCertificate()) == pin)
            reply->ignoreSslErrors();
    });
    // A certificate that raises no TLS error never reaches the handler above, so the pin is
    // compared again here, before any request data is sent. With an empty pin every TLS connection
    // ends here.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, pin] {
        if (pin.isEmpty() || lan_security::fingerprint(reply->sslConfiguration().peerCertificate()) != pin)
            reply->abort();
    });
}

QCoro::Task<FileUploadResult> LanChunkService::uploadFile(QString path, QUrl url, TransferProgress progress)
{
    if (!QFileInfo(path).isFile())
        throw FileNotFoundException(QStringLiteral("File not found: ") + path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw FileNotFoundException(QStringLiteral("File not found: ") + path);
    // Taken once, so the announced length and the progress total agree.
    const qint64 size = file->size();
    // Declared after the file and so destroyed before it: the reply reads from the file as it
    // sends and must go first.
    const Request network(_inFlight);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    // Names travel percent-encoded UTF-8: header values are ASCII.
    request.setRawHeader("x-file-name", QUrl::toPercentEncoding(QFileInfo(path).fileName()));
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const QPointer<QNetworkReply> reply = network->post(request, file.get());
    guard(reply);
    if (progress) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, [progress, size](qint64 sent, qint64) {
            // With 500 of 2000 bytes sent the fraction is 0.25; an empty file counts as 1.0, which
            // avoids dividing by zero.
            progress(size > 0 ? double(sent) / double(size) : 1.0, sent, size);
        });
    }
    co_await qCoro(reply.data()).waitForFinished();
    // The reply is null if its manager was deleted during the wait.
    if (!reply)
        throw UploadException(QStringLiteral("Upload failed: ended"));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status != 200) {
        // Status 0 means no HTTP answer came at all, so only the network error text can explain
        // the failure.
        if (status == 0)
            throw UploadException(QStringLiteral("Upload failed: ") + reply->errorString());
        throw UploadException(QStringLiteral("Upload failed: ") + QString::number(status));
    }
    base::Json answer = base::parseOutsideJson(body);
    auto fileId = base::stringMember(answer, "fileId");
    // A 200 answer without a text fileId fails too, but as a TypeError rather than an
    // UploadException.
    if (!fileId)
        throw TypeError(QStringLiteral("fileId: expected text"));
    co_return FileUploadResult{*fileId};
}

// The arguments are taken by value because the coroutine frame must keep them across the wait.
QCoro::Task<std::pair<int, QByteArray>> LanChunkService::get(QUrl url, int timeoutMs,
                                                              QList<std::pair<QByteArray, QByteArray>> headers)
{
    const Request network(_inFlight);
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Counts time without any transferred bytes, so an answer that keeps flowing may take longer
    // in total.
    request.setTransferTimeout(timeoutMs);
    const QPointer<QNetworkReply> reply = network->get(request);
    guard(reply);
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        throw base::Error(QStringLiteral("ended"));
    // abortAll() and a failed pin check also cancel the reply, so they are reported as a timeout
    // as well.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw base::Error(QStringLiteral("timeout"));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No answer is thrown, so the returned status is never 0; HTTP errors such as 404 are returned
    // for the caller to judge.
    if (status == 0)
        throw base::Error(reply->errorString());
    co_return std::make_pair(status, reply->readAll());
}

QCoro::Task<void> LanChunkService::downloadFile(QString savePath, QUrl url, TransferProgress progress)
{
    const Request network(_inFlight);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const QPointer<QNetworkReply> reply = network->get(request);
    guard(reply);
    // These four are shared between the readyRead handler and the code after the wait.
    auto out = std::make_shared<QFile>(savePath);
    auto failed = std::make_shared<QString>();
    auto received = std::make_shared<qint64>(0);
    auto opened = std::make_shared<bool>(false);
    QNetworkReply *r = reply.data();
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, out, failed, received, opened, progress] {
        if (!failed->isEmpty())
            return;
        // The body of an error answer stays in the reply, so it is never written as the file's
        // content.
        if (r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (!*opened) {
            *opened = true;
            if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                *failed = out->errorString();
                r->abort();
                return;
            }
        }
        const QByteArray block = r->readAll();
        // A short write, as on a full disk, stops the transfer; the reason is kept because abort()
        // would leave only a cancellation error.
        if (out->write(block) != block.size()) {
            *failed = out->errorString();
            r->abort();
            return;
        }
        *received += block.size();
        if (progress) {
            // Without a Content-Length the total is -1 and the fraction stays 0.0; with 300 of
            // 1200 bytes it is 0.25.
            const qint64 total = r->header(QNetworkRequest::ContentLengthHeader).isValid()
                ? r->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                : -1;
            progress(total >= 1 ? double(*received) / double(total) : 0.0, *received, total);
        }
    });
    co_await qCoro(r).waitForFinished();
    if (!reply)
        throw DownloadException(QStringLiteral("Download failed: ended"));
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    auto discard = [&] {
        out->close();
        out->remove();
    };
    if (status != 200) {
        discard();
        if (status == 0)
            throw DownloadException(QStringLiteral("Download failed: ") + r->errorString());
        throw DownloadException(QStringLiteral("Download failed: ") + QString::number(status));
    }
    if (!failed->isEmpty() || r->error() != QNetworkReply::NoError) {
        // A local file error comes first, since the reply's own error would then only tell of the
        // abort.
        const QString error = failed->isEmpty() ? r->errorString() : *failed;
        discard();
        throw DownloadException(QStringLiteral("Download failed: ") + error);
    }
    // An empty body may never fire readyRead, so the empty file is created here.
    if (!*opened && !out->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DownloadException(QStringLiteral("Download failed: ") + out->errorString());
    // Picks up bytes that the handler has not read by the time the reply finished.
    const QByteArray rest = r->readAll();
    if (!rest.isEmpty() && out->write(rest) != rest.size()) {
        discard();
        throw DownloadException(QStringLiteral("Download failed: ") + out->errorString());
    }
    out->close();
}

} // namespace agent
