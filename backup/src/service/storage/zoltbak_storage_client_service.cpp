#include "backup/src/service/storage/zoltbak_storage_client_service.h"

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/src/utils/backup_error.h"

#include <QHash>

namespace backup {

namespace {

QHash<QString, ZoltbakStorageClientService::Creator> &creators()
{
    static QHash<QString, ZoltbakStorageClientService::Creator> table;
    return table;
}

bool hasText(const base::Json &settings, const char *key)
{
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null())
        return false;
    if (!it->is_string())
        throw BackupError(QString(QStringLiteral("\"") + QLatin1String(key) + QStringLiteral("\" must be a string")));
    return true;
}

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
    const QString creatorType = type == u"minio" ? QStringLiteral("s3") : type;
    const auto it = creators().constFind(creatorType);
    if (it != creators().constEnd())
        return (*it)(settings);
    if (creatorType == u"webdav")
        return WebDAVStorageClient::fromSettings(settings);
    if (creatorType == u"s3")
        return MinioStorageClient::fromSettings(settings);
    throw BackupError(QString(QStringLiteral("Unsupported storage type: ") + type));
}

} // namespace

ZoltbakStorageClientService::~ZoltbakStorageClientService() = default;

std::shared_ptr<ZoltbakStorageClientService> ZoltbakStorageClientService::getInstance(const ZoltbakConfig &config)
{
    if (config.storage)
        return config.storage;
    if (!config.storageType || !config.storageConfig)
        return nullptr;
    // A copy given other settings builds its own, never the one of another storage.
    const QString builtFor = QString(config.storageType->toLower() + u'\n' + *config.storageConfig);
    if (config.storageHold && config.storageHold->client && config.storageHold->builtFor == builtFor)
        return config.storageHold->client;
    std::shared_ptr<ZoltbakStorageClientService> client;
    try {
        const QString type = config.storageType->toLower();
        const base::Json settings = base::parseJson(*config.storageConfig);
        if (!settings.is_object())
            throw BackupError(QStringLiteral("storageConfig is not a JSON object"));
        client = build(type, settings);
    } catch (const std::exception &e) {
        throw BackupError(QString(QStringLiteral("Failed to create storage client: ") + errorText(e)));
    }
    if (config.storageHold)
        *config.storageHold = StorageClientHold{builtFor, client};
    return client;
}

void ZoltbakStorageClientService::registerCreator(const QString &type, Creator creator)
{
    creators().insert(type.toLower(), std::move(creator));
}

void ZoltbakStorageClientService::unregisterCreator(const QString &type)
{
    creators().remove(type.toLower());
}

} // namespace backup
