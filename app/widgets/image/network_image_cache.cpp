#include "app/widgets/image/network_image_cache.h"

#include "base/app_context.h"
#include "base/background.h"
#include "base/delete_later.h"
#include "base/reset_registry.h"

#include <qcoro/qcoronetworkreply.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tavrio {

namespace {

// Pictures beyond this are refused before decoding: a small file can claim a
// huge canvas.
constexpr int kMaxDimension = 8192;
// Decoded pictures kept, in KiB.
constexpr int kCacheCostKiB = 16 * 1024;

QPointer<NetworkImageCache> &slot()
{
    static QPointer<NetworkImageCache> cache;
    return cache;
}

struct Transfer
{
    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
};

} // namespace

NetworkImageCache &NetworkImageCache::instance()
{
    if (!slot()) {
        slot() = new NetworkImageCache(qApp);
        [[maybe_unused]] static const bool registered = base::registerViewReset(&NetworkImageCache::resetForTesting);
    }
    return *slot();
}

void NetworkImageCache::resetForTesting()
{
    auto &cache = instance();
    cache._images.clear();
    cache._loading.clear();
    cache._failed.clear();
    cache._limits = Limits{};
    cache._requests = 0;
}

NetworkImageCache::NetworkImageCache(QObject *parent)
    : QObject(parent), _network(new QNetworkAccessManager(this)), _images(kCacheCostKiB)
{
}

QImage NetworkImageCache::image(const QString &url) const
{
    if (const QImage *found = _images.object(url))
        return *found;
    return {};
}

void NetworkImageCache::fetch(const QString &url)
{
    if (url.isEmpty() || _images.contains(url) || _loading.contains(url))
        return;
    const QUrl address(url);
    // A profile's picture address comes from the server: never read local
    // files or other schemes through it.
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        fail(url);
        return;
    }
    _failed.remove(url);
    _loading.insert(url);
    download(url);
}

void NetworkImageCache::fail(const QString &url)
{
    _loading.remove(url);
    _failed.insert(url);
    Q_EMIT imageFailed(url);
}

QCoro::Task<void> NetworkImageCache::download(QString url)
{
    const Limits limits = _limits;
    ++_requests;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Deleted later: the reply may finish inside one of its own signals.
    const base::LaterPtr<QNetworkReply> reply(_network->get(request));
    auto transfer = std::make_shared<Transfer>();
    QNetworkReply *raw = reply.get();
    QTimer::singleShot(limits.timeoutMs, raw, [transfer, raw] {
        transfer->timedOut = true;
        raw->abort();
    });
    connect(raw, &QNetworkReply::metaDataChanged, raw, [transfer, raw, limits] {
        bool known = false;
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > limits.maxBytes) {
            transfer->tooLarge = true;
            raw->abort();
        }
    });
    connect(raw, &QNetworkReply::readyRead, raw, [transfer, raw, limits] {
        if (transfer->tooLarge)
            return;
        transfer->body += raw->readAll();
        if (transfer->body.size() > limits.maxBytes) {
            transfer->tooLarge = true;
            transfer->body.clear();
            raw->abort();
        }
    });
    co_await raw;
    if (!transfer->tooLarge && !transfer->timedOut)
        transfer->body += raw->readAll();
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !transfer->tooLarge && !transfer->timedOut && raw->error() == QNetworkReply::NoError
        && status >= 200 && status < 300 && transfer->body.size() <= limits.maxBytes;
    if (!ok) {
        const QString why = transfer->timedOut   ? QStringLiteral("timed out")
                            : transfer->tooLarge ? QStringLiteral("too large")
                                                 : raw->errorString();
        qWarning().noquote() << "[NetworkImage] not loaded:" << url << why;
        fail(url);
        co_return;
    }
    const QByteArray bytes = transfer->body;
    const int maxSide = limits.maxSide;
    const QImage decoded = co_await base::runInBackground([bytes, maxSide] { return decode(bytes, maxSide); });
    // A reset while decoding dropped this download.
    if (!_loading.contains(url))
        co_return;
    if (decoded.isNull()) {
        fail(url);
        co_return;
    }
    _loading.remove(url);
    _images.insert(url, new QImage(decoded), qMax(1, int(decoded.sizeInBytes() / 1024)));
    Q_EMIT imageReady(url);
}

QImage NetworkImageCache::decode(const QByteArray &bytes, int maxSide)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(128);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxDimension || size.height() > kMaxDimension)
        return {};
    if (maxSide > 0 && qMin(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

} // namespace tavrio
