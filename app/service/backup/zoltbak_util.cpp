#include "app/service/backup/zoltbak_util.h"

#include "app/service/backup/log_service_adapter.h"
#include "app/service/cloud_storage/tavrio_storage.h"
#include "app/service/config/config_service_impl.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/app_paths.h"
#include "base/json_util.h"

#include <QDir>

namespace tavrio {

namespace {

QString text(const base::Json &object, const char *key, const QString &fallback = {})
{
    return base::stringMember(object, key).value_or(fallback);
}

} // namespace

QCoro::Task<std::optional<backup::ZoltbakConfig>> ZoltbakUtil::createConfig(SpaceConfig space)
{
    const QString serverText = space.serverConfig.value_or(QString());
    if (serverText.isEmpty())
        co_return std::nullopt;
    const auto server = base::tryParseJson(serverText);
    if (!server || !server->is_object())
        co_return std::nullopt;

    backup::ZoltbakConfig config;
    const QString keyText = space.keyConfig.value_or(QString());
    if (!keyText.isEmpty()) {
        const auto key = base::tryParseJson(keyText);
        if (key && key->is_object()) {
            auto isPublic = key->find("isPublic");
            if (isPublic != key->end() && isPublic->is_boolean() && !isPublic->get<bool>()) {
                config.isPrivate = true;
                config.secretKey = base::stringMember(*key, "secretKey");
                config.secret = base::stringMember(*key, "secret");
            }
        }
    }

    QString localRoot = space.storagePath.value_or(QString());
    if (localRoot.isEmpty()) {
        const QString documents = base::documentsDir();
        if (documents.isEmpty())
            co_return std::nullopt;
        localRoot = documents + QStringLiteral("/tavrio");
    }
    if (!QDir().mkpath(localRoot))
        throw std::runtime_error("cannot create the local root: " + localRoot.toStdString());

    const QString type = space.serverType.value_or(QString());
    if (type == u"s3" || type == u"minio") {
        QString endpoint = text(*server, "endpoint");
        // Stored configurations rely on a bare host meaning plain http.
        if (!endpoint.startsWith(QStringLiteral("http")))
            endpoint = QStringLiteral("http://") + endpoint;
        base::Json storage = base::Json::object();
        storage["endpoint"] = base::toStd(endpoint);
        storage["accessKey"] = base::toStd(text(*server, "accessKey"));
        storage["secretKey"] = base::toStd(text(*server, "secretKey"));
        storage["bucket"] = base::toStd(text(*server, "bucket"));
        storage["region"] = base::toStd(text(*server, "region", QStringLiteral("us-east-1")));
        config.storageConfig = base::jsonToString(storage);
        config.storageType = base::stringMember(*server, "s3SubType").value_or(QStringLiteral("s3"));
    } else if (type == u"webdav") {
        base::Json storage = base::Json::object();
        storage["url"] = base::toStd(text(*server, "url"));
        storage["username"] = base::toStd(text(*server, "username"));
        storage["password"] = base::toStd(text(*server, "password"));
        config.storageConfig = base::jsonToString(storage);
        config.storageType = QStringLiteral("webdav");
    } else if (type == u"private") {
        const auto serverUrl = base::stringMember(*server, "serverUrl");
        if (!serverUrl || serverUrl->isEmpty())
            co_return std::nullopt;
        auto storage = std::make_shared<TavrioStorage>();
        if (!co_await storage->initPrivateClient(*serverUrl, text(*server, "email"), text(*server, "password")))
            co_return std::nullopt;
        config.storage = storage;
    } else if (type == u"official") {
        auto storage = std::make_shared<TavrioStorage>();
        if (!co_await storage->initOfficialClient(text(*server, "email")))
            co_return std::nullopt;
        config.storage = storage;
    } else {
        co_return std::nullopt;
    }

    const QString uuid = space.uuid.value_or(QString());
    if (uuid.isEmpty())
        co_return std::nullopt;
    config.id = uuid;
    config.localRoot = localRoot;
    // One storage client for all the work of this space's client.
    config.storageHold = std::make_shared<backup::StorageClientHold>();
    config.appName = QStringLiteral("tavrio");
    config.realTimeInterval = int(
        ConfigServiceImpl::instance().readConfig<qint64>("tavrio.sync.realTimeInterval", 5).value_or(5));
    config.logger = ZoltbakLoggerFactory::createWithLogService(uuid);
    co_return config;
}

QCoro::Task<std::shared_ptr<backup::ZoltbakClientServiceImpl>> ZoltbakUtil::createZoltbakClient(SpaceConfig space)
{
    auto config = co_await createConfig(std::move(space));
    if (!config)
        co_return {};
    co_return std::make_shared<backup::ZoltbakClientServiceImpl>(std::move(*config));
}

QCoro::Task<std::shared_ptr<backup::ZoltbakStorageClientService>> ZoltbakUtil::createZoltbakStorage(SpaceConfig space)
{
    auto config = co_await createConfig(std::move(space));
    if (!config)
        co_return {};
    co_return backup::ZoltbakStorageClientService::getInstance(*config);
}

} // namespace tavrio
