#pragma once

#include "backup/src/models/zoltbak_storage_file.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace backup {

struct ZoltbakConfig;
class ZoltbakStorageClientService;
enum class StorageStep;

// The client built for a configuration, kept by it and by every copy of it,
// so the services of one backup client work through one client and what it
// has learnt (the folders it made) carries from one upload to the next.
struct StorageClientHold
{
    QString builtFor; // the kind and settings it was built from
    std::shared_ptr<ZoltbakStorageClientService> client;
};

// The one interface through which the engine reaches a space's remote storage.
// Paths are relative to the storage root, "/"-separated, no leading "/".
// Contract every client keeps (the engine relies on it):
//  - createFolder of an existing folder, deleteFile of a missing object: no error;
//  - readFile of a missing object: std::nullopt;
//  - downloadFile of a missing object: an error;
//  - listFiles: direct children only, each once.
class ZoltbakStorageClientService
{
public:
    virtual ~ZoltbakStorageClientService();

    virtual QCoro::Task<void> createFolder(QString path) = 0;
    virtual QCoro::Task<void> deleteFile(QString path) = 0;
    virtual QCoro::Task<void> deleteFolder(QString path) = 0;
    virtual QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) = 0;
    virtual QCoro::Task<void> downloadFile(QString remotePath, QString localPath) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> readFile(QString path) = 0;
    virtual QCoro::Task<void> uploadFile(QString remotePath, QString localPath) = 0;
    virtual QCoro::Task<void> writeFile(QString path, QByteArray bytes) = 0;

    // The client of a configuration: the one its StorageClientHold keeps
    // when it has one, else built anew on every call; null when the
    // configuration names no storage. Throws "Failed to create storage client: …".
    static std::shared_ptr<ZoltbakStorageClientService> getInstance(const ZoltbakConfig &config);
    // The same client, each request of it told to StorageActivity as one of
    // `step` for the configuration's device. A configuration that names its
    // step (ZoltbakConfig::storageStep) gets such a client from getInstance too.
    static std::shared_ptr<ZoltbakStorageClientService> getInstance(const ZoltbakConfig &config, StorageStep step);

    // Builds a client of one storage kind from its decoded settings (a JSON object).
    using Creator = std::function<std::shared_ptr<ZoltbakStorageClientService>(const base::Json &settings)>;
    // A registered creator replaces the built-in client of its lower-case type
    // (WebDAV, S3/MinIO are built in); tests plug fakes in here.
    static void registerCreator(const QString &type, Creator creator);
    static void unregisterCreator(const QString &type);
};

} // namespace backup
