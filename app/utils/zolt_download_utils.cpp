#include "app/utils/zolt_download_utils.h"

#include "base/error.h"

#include "base/signal_within.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

namespace tavrio {

namespace {
constexpr int kConnectTimeoutMs = 1000;
}

QCoro::Task<void> ZoltDownloadUtils::downloadFile(cloud_client::ZoltFile file, QString path)
{
    const QString url = file.url.value_or(QString());
    if (path.isEmpty() || url.isEmpty())
        co_return;
    // The manager and the reply go with deleteLater once the handlers below,
    // which reach into this frame, are cut: Qt may still be inside the reply.
    auto *network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QPointer<QNetworkReply> reply = network->get(request);
    QList<QMetaObject::Connection> handlers;
    const auto release = qScopeGuard([&handlers, network, reply] {
        for (const QMetaObject::Connection &handler : handlers)
            QObject::disconnect(handler);
        if (reply) {
            if (reply->isRunning())
                reply->abort();
            reply->deleteLater();
        }
        network->deleteLater();
    });

    QFile out(path);
    bool writing = false;
    bool writeFailed = false;
    bool timedOut = false;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    handlers << QObject::connect(&connectTimer, &QTimer::timeout, reply.data(), [&] {
        timedOut = true;
        reply->abort();
    });
    connectTimer.start(kConnectTimeoutMs);
    auto drain = [&] {
        if (!writing || writeFailed)
            return;
        const QByteArray chunk = reply->readAll();
        if (out.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    };
    handlers << QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(), [&] {
        connectTimer.stop();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && !writing) {
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                writeFailed = true;
                reply->abort();
                return;
            }
            writing = true;
        }
    });
    handlers << QObject::connect(reply.data(), &QNetworkReply::readyRead, reply.data(), drain);
    // Resumed from the event loop, never inside the reply's own emission.
    if (!reply->isFinished())
        co_await base::signalWithin(reply.data(), &QNetworkReply::finished, std::nullopt);
    connectTimer.stop();
    if (!reply)
        throw base::Error(QStringLiteral("下载失败: ") + url);
    drain();
    out.close();
    if (writeFailed)
        throw base::Error(QStringLiteral("写入文件失败: ") + out.errorString());
    if (timedOut)
        throw base::Error(QStringLiteral("连接超时: ") + url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 300)
        throw base::Error(QStringLiteral("下载失败: ") + reply->errorString());
}

QCoro::Task<void> ZoltDownloadUtils::saveWebFile(QByteArray, QString)
{
    co_return;
}

} // namespace tavrio
