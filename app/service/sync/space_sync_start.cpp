/*
 * Starts the sync queue of a space that was just given storage, or of the other spaces whose
 * queues still hold tasks. Both ways go through upgradeThenRun, which finishes the data upgrades
 * before the queue starts. A quit in progress is checked between the steps, and tasks already
 * stored then wait for the next start.
 */
#include "app/service/sync/space_sync_start.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <QFileInfo>

namespace tavrio {

namespace {

QCoro::Task<void> upgradeThenRun(QString spaceId)
{
    // The app is ending: what is left runs at the next start.
    if (base::PendingWork::isDraining())
        co_return;
    // The upgrade may take a while and a quit can begin during it, hence the second check before
    // the queue is started.
    co_await AppUpgradeServiceImpl::getInstance(spaceId).checkAndUpgrade();
    if (base::PendingWork::isDraining())
        co_return;
    SyncServiceImpl::getInstance(spaceId).startRunning();
}

// Both the type and the config must be filled in; an unset value counts as an empty one.
bool hasStorage(const SpaceConfig &space)
{
    return !space.serverType.value_or(QString()).isEmpty() && !space.serverConfig.value_or(QString()).isEmpty();
}

} // namespace

QCoro::Task<void> startSpaceSync(QString spaceId)
{
    if (base::PendingWork::isDraining())
        co_return;
    // The tasks are stored before any upgrade runs. An empty answer means nothing was queued, so
    // neither upgrades nor queue start.
    if ((co_await SyncServiceImpl::getInstance(spaceId).queueFullSync()).isEmpty())
        co_return;
    co_await upgradeThenRun(spaceId);
}

QCoro::Task<void> resumeWaitingQueues(QString currentSpaceId)
{
    QList<SpaceConfig> spaces;
    try {
        spaces = co_await SpaceConfigService::instance().queryAllConfigs();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("同步触发失败: ") + base::errorMessage(e));
        co_return;
    }
    for (const SpaceConfig &space : std::as_const(spaces)) {
        const QString id = space.uuid.value_or(QString());
        if (id.isEmpty() || id == currentSpaceId || !hasStorage(space))
            continue;
        // Caught per space, so one that fails does not keep the later ones from their turn.
        try {
            // A space whose folder is gone has no queue to go on with; none is made for it.
            if (!QFileInfo::exists(co_await SpaceUtil::getDatabasePath(id)))
                continue;
            if (!co_await SyncServiceImpl::getInstance(id).hasWaitingTasks())
                continue;
            base::printLine(QStringLiteral("🔄 [SyncService] 继续上次未完成的同步: spaceId=") + id);
            co_await upgradeThenRun(id);
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("同步触发失败: ") + base::errorMessage(e));
        }
        if (base::PendingWork::isDraining())
            co_return;
    }
}

} // namespace tavrio
