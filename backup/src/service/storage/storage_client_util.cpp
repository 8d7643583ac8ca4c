#include "backup/src/service/storage/storage_client_util.h"

#include "backup/src/utils/backup_error.h"

namespace backup {

S3Endpoint StorageClientUtil::createMinioClient(const QString &endpoint, const QString &accessKey,
                                                const QString &secretKey, const QString &bucket,
                                                const std::optional<QString> &region)
{
    S3Endpoint out;
    out.accessKey = accessKey;
    out.secretKey = secretKey;
    out.bucket = bucket;
    out.region = region;

    QString rest = endpoint;
    QString scheme;
    if (rest.startsWith(u"https://")) {
        scheme = QStringLiteral("https://");
    } else if (rest.startsWith(u"http://")) {
        scheme = QStringLiteral("http://");
        out.useTls = false;
    }
    rest.remove(0, scheme.size());
    const QString bucketLabel = QString(bucket + u'.');
    if (!bucket.isEmpty() && rest.startsWith(bucketLabel)) {
        rest.remove(0, bucketLabel.size());
        out.virtualHostStyle = true;
    }
    const qsizetype slash = rest.indexOf(u'/');
    const qsizetype colon = rest.indexOf(u':');
    // A colon after the first slash belongs to the path, not to a port.
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        out.host = rest.left(colon);
        const QString portText = rest.mid(colon + 1, slash < 0 ? -1 : slash - colon - 1);
        bool ok = false;
        const int port = portText.toInt(&ok, 10);
        if (!ok)
            throw BackupError(QString(QStringLiteral("Invalid port: ") + portText));
        // Zero or a negative number leaves the port unset, meaning the transport's default; an
        // empty port text, as in "host:", has already thrown.
        if (port >= 1)
            out.port = port;
    } else {
        out.host = slash < 0 ? rest : rest.left(slash);
    }
    return out;
}

} // namespace backup
