#include "app/view/desktop/settings/space/pane/space_sync_trigger.h"

#include "app/service/sync/sync_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "base/console.h"
#include "base/error.h"

#include <QTimer>

namespace tavrio {

namespace {

QCoro::Task<void> upgradeThenSync(QString uuid)
{
    try {
        co_await AppUpgradeServiceImpl::getInstance(uuid).checkAndUpgrade();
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
    QTimer::singleShot(0, [uuid] { upgradeThenSync(uuid); });
}

} // namespace tavrio
