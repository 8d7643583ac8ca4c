/*
 * Hands out the storage client that a configuration describes. getInstance() asks heldClient(),
 * which takes the client given, the one kept in the configuration's hold, or a new one from
 * build(); build() checks the settings and prefers a registered creator to the built-in WebDAV and
 * S3 clients. When a step is named, the client is wrapped so that its requests are reported to
 * StorageActivity. The state shared between calls is the table of creators and the hold.
 */
#include "backup/src/service/storage/zoltbak_storage_client_service.h"

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/src/utils/backup_error.h"

#include <QHash>

namespace backup {

namespace {

// Built on first use, so a creator may be registered during static initialisation, whatever the
// order of the source files. Keys are lower case: registration and removal lower them, and
// heldClient() lowers the type it looks up.
QHash<QString, ZoltbakStorageClientService::Creator> &creators()
{
    static QHash<QString, ZoltbakStorageClientService::Creator> table;
    return table;
}

// Missing and null both count as "not given" and leave the message to the caller; a value of
// another type throws with the key's name. The text itself is not judged.
bool hasText(const base::Json &settings, const char *key)
{
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null())
        return false;
    if (!it->is_string())
        throw BackupError(QString(QStringLiteral("\"") + QLatin1String(key) + QStringLiteral("\" must be a string")));
    return true;
}

// Expects the type in lower case. "file" is answered before the creator table is consulted; for
// the other known types the required keys are checked first, so a registered creator can rely on
// them too.
std::shared_ptr<ZoltbakStorageClientService> build(const QString &type, const base::Json &settings)
{
    static const char *s3Keys[] = {"endpoint", "accessKey", "secretKey", "bucket"};
    if (type == u"file") {
        if (!hasText(settings, "basePath"))
            throw BackupError(QStringLiteral("File storage requires \"basePath\" in storageConfig"));
        return std::make_shared<FileStorageClient>(base::fromStd(settings["basePath"].get<std::string>()));
    }
    if (type == u"webdav") {
        if (!hasText(settings, "url"))
            throw BackupError(QStringLiteral("WebDAV storage requires \"url\" in storageConfig"));
    } else if (type == u"s3" || type == u"minio") {
        for (const char *key : s3Keys) {
            if (!hasText(settings, key))
                throw BackupError(type == u"s3" ? QStringLiteral("S3 storage requires \"endpoint\", \"accessKey\", "
                                                                 "\"secretKey\", and \"bucket\" in storageConfig")
                                                : QStringLiteral("MinIO storage requires \"endpoint\", \"accessKey\", "
                                                                 "\"secretKey\", and \"bucket\" in storageConfig"));
        }
    }
    // MinIO speaks the S3 protocol, so both names share one creator and one client. `type` keeps
    // the configured name for the messages.
    const QString creatorType = type == u"minio" ? QStringLiteral("s3") : type;
    const auto it = creators().constFind(creatorType);
    // A creator registered for "webdav" or "s3" takes the place of the built-in client, and one
    // under a new name adds a type, whose settings it has to check itself.
    if (it != creators().constEnd())
        return (*it)(settings);
    if (creatorType == u"webdav")
        return WebDAVStorageClient::fromSettings(settings);
    if (creatorType == u"s3")
        return MinioStorageClient::fromSettings(settings);
    throw BackupError(QString(QStringLiteral("Unsupported storage type: ") + type));
}

// Tells StorageActivity of each request of the client it wraps.
class ObservedStorageClient final : public ZoltbakStorageClientService
{
public:
    // `inner` must not be null, as the methods call it without a test; getInstance() returns early
    // in that case.
    ObservedStorageClient(std::shared_ptr<ZoltbakStorageClientService> inner, QString clientId, StorageStep step)
        : _inner(std::move(inner)), _clientId(std::move(clientId)), _step(step)
    {
    }

