#include "app/service/upgrade/v23_data_reload_migration.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "backup/src/utils/backup_error.h"

namespace tavrio {

QCoro::Task<void> V23DataReloadMigration::up(QString spaceId)
{
    LogUtil::info(QStringLiteral("正在重载数据..."));
    try {
        co_await ZoltbakServiceImpl::getInstance(spaceId).reloadAllData();
    } catch (const backup::BackupError &e) {
        // The storage did not answer: the space's downloads bring what it
        // holds once it does, and the upgrades after this one still run.
        LogUtil::warn(QStringLiteral("重载数据失败: ") + e.message());
    }
}

} // namespace tavrio
