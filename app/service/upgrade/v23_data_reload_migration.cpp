#include "app/service/upgrade/v23_data_reload_migration.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/zoltbak_service_impl.h"

namespace tavrio {

QCoro::Task<void> V23DataReloadMigration::up(QString spaceId)
{
    LogUtil::info(QStringLiteral("正在重载数据..."));
    co_await ZoltbakServiceImpl::getInstance(spaceId).reloadAllData();
}

} // namespace tavrio
