#pragma once

#include "backup/src/service/storage/zoltbak_storage_client_service.h"

#include <memory>

namespace backup {

class S3Client;
class S3Error;

// Storage in one bucket of an S3-compatible service (Amazon S3, MinIO …).
// Object keys are the remote paths; a folder is a key prefix ending in "/".
class MinioStorageClient final : public ZoltbakStorageClientService
{
public:
    MinioStorageClient(const QString &endpoint, const QString &accessKey, const QString &secretKey,
                       const QString &bucket, const std::optional<QString> &region);
    ~MinioStorageClient() override;

    // Settings "endpoint", "accessKey", "secretKey", "bucket", "region"; protected values are opened here.
    static std::shared_ptr<ZoltbakStorageClientService> fromSettings(const base::Json &settings);

    QCoro::Task<void> createFolder(QString path) override;
    QCoro::Task<void> deleteFile(QString path) override;
    QCoro::Task<void> deleteFolder(QString path) override;
    QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) override;
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override;
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override;
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override;

    S3Client &s3() { return *_client; }

    static bool _isNotImplementedError(const S3Error &error);

private:
    QCoro::Task<QList<ZoltbakStorageFile>> _listFilesFallbackV2(QString prefix, QString path);
    QCoro::Task<std::optional<QByteArray>> _readFileFallback(QString key);
    QCoro::Task<void> _put(QString path, QByteArray bytes, QString failure);

    std::shared_ptr<S3Client> _client;
    QString _bucket;
};

} // namespace backup
