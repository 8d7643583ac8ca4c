#pragma once

#include "backup/src/service/storage/s3_signer.h"
#include "backup/src/service/storage/storage_client_util.h"
#include "backup/src/utils/backup_error.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace backup {

struct StorageHttpRequest;

// An error answer of the S3 service: its code ("NoSuchKey", "NotImplemented" …),
// its message and the HTTP status.
class S3Error final : public BackupError
{
public:
    S3Error(QString code, QString s3Message, int status);
    // The same answer told of what was asked: "读取文件失败: 无权访问（403 AccessDenied）: key".
    S3Error(const S3Error &answer, const QString &operation, const QString &key);
    QString code() const { return _code; }
    QString s3Message() const { return _s3Message; }
    int status() const { return _status; }

private:
    QString _code;
    QString _s3Message;
    int _status;
};

struct S3ListPage
{
    QStringList keys;
    QStringList commonPrefixes;
    bool truncated = false;
    QString nextMarker; // v1: NextMarker; v2: NextContinuationToken
};

// The few S3 calls the storage needs, signed with Signature V4 over plain
// requests of StorageHttp. Credentials go only into the signature.
class S3Client final
{
public:
    explicit S3Client(S3Endpoint endpoint);
    ~S3Client();

    // Makes the bucket (tests and first set-up); an existing own bucket is no error.
    QCoro::Task<void> createBucket();
    QCoro::Task<void> putObject(QString key, QByteArray bytes);
    QCoro::Task<void> removeObject(QString key);
    QCoro::Task<QByteArray> getObject(QString key);
    QCoro::Task<qint64> statObject(QString key);
    QCoro::Task<QByteArray> getPartialObject(QString key, qint64 offset, qint64 length);
    // One page; an empty delimiter lists recursively.
    QCoro::Task<S3ListPage> listObjectsV1(QString prefix, QString delimiter, QString marker);
    QCoro::Task<S3ListPage> listObjectsV2(QString prefix, QString delimiter, QString continuationToken);

    // The encoded path and URL of an object (empty key: the bucket).
    QByteArray canonicalUri(const QString &key) const;
    QUrl url(const QString &key, const S3Signer::Pairs &query) const;
    QByteArray hostHeader() const;
    const S3Endpoint &endpoint() const { return _endpoint; }

    void setTransferTimeoutMs(int ms) { _transferTimeoutMs = ms; }

    // A listing page from its XML; throws on anything but a listing.
    static S3ListPage parseListPage(const QByteArray &xml, bool v2);

private:
    struct Call
    {
        const char *method = "GET";
        QString key;
        S3Signer::Pairs query;
        QByteArray body;
        QByteArray range;
    };
    QCoro::Task<QByteArray> _send(const Call &call, QList<QPair<QByteArray, QByteArray>> *headersOut);
    StorageHttpRequest _signed(const Call &call) const;

    S3Endpoint _endpoint;
    int _transferTimeoutMs;
};

} // namespace backup
