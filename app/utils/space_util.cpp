#include "app/utils/space_util.h"

#include "app/utils/space_config_lookup.h"
#include "app/utils/zolt_path_util.h"
#include "base/error.h"

namespace tavrio {

QString SpaceUtil::getCurrentSpaceId()
{
    return SpaceConfigLookup::current().getCurrentSpaceId().value_or(QString());
}

QCoro::Task<QString> SpaceUtil::createDefaultSpace()
{
    co_return co_await SpaceConfigLookup::current().createDefaultSpace();
}

QCoro::Task<std::optional<SpaceConfig>> SpaceUtil::getCurrentSpaceConfig(const QString &spaceId)
{
    co_return SpaceConfigLookup::current().findConfig(spaceId);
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
        space = SpaceConfigLookup::current().findConfig(spaceId);
    } catch (const std::exception &) {
        space.reset();
    }
    co_return databasePathFor(space);
}

QCoro::Task<QString> SpaceUtil::getDataDownloadCacheDir(const QString &spaceId)
{
    const auto space = SpaceConfigLookup::current().findConfig(spaceId);
    if (!space || !space->storagePath || space->storagePath->isEmpty())
        throw base::Error(QStringLiteral("没有空间配置"));
    co_return *space->storagePath + u'/' + QLatin1String(kCacheFolderName);
}

} // namespace tavrio
