#include "app/service/space/space_engines.h"

#include "app/service/ai/device_client_adapter.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <QDeadlineTimer>

#include <qcoro/qcorotimer.h>

#include <functional>

namespace tavrio {

namespace {

constexpr std::chrono::milliseconds kPoll{20};

// Polls on the event loop until done() holds or the time is up.
QCoro::Task<bool> settle(QDeadlineTimer deadline, std::function<bool()> done)
{
    while (!done()) {
        if (deadline.hasExpired())
            co_return false;
        co_await QCoro::sleepFor(kPoll);
    }
    co_return true;
}

void print(const QString &text)
{
    base::printLine(QStringLiteral("[SpaceEngines] ") + text);
}

} // namespace

QCoro::Task<void> SpaceEngines::stop(QString spaceId)
{
    if (spaceId.isEmpty())
        co_return;
    const QDeadlineTimer deadline(SpaceEngines::kSettleBound);
    try {
        // What the space's own work is named by: its id (its sync tasks and
        // message engine) and its folder (its database's jobs).
        const auto space = SpaceConfigService::instance().findConfig(spaceId);
        const QString folder = space ? space->storagePath.value_or(QString()) : QString();
        const auto ownIdle = [spaceId, folder] {
            for (const QString &name : base::PendingWork::pending()) {
                if (name.contains(spaceId) || (!folder.isEmpty() && name.contains(folder + u'/')))
                    return false;
            }
            return true;
        };
        // The queue first: a task it runs asks for the bridge again.
        SyncServiceImpl::getInstance(spaceId).stopSyncTimer();
        const bool queueIdle = co_await settle(
            deadline, [spaceId] { return !SyncServiceImpl::getInstance(spaceId).isRunning(); });
        if (!queueIdle)
            print(QStringLiteral("同步任务仍在运行: ") + spaceId);
        const std::weak_ptr<ZoltbakServiceImpl> bridge = ZoltbakServiceImpl::release(spaceId);
        if (!co_await settle(deadline, [bridge] { return bridge.expired(); }))
            print(QStringLiteral("备份连接仍在使用: ") + spaceId);
        // Its agents write a reply or a scheduled run's outcome into the folder.
        co_await DeviceClientAdapter::stopSpace(spaceId);
        // A message read or send the engine started finishes without it;
        // another space's work (a save, its sync) is not waited for.
        if (!co_await settle(deadline, ownIdle))
            print(QStringLiteral("仍有未完成的工作: ") + base::PendingWork::summary(base::PendingWork::pending()));
    } catch (const std::exception &e) {
        print(QStringLiteral("停止空间服务失败: ") + base::errorMessage(e));
    }
}

} // namespace tavrio
