#include "app/service/upgrade/app_upgrade_service_impl.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/upgrade/upgrade_migration_runner.h"
#include "base/async_mutex.h"
#include "base/console.h"
#include "base/instance_map.h"

#include <exception>

namespace tavrio {

namespace {

base::AsyncMutex &upgradeLock()
{
    static base::AsyncMutex lock;
    return lock;
}

} // namespace

AppUpgradeServiceImpl &AppUpgradeServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<AppUpgradeServiceImpl>::get(spaceId, [&] { return new AppUpgradeServiceImpl(spaceId); });
}

void AppUpgradeServiceImpl::resetForTesting()
{
    base::InstanceMap<AppUpgradeServiceImpl>::reset();
}

AppUpgradeServiceImpl::AppUpgradeServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

QString AppUpgradeServiceImpl::versionKey(const QString &spaceId)
{
    return QStringLiteral("tavrio.app.currentUpgradeVersion.") + spaceId;
}

int AppUpgradeServiceImpl::getCurrentVersion() const
{
    return ConfigServiceImpl::instance().readConfig<int>(versionKey(_spaceId), 0).value_or(0);
}

QCoro::Task<void> AppUpgradeServiceImpl::checkAndUpgrade()
{
    auto guard = co_await upgradeLock().scopedLock();
    const QString p = QStringLiteral("[AppUpgradeService][") + _spaceId;
    const int current = getCurrentVersion();
    const int target = UpgradeMigrationRunner::currentVersion();
    base::printLine(p + "] Checking for upgrades...");
    base::printLine(p + "] Current version: " + QString::number(current) + ", Target version: "
                    + QString::number(target));
    if (current < target) {
        base::printLine(p + "] Upgrade required: " + QString::number(current) + " -> " + QString::number(target));
        co_await performUpgrade(current, target);
    } else if (current > target) {
        base::printLine(p + "] Warning: Current version (" + QString::number(current)
                        + ") is higher than target (" + QString::number(target) + ")");
    } else {
        base::printLine(p + "] Application is up to date (version " + QString::number(current) + ")");
    }
}

QCoro::Task<void> AppUpgradeServiceImpl::performUpgrade(int current, int target)
{
    const QString p = QStringLiteral("[AppUpgradeService][") + _spaceId;
    base::printLine(p + "] Performing upgrade: " + QString::number(current) + " -> " + QString::number(target));
    std::exception_ptr failure;
    QString message;
    try {
        co_await UpgradeMigrationRunner::run(current, target, _spaceId);
        ConfigServiceImpl::instance().writeConfig(versionKey(_spaceId), QVariant(qint64(target)));
        base::printLine(p + "] Version updated to " + QString::number(target));
        base::printLine(p + "] Upgrade completed successfully");
    } catch (const std::exception &e) {
        failure = std::current_exception();
        message = QString::fromUtf8(e.what());
    } catch (...) {
        failure = std::current_exception();
        message = QStringLiteral("unknown error");
    }
    if (failure) {
        base::printLine(p + "] Upgrade failed: " + message);
        std::rethrow_exception(failure);
    }
}

} // namespace tavrio