    QCoro::Task<void> createFolder(QString path) override
    {
        // The ticket has to be made before `path` is moved into the inner call. If that call
        // throws, succeeded() is never reached and the ticket ends without it. The other methods
        // follow the same pattern.
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::makeFolder, path);
        co_await _inner->createFolder(std::move(path));
        ticket.succeeded();
    }
    QCoro::Task<void> deleteFile(QString path) override
    {
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::remove, path);
        co_await _inner->deleteFile(std::move(path));
        ticket.succeeded();
    }
    QCoro::Task<void> deleteFolder(QString path) override
    {
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::remove, path);
        co_await _inner->deleteFolder(std::move(path));
        ticket.succeeded();
    }
    QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) override
    {
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::list, path);
        // The result is held in a variable so that succeeded() comes after the inner call has
        // finished and before the result is returned.
        QList<ZoltbakStorageFile> entries = co_await _inner->listFiles(std::move(path));
        ticket.succeeded();
        co_return entries;
    }
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override
    {
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::read, remotePath);
        co_await _inner->downloadFile(std::move(remotePath), std::move(localPath));
        ticket.succeeded();
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override
    {
        // A missing file comes back as nullopt without an exception, so it is reported as a
        // success: the storage did answer.
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::read, path);
        std::optional<QByteArray> bytes = co_await _inner->readFile(std::move(path));
        ticket.succeeded();
        co_return bytes;
    }
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override
    {
        // The remote path is what gets reported, not the local one.
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::write, remotePath);
        co_await _inner->uploadFile(std::move(remotePath), std::move(localPath));
        ticket.succeeded();
    }
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override
    {
        StorageActivity::Ticket ticket(_clientId, _step, StorageVerb::write, path);
        co_await _inner->writeFile(std::move(path), std::move(bytes));
        ticket.succeeded();
    }

private:
    // Shared with the hold and with other wrappers, so one client can serve several steps at once
    // and outlives a hold that has moved on to another.
    std::shared_ptr<ZoltbakStorageClientService> _inner;
    QString _clientId;
    StorageStep _step;
};

// The configuration's own client: the one it was given, the one its hold
// keeps, or one built from its settings.
std::shared_ptr<ZoltbakStorageClientService> heldClient(const ZoltbakConfig &config)
{
    if (config.storage)
        return config.storage;
    // No storage configured is not an error here: the null pointer passes through getInstance() to
    // the caller.
    if (!config.storageType || !config.storageConfig)
        return nullptr;
    // A copy given other settings builds its own, never the one of another storage.
    const QString builtFor = QString(config.storageType->toLower() + u'\n' + *config.storageConfig);
    // The key is the lowered type, a line break and the settings as text, such as "webdav" and
    // then the JSON. The comparison is of text, so even a change in spacing builds a new client.
    if (config.storageHold && config.storageHold->client && config.storageHold->builtFor == builtFor)
        return config.storageHold->client;
    std::shared_ptr<ZoltbakStorageClientService> client;
    // Bad JSON, a missing key and a creator that throws all reach the caller as one BackupError
    // with the same opening words. The hold is written only after this block, so a failure leaves
    // its old client in place.
    try {
        const QString type = config.storageType->toLower();
        const base::Json settings = base::parseJson(*config.storageConfig);
        if (!settings.is_object())
            throw BackupError(QStringLiteral("storageConfig is not a JSON object"));
        client = build(type, settings);
    } catch (const std::exception &e) {
        throw BackupError(QString(QStringLiteral("Failed to create storage client: ") + errorText(e)));
    }
    // Keeping the client matters beyond the cost of building it: a WebDAV client remembers the
    // folders it has made, and a new one starts with none. Without a hold, each call builds
    // afresh.
    if (config.storageHold)
        *config.storageHold = StorageClientHold{builtFor, client};
    return client;
}

} // namespace

ZoltbakStorageClientService::~ZoltbakStorageClientService() = default;

std::shared_ptr<ZoltbakStorageClientService> ZoltbakStorageClientService::getInstance(const ZoltbakConfig &config,
                                                                                      StorageStep step)
{
    auto client = heldClient(config);
    if (!client)
        return client;
    // The wrapper is new on each call and the client inside it is the held one, so the step
    // belongs to the caller and not to the client.
    return std::make_shared<ObservedStorageClient>(std::move(client), config.id, step);
}

std::shared_ptr<ZoltbakStorageClientService> ZoltbakStorageClientService::getInstance(const ZoltbakConfig &config)
{
    // With no step named there is nothing to report under, and the caller gets the bare client
    // without a wrapper.
    if (config.storageStep != StorageStep::unnamed)
        return getInstance(config, config.storageStep);
    return heldClient(config);
}

void ZoltbakStorageClientService::registerCreator(const QString &type, Creator creator)
{
    // A second creator for the same type replaces the first. Clients already in a hold stay as
    // they are, because their key knows only type and settings.
    creators().insert(type.toLower(), std::move(creator));
}

void ZoltbakStorageClientService::unregisterCreator(const QString &type)
{
    // Afterwards "webdav" and "s3" fall back to the built-in clients, while a type known only
    // through its creator becomes unsupported. Removing an unknown type does nothing.
    creators().remove(type.toLower());
}

} // namespace backup
