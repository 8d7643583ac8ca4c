#include "app/view/desktop/settings/space/pane/space_sync_trigger.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace {

QCoro::Task<void> upgradeThenSync(QString uuid)
{
    // After the caller's turn, so what it shows comes first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    try {
        // The exit waits for this: once it began, what is not done yet runs
        // at the next start (the upgrade stops at its next safe point).
        if (base::PendingWork::isDraining())
            co_return;
        co_await AppUpgradeServiceImpl::getInstance(uuid).checkAndUpgrade();
        if (base::PendingWork::isDraining())
            co_return;
        co_await SyncServiceImpl::getInstance(uuid).fullSync();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("同步触发失败: ") + base::errorMessage(e));
    }
}

} // namespace

void triggerSpaceSync(const SpaceConfig &space)
{
    if (space.serverType.value_or(QString()).isEmpty())
        return;
    const QString uuid = space.uuid.value_or(QString());
    // Detached work, so whatever waits for the app's open work waits for this too.
    content::startDetached(upgradeThenSync(uuid), QStringLiteral("同步触发失败"));
}

} // namespace tavrio
