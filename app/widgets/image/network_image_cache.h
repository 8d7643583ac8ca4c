#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace tavrio {

// Pictures shown from the network (user avatars): downloaded once, decoded
// off the UI thread and kept in memory. Views ask with `fetch`, paint their
// fall-back until `imageReady` names their address, and keep it on failure.
class NetworkImageCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkImageCache)

public:
    struct Limits
    {
        // The whole download, connection included; a stalled server cannot
        // keep a request open.
        int timeoutMs = 15000;
        qint64 maxBytes = 5 * 1024 * 1024;
        // Decoded pictures are scaled down so their shorter side is at most this.
        int maxSide = 256;
    };

    static NetworkImageCache &instance();
    static void resetForTesting();

    void setLimits(const Limits &limits) { _limits = limits; }
    const Limits &limits() const { return _limits; }

    // The decoded picture, or a null image while none is cached.
    QImage image(const QString &url) const;
    // Starts the download unless the picture is cached or already on its way.
    // Only http and https addresses are fetched.
    void fetch(const QString &url);
    bool isLoading(const QString &url) const { return _loading.contains(url); }
    bool hasFailed(const QString &url) const { return _failed.contains(url); }
    // Lets the next `fetch` of a failed address try again (a user's retry).
    void clearFailure(const QString &url) { _failed.remove(url); }
    int requestCount() const { return _requests; }

    // Decodes picture bytes, refusing oversized pictures; a null image when
    // the bytes are no picture. Safe on any thread.
    static QImage decode(const QByteArray &bytes, int maxSide);

Q_SIGNALS:
    void imageReady(const QString &url);
    void imageFailed(const QString &url);

private:
    explicit NetworkImageCache(QObject *parent);
    QCoro::Task<void> download(QString url);
    void fail(const QString &url);

    QNetworkAccessManager *_network;
    Limits _limits;
    QCache<QString, QImage> _images;
    QSet<QString> _loading;
    QSet<QString> _failed;
    int _requests = 0;
};

} // namespace tavrio
