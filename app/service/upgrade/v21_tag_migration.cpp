#include "app/service/upgrade/v21_tag_migration.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "local_store/src/services/local_tag_scan_service.h"

namespace tavrio {

AppMigration::~AppMigration() = default;

QCoro::Task<void> V21TagMigration::up(QString spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    const auto scan = [&]() -> local_store::LocalTagScanService & {
        return local_store::LocalTagScanService::getInstance(path);
    };
    const auto tables = DataKindRegistry::instance().taggedTables();
    const QString p = QStringLiteral("[V21TagMigration] ");

    base::printLine(p + "Step 2: Scanning tags (zolt_tag)...");
    const auto tags = co_await scan().scanTags(tables);
    base::printLine(p + "Step 2 completed: " + QString::number(tags.tagsCreated) + " tags created, "
                    + QString::number(tags.tagsUpdated) + " tags updated");

    base::printLine(p + "Step 3: Scanning tag relations (zolt_tag_relation)...");
    const auto relations = co_await scan().scanTagRelations(tables);
    base::printLine(p + "Step 3 completed: " + QString::number(relations.relationsCreated) + " relations created");

    base::printLine(p + "Step 4: Refreshing tag use count...");
    co_await scan().refreshUseCount();
    base::printLine(p + "Step 4 completed.");

    base::printLine(p + QStringLiteral("✅ Tag system upgrade completed for space: ") + spaceId + ".");
    base::printLine(p + "Summary: Tags[" + QString::number(tags.tagsCreated) + "+"
                    + QString::number(tags.tagsUpdated) + "], Relations["
                    + QString::number(relations.relationsCreated) + "]");
}

} // namespace tavrio
