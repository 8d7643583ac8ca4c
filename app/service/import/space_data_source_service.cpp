#include "app/service/import/space_data_source_service.h"
#include "base/app_context.h"

#include "app/service/import/import_kinds.h"
#include "app/service/import/source_database.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"

#include <QFileInfo>

namespace tavrio {

SpaceDataSourceServiceImpl &SpaceDataSourceService::instance()
{
    base::AppContext::checkLookup("SpaceDataSourceService");
    static SpaceDataSourceServiceImpl service;
    return service;
}

QCoro::Task<QList<SpaceImportSource>> SpaceDataSourceServiceImpl::getOtherSpaces()
{
    const QString current = SpaceUtil::getCurrentSpaceId();
    const auto configs = co_await SpaceConfigService::instance().queryAllConfigs();
    QList<SpaceImportSource> sources;
    for (const auto &config : configs) {
        const QString id = config.uuid.value_or(QString());
        if (id == current)
            continue;
        const DataStats stats = co_await getSpaceDataStats(id);
        sources << SpaceImportSource(id, config.name && !config.name->isEmpty() ? *config.name : SpaceImportSource::kUnnamedSpace,
                                     config.storagePath.value_or(QString()), stats, config.createTime);
    }
    co_return sources;
}

QCoro::Task<QString> SpaceDataSourceServiceImpl::getSpaceDatabasePath(QString spaceId)
{
    const auto config = co_await SpaceConfigService::instance().queryConfig(spaceId);
    if (config && config->storagePath && !config->storagePath->isEmpty())
        co_return *config->storagePath + QStringLiteral("/tavrio_local.db");
    co_return co_await SpaceUtil::getDatabasePath(spaceId);
}

QCoro::Task<DataStats> SpaceDataSourceServiceImpl::getSpaceDataStats(QString spaceId)
{
    const QString path = co_await getSpaceDatabasePath(spaceId);
    // Counting must not create the file of a space that was never opened.
    if (!QFileInfo(path).isFile())
        co_return DataStats::empty();
    auto db = co_await SourceDatabase::open(path);
    co_return statsOfKindCounts(co_await db->countKinds(std::nullopt, true));
}

} // namespace tavrio
