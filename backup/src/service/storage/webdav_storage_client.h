#pragma once

#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/async_mutex.h"

#include <QSet>
#include <QUrl>

#include <memory>

namespace backup {

struct StorageHttpRequest;

// Storage on a WebDAV server: files are resources under `url`, folders collections.
// Each path segment is percent-encoded, so "?", "#" or "%" in a name stay part of it.
class WebDAVStorageClient final : public ZoltbakStorageClientService
{
public:
    WebDAVStorageClient(QString url, std::optional<QString> username, std::optional<QString> password);
    ~WebDAVStorageClient() override;

    // Settings "url", "username", "password"; protected values are opened here.
    static std::shared_ptr<ZoltbakStorageClientService> fromSettings(const base::Json &settings);

    QCoro::Task<void> createFolder(QString path) override;
    QCoro::Task<void> deleteFile(QString path) override;
    QCoro::Task<void> deleteFolder(QString path) override;
    QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) override;
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override;
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override;
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override;

    QUrl fullUrl(const QString &path, bool asCollection = false) const;
    void setTransferTimeoutMs(int ms) { _transferTimeoutMs = ms; }

    // The direct children in a PROPFIND answer for `requested` (the URL asked for)
    // listing `listedPath`. Throws on a body that is not XML.
    static QList<ZoltbakStorageFile> parseListing(const QByteArray &xml, const QUrl &requested,
                                                  const QString &listedPath);

private:
    StorageHttpRequest _request(const QUrl &url) const;
    QCoro::Task<void> _put(QString path, QByteArray bytes, QString failure);
    // Answers whether a folder this client remembered was taken on trust.
    QCoro::Task<bool> _ensureParentDirsExist(QString path);
    QCoro::Task<bool> _folderExists(QString path);
    void _forgetFolders(const QString &path);
    // A listed folder, its ancestors and the folders it lists exist.
    void _rememberListed(const QString &path, const QList<ZoltbakStorageFile> &entries);

    QString _url;
    std::optional<QString> _username;
    std::optional<QString> _password;
    int _transferTimeoutMs;
    QSet<QString> _knownFolders; // normalised paths of folders known to exist
    // Uploads side by side make a missing folder once, not once each.
    base::AsyncMutex _folderLock;
};

} // namespace backup
