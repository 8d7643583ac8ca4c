#include "app/view/desktop/settings/space/pane/space_sync_trigger.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/space_sync_start.h"
#include "base/console.h"
#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace {

QCoro::Task<void> queueThenUpgrade(QString uuid)
{
    // After the caller's turn, so what it shows comes first.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    try {
        // Stored before the upgrades run: a quit during them leaves the
        // space's tasks, and the next start goes on with them.
        co_await startSpaceSync(uuid);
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
    content::startDetached(queueThenUpgrade(uuid), QStringLiteral("同步触发失败"));
}

} // namespace tavrio
