#include "app/utils/zolt_download_utils.h"

#include "base/error.h"

#include <qcoro/qcoronetworkreply.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    QFile out(path);
    bool writing = false;
    bool writeFailed = false;
    bool timedOut = false;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), [&] {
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
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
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
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
    co_await reply.get();
    connectTimer.stop();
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
