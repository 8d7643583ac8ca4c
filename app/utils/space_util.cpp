#include "app/utils/space_util.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/utils/zolt_path_util.h"
#include "base/error.h"

namespace tavrio {

QString SpaceUtil::getCurrentSpaceId()
{
    return SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
}

QCoro::Task<QString> SpaceUtil::createDefaultSpace()
{
    co_return co_await SpaceConfigService::instance().createDefaultSpace();
}

QCoro::Task<std::optional<SpaceConfig>> SpaceUtil::getCurrentSpaceConfig(const QString &spaceId)
{
    co_return SpaceConfigService::instance().findConfig(spaceId);
}

QString SpaceUtil::databasePathFor(const std::optional<SpaceConfig> &space)
{
    // Forward slash whatever the platform; the stored path itself is kept as written.
    if (space && space->storagePath && !space->storagePath->isEmpty())
        return *space->storagePath + u'/' + QLatin1String(kDatabaseFileName);
    return ZoltPathUtil::databaseDir() + u'/' + QLatin1String(kDatabaseFileName);
}

QCoro::Task<QString> SpaceUtil::getDatabasePath(const QString &spaceId)
{
    std::optional<SpaceConfig> space;
    try {
        space = SpaceConfigService::instance().findConfig(spaceId);
    } catch (const std::exception &) {
        space.reset();
    }
    co_return databasePathFor(space);
}

QCoro::Task<QString> SpaceUtil::getDataDownloadCacheDir(const QString &spaceId)
{
    const auto space = SpaceConfigService::instance().findConfig(spaceId);
    if (!space || !space->storagePath || space->storagePath->isEmpty())
        throw base::Error(QStringLiteral("没有空间配置"));
    co_return *space->storagePath + QStringLiteral("/.cache");
}

} // namespace tavrio
