#include "app/startup/first_run.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/user/cloud_config_store.h"
#include "cloud_client/src/user_service.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_path_util.h"

#include <cstdio>

namespace tavrio {

QCoro::Task<void> firstRun(QWidget *)
{
    try {
        const QString folder = co_await ZoltPathUtil::getConfigStoreDir();
        co_await ConfigServiceImpl::instance().init(folder);
    } catch (const std::exception &e) {
        // Readers of the store fall back to their defaults.
        std::fprintf(stderr, "[Startup] configuration store: %s\n", e.what());
    }
    cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
    SpaceReceivers::install();

    QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (spaceId.isEmpty())
        spaceId = co_await SpaceUtil::createDefaultSpace();
}

} // namespace tavrio
