#include "backup/src/service/storage/storage_http.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace backup {

namespace {

struct DeleteLater
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

constexpr const char *timedOutProperty = "tavrioTimedOut";

ReplyPtr start(QNetworkAccessManager *network, QNetworkRequest request, const QByteArray &verb,
               const QByteArray &body, int transferTimeoutMs)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ReplyPtr reply;
    if (verb == "GET" && body.isEmpty())
        reply.reset(network->get(request));
    else if (verb == "HEAD")
        reply.reset(network->head(request));
    else
        reply.reset(network->sendCustomRequest(request, verb, body));
    // Our own idle timer: it restarts on every byte in either direction, so only
    // a silent peer is cut off, never a long transfer that keeps moving.
    if (transferTimeoutMs > 0) {
        QNetworkReply *raw = reply.get();
        auto *idle = new QTimer(raw);
        idle->setSingleShot(true);
        idle->setInterval(transferTimeoutMs);
        QObject::connect(idle, &QTimer::timeout, raw, [raw] {
            raw->setProperty(timedOutProperty, true);
            raw->abort();
        });
        const auto restart = [idle] { idle->start(); };
        QObject::connect(raw, &QNetworkReply::downloadProgress, idle, restart);
        QObject::connect(raw, &QNetworkReply::uploadProgress, idle, restart);
        QObject::connect(raw, &QNetworkReply::metaDataChanged, idle, restart);
        QObject::connect(raw, &QNetworkReply::finished, idle, &QTimer::stop);
        idle->start();
    }
    return reply;
}

StorageHttpResponse finish(QNetworkReply *reply, const QByteArray &verb)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const bool timedOut = reply->property(timedOutProperty).toBool()
                              || reply->error() == QNetworkReply::TimeoutError;
        // The path only: a query may carry tokens.
        const QString where = QString(QString::fromLatin1(verb) + u' '
                                      + reply->url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        throw StorageNetworkError(timedOut ? QString(QStringLiteral("网络请求超时: ") + where)
                                           : QString(QStringLiteral("网络请求失败: ") + where + QStringLiteral(", ")
                                                     + reply->errorString()),
                                  timedOut);
    }
    StorageHttpResponse out;
    out.status = status.toInt();
    out.headers = reply->rawHeaderPairs();
    return out;
}

} // namespace

QByteArray StorageHttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QCoro::Task<StorageHttpResponse> StorageHttp::send(QNetworkAccessManager *network, const QNetworkRequest &request,
                                                   const char *verb, const QByteArray &body, int transferTimeoutMs)
{
    const QByteArray method(verb);
    ReplyPtr reply = start(network, request, method, body, transferTimeoutMs);
    auto waiter = qCoro(reply.get());
    co_await waiter.waitForFinished();
    StorageHttpResponse out = finish(reply.get(), method);
    out.body = reply->readAll();
    co_return out;
}

QCoro::Task<StorageHttpResponse> StorageHttp::sendToFile(QNetworkAccessManager *network, const QNetworkRequest &request,
                                                         const char *verb, int okStatus, QSaveFile *sink,
                                                         int transferTimeoutMs)
{
    const QByteArray method(verb);
    ReplyPtr reply = start(network, request, method, QByteArray(), transferTimeoutMs);
    QNetworkReply *raw = reply.get();
    bool writeFailed = false;
    QByteArray errorBody;
    // Chunks go to disk as they arrive, so a large object never sits in memory.
    QObject::connect(raw, &QIODevice::readyRead, raw, [raw, sink, okStatus, &writeFailed, &errorBody] {
        const QByteArray chunk = raw->readAll();
        if (raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != okStatus) {
            errorBody.append(chunk.left(4096 - errorBody.size()));
            return;
        }
        if (!writeFailed && sink->write(chunk) != chunk.size())
            writeFailed = true;
    });
    auto waiter = qCoro(raw);
    co_await waiter.waitForFinished();
    StorageHttpResponse out = finish(raw, method);
    const QByteArray rest = raw->readAll();
    if (out.status == okStatus) {
        if (!writeFailed && sink->write(rest) != rest.size())
            writeFailed = true;
        if (writeFailed)
            throw FileSystemError(sink->errorString(), sink->fileName());
        if (raw->error() != QNetworkReply::NoError)
            throw StorageNetworkError(QString(QStringLiteral("网络请求失败: ") + raw->errorString()), false);
    } else {
        out.body = errorBody + rest;
    }
    co_return out;
}

QString StorageHttp::excerpt(const QByteArray &body, int limit)
{
    const QString text = QString::fromUtf8(body);
    return text.size() > limit ? text.left(limit) : text;
}

} // namespace backup
