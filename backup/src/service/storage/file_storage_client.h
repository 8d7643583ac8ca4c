#pragma once

#include "backup/src/service/storage/zoltbak_storage_client_service.h"

namespace backup {

// Storage in a folder of the local file system (local or network-shared).
// Every remote path must stay inside basePath: an empty path (the storage
// root itself) and paths that climb out or are absolute are refused.
class FileStorageClient final : public ZoltbakStorageClientService
{
public:
    explicit FileStorageClient(QString basePath);

    QCoro::Task<void> createFolder(QString path) override;
    QCoro::Task<void> deleteFile(QString path) override;
    QCoro::Task<void> deleteFolder(QString path) override;
    QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) override;
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override;
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override;
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override;

    QString basePath() const { return _basePath; }

private:
    QString _getFullPath(const QString &path) const;

    QString _basePath;
};

} // namespace backup
