/*
 * Sets up the configuration under a given home folder, registers one space there and makes it
 * current, blocking on each step before the next.
 */
#include "bench/support/bench_space.h"

#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "bench/support/bench_await.h"

#include <QTemporaryDir>

namespace bench {

void openSpace(const QTemporaryDir &home, const QString &spaceId)
{
    using namespace tavrio;
    // A space exists only once the configuration holds it.
    await(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    // Only the id and the folder are set; other fields keep their defaults.
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.filePath(QStringLiteral("space"));
    await(SpaceConfigService::instance().addConfig(space));
    await(SpaceConfigService::instance().updateCurrentSpace(spaceId));
}

} // namespace bench
