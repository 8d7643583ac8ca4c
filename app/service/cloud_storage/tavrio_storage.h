#pragma once

#include "app/service/cloud_storage/resumable_upload_config.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/async_mutex.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/runtime/session_storage.h"

#include <QHash>

#include <memory>
#include <optional>

namespace cloud_client {
class Client;
class SessionManager;
} // namespace cloud_client

namespace tavrio {

// The session key of a private server lives in the configuration store, protected.
using LocalServerSessionStorage = cloud_client::LocalSessionStorage;

// Backup storage on the product's own cloud server (the official deployment
// or a private one): folders and listings through its zoltbakStorage
// endpoint, reads by HTTP GET, uploads in chunks to its storage route.
// Neither the session key nor the server's address is ever written to a
// message or the console.
class TavrioStorage final : public backup::ZoltbakStorageClientService
{
public:
    TavrioStorage();
    ~TavrioStorage() override;

    QCoro::Task<bool> initOfficialClient(QString email);
    QCoro::Task<bool> initPrivateClient(QString serverUrl, QString email, QString password);

    QCoro::Task<void> createFolder(QString path) override;
    QCoro::Task<void> deleteFile(QString path) override;
    QCoro::Task<void> deleteFolder(QString path) override;
    QCoro::Task<QList<backup::ZoltbakStorageFile>> listFiles(QString path) override;
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override;
    // A missing object (404) reads as none, as the backup engine expects.
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override;
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override;
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override;

    const QString &serverUrl() const { return _serverUrl; }
    const std::optional<QString> &assetsBaseUrl() const { return _assetsBaseUrl; }
    const std::optional<ResumableUploadConfig> &uploadConfig() const { return _uploadConfig; }
    // Where unfinished uploads keep their state; the documents folder's cache by default.
    void setUploadStateFolder(const QString &folder) { _stateFolder = folder; }

    static void checkResponse(const std::optional<cloud_client::ZoltResponse> &response, const QString &operation);

private:
    QUrl readUrl(const QString &remotePath, bool *withAuthorization) const;
    std::shared_ptr<base::AsyncMutex> uploadLock(const QString &remotePath);
    void configureUploads();

    std::shared_ptr<cloud_client::Client> _client;
    std::shared_ptr<cloud_client::SessionManager> _session;
    QString _serverUrl;
    std::optional<QString> _assetsBaseUrl;
    std::optional<QString> _authorization;
    std::optional<ResumableUploadConfig> _uploadConfig;
    QHash<QString, std::shared_ptr<base::AsyncMutex>> _uploadLocks;
    QString _stateFolder;
};

} // namespace tavrio
