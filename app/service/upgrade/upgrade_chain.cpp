#include "app/service/upgrade/upgrade_chain.h"

#include "app/service/upgrade/app_upgrade_service_impl.h"

namespace tavrio {

QCoro::Task<bool> runUpgradeChain(QString spaceId, std::function<QCoro::Task<void>()> afterUpgrade)
{
    try {
        co_await AppUpgradeServiceImpl::getInstance(spaceId).checkAndUpgrade();
    } catch (...) {
        co_return false;
    }
    if (afterUpgrade)
        co_await afterUpgrade();
    co_return true;
}

} // namespace tavrio
