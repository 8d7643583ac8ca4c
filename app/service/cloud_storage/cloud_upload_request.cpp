#include "app/service/cloud_storage/cloud_upload_request.h"

#include "app/service/sync/sync_timers.h"
#include "backup/src/service/storage/storage_http.h"
#include "base/console.h"

namespace tavrio {

namespace {
constexpr int kTransferTimeoutMs = backup::StorageHttp::defaultTransferTimeoutMs;
}

QString uploadQueryText(const QList<UploadQueryItem> &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto &[name, value] : items) {
        const QString key = QString::fromLatin1(QUrl::toPercentEncoding(name));
        parts << (value ? QString(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(*value))) : key);
    }
    return parts.join(u'&');
}

QCoro::Task<bool> postUpload(QUrl url, QList<UploadQueryItem> query, QString authorization, QByteArray body,
                             int attempts, int retryDelayMs)
{
    const int limit = qMax(1, attempts);
    int failures = 0;
    for (;;) {
        url.setQuery(uploadQueryText(query), QUrl::StrictMode);
        backup::StorageHttpRequest request(url);
        request.setRawHeader("Content-Type", "application/octet-stream");
        request.setRawHeader("Accept", "*/*");
        request.setRawHeader("Authorization", authorization.toUtf8());
        int status = 0;
        try {
            const auto response = co_await backup::StorageHttp::send(request, "POST", body, kTransferTimeoutMs);
            status = response.status;
        } catch (const backup::StorageNetworkError &e) {
            base::printLine(e.timedOut() ? QStringLiteral("上传请求超时") : QStringLiteral("上传请求失败: 网络错误"));
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("上传请求失败: ") + QString::fromUtf8(e.what()));
        }
        if (status == 200)
            co_return true;
        if (status >= 400 && status <= 499)
            co_return false;
        if (status != 0)
            base::printLine(QStringLiteral("上传请求失败, statusCode: ") + QString::number(status));
        ++failures;
        if (failures >= limit)
            co_return false;
        co_await SyncTimers::current().sleep(qint64(failures) * retryDelayMs);
    }
}

} // namespace tavrio
