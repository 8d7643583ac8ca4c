#include "app/service/space/space_config_service_impl.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "app/utils/cache_utils.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/protected_store.h"

#include <QDebug>
#include <QDir>
#include <QSet>
#include <QUuid>

namespace tavrio {

namespace {

const QString kEmptyUuid = QStringLiteral("UUID不能为空");

ConfigServiceImpl &config()
{
    return ConfigServiceImpl::instance();
}

std::optional<QString> reveal(const std::optional<QString> &stored, const SpaceConfig &space, const char *what)
{
    if (!stored)
        return stored;
    try {
        return base::ProtectedStore::instance().unprotect(*stored);
    } catch (const std::exception &e) {
        // Keep the rest of the space readable; the credentials must be entered again.
        qWarning().noquote() << "[SpaceConfigService] the" << what << "of space" << space.uuid.value_or(QString())
                             << "cannot be decrypted:" << e.what();
        return std::nullopt;
    }
}

std::optional<QString> conceal(const std::optional<QString> &plain)
{
    if (!plain || plain->isEmpty())
        return plain;
    return base::ProtectedStore::instance().protect(*plain);
}

} // namespace

SpaceConfigServiceImpl &SpaceConfigService::instance()
{
    base::AppContext::checkLookup("SpaceConfigService");
    static SpaceConfigServiceImpl service;
    return service;
}

SpaceConfigLookup &SpaceConfigLookup::current()
{
    return SpaceConfigService::instance();
}

std::optional<QString> SpaceConfigServiceImpl::getCurrentSpaceId() const
{
    return config().readConfig<QString>(kCurrentSpaceKey, QString());
}

QList<SpaceConfig> SpaceConfigServiceImpl::readList() const
{
    std::optional<QString> text;
    try {
        text = config().readConfig<QString>(kConfigListKey, QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "[SpaceConfigService] the space list is not a text:" << e.what();
        return {};
    }
    if (!text || text->isEmpty())
        return {};
    // Read on every sync step; parsing and decrypting again only when the stored text changed.
    if (*text == _cachedListText)
        return _cachedList;

    QList<SpaceConfig> list;
    try {
        const base::Json json = base::parseJson(*text);
        if (!json.is_array())
            throw std::invalid_argument("the space list is not an array");
        QSet<QString> seenPaths;
        for (const auto &element : json) {
            SpaceConfig space = SpaceConfig::fromJson(element);
            const QString path = space.storagePath.value_or(QString());
            if (!path.isEmpty()) {
                if (seenPaths.contains(path))
                    continue;
                seenPaths.insert(path);
            }
            space.serverConfig = reveal(space.serverConfig, space, "server configuration");
            space.keyConfig = reveal(space.keyConfig, space, "key configuration");
            list.append(space);
        }
    } catch (const std::exception &e) {
        // The next save would replace the text with an empty list: keep it first.
        qWarning().noquote() << "[SpaceConfigService] the space list is unreadable, kept under"
                             << kConfigListBackupKey << ":" << e.what();
        config().writeConfig(kConfigListBackupKey, *text);
        return {};
    }
    _cachedListText = *text;
    _cachedList = list;
    return list;
}

void SpaceConfigServiceImpl::saveList(const QList<SpaceConfig> &list)
{
    base::Json array = base::Json::array();
    for (SpaceConfig space : list) {
        space.serverConfig = conceal(space.serverConfig);
        space.keyConfig = conceal(space.keyConfig);
        array.push_back(space.toJson());
    }
    config().writeConfig(kConfigListKey, base::jsonToString(array));
}

std::optional<SpaceConfig> SpaceConfigServiceImpl::findConfig(const QString &uuid) const
{
    if (uuid.isEmpty())
        return std::nullopt;
    for (const SpaceConfig &space : readList()) {
        if (space.uuid == uuid)
            return space;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<SpaceConfig>> SpaceConfigServiceImpl::queryConfig(const QString &uuid) const
{
    co_return findConfig(uuid);
}

QCoro::Task<QList<SpaceConfig>> SpaceConfigServiceImpl::queryAllConfigs() const
{
    co_return readList();
}

QCoro::Task<std::optional<SpaceConfig>> SpaceConfigServiceImpl::getCurrentSpace() const
{
    try {
        const QString id = getCurrentSpaceId().value_or(QString());
        if (id.isEmpty())
            co_return std::nullopt;
        co_return findConfig(id);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> SpaceConfigServiceImpl::addConfig(SpaceConfig space)
{
    const QString uuid = space.uuid.value_or(QString());
    if (uuid.isEmpty())
        throw base::InvalidArgumentError(kEmptyUuid);
    QList<SpaceConfig> list = readList();
    const QString path = space.storagePath.value_or(QString());
    for (const SpaceConfig &existing : list) {
        if (existing.uuid == uuid)
            throw base::InvalidArgumentError(QStringLiteral("配置已存在，UUID: ") + uuid);
    }
    if (!path.isEmpty()) {
        for (const SpaceConfig &existing : list) {
            if (existing.storagePath == path)
                throw base::InvalidArgumentError(QStringLiteral("相同存储路径的配置已存在: ") + path);
        }
    }
    if (!space.createTime)
        space.createTime = base::DateTime::now();
    list.append(space);
    saveList(list);
    co_return;
}

QCoro::Task<void> SpaceConfigServiceImpl::updateConfig(SpaceConfig space)
{
    const QString uuid = space.uuid.value_or(QString());
    if (uuid.isEmpty())
        throw base::InvalidArgumentError(kEmptyUuid);
    QList<SpaceConfig> list = readList();
    for (SpaceConfig &existing : list) {
        if (existing.uuid == uuid) {
            space.createTime = existing.createTime ? existing.createTime : base::DateTime::now();
            existing = space;
            saveList(list);
            co_return;
        }
    }
    throw base::InvalidArgumentError(QStringLiteral("配置不存在，UUID: ") + uuid);
}

QCoro::Task<void> SpaceConfigServiceImpl::deleteConfig(const QString &uuid)
{
    if (uuid.isEmpty())
        throw base::InvalidArgumentError(kEmptyUuid);
    QList<SpaceConfig> list = readList();
    list.removeIf([&uuid](const SpaceConfig &space) { return space.uuid == uuid; });
    saveList(list);
    co_return;
}

QCoro::Task<void> SpaceConfigServiceImpl::updateCurrentSpace(const QString &uuid)
{
    if (uuid.isEmpty())
        throw base::InvalidArgumentError(kEmptyUuid);
    if (!findConfig(uuid))
        throw base::InvalidArgumentError(QStringLiteral("空间配置不存在，UUID: ") + uuid);
    const bool switched = getCurrentSpaceId().value_or(QString()) != uuid;
    config().writeConfig(kCurrentSpaceKey, uuid);
    // The cached task list shows the space that was current.
    if (switched)
        CacheUtils::clearTaskCache();
    if (_currentSpaceListener)
        _currentSpaceListener(uuid);
    co_return;
}

QCoro::Task<QString> SpaceConfigServiceImpl::createDefaultSpace()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = base::documentsDir() + u'/' + uuid;
    if (!QDir().mkpath(folder))
        throw base::Error(QStringLiteral("无法创建空间文件夹: ") + folder);
    SpaceConfig space;
    space.uuid = uuid;
    space.name = QString::fromUtf8(kDefaultSpaceName);
    space.storagePath = folder;
    space.createTime = base::DateTime::now();
    co_await addConfig(space);
    co_await updateCurrentSpace(uuid);
    co_return uuid;
}

} // namespace tavrio
