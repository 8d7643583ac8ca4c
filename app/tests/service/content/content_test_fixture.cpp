/*
 * Gives each content test a configured local space in a temporary home and records what the
 * services send out. SetUp resets the process-wide services, writes the configuration, registers
 * the space and hooks a recording sender and a change listener in; what they catch lands in pushes
 * and events, which the filter methods read by data type. Both may arrive after the call that
 * caused them, so a test calls settle before it reads the lists.
 */
#include "app/tests/service/content/content_test_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/utils/space_util.h"
#include "base/pending_work.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tavrio::test {

using base::test::wait;

void resetAppSingletonsForTesting()
{
    // Work started and not awaited still uses the services and the home
    // folder: detached tasks, and pending work such as received rows merging.
    QElapsedTimer timer;
    timer.start();
    // Events are processed on each turn so that work needing this thread's event loop can go on;
    // after 20 seconds the reset goes ahead even if something still runs.
    while ((content::runningDetached() > 0 || !base::PendingWork::isIdle()) && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    base::resetAllForTesting();
}

void ContentTest::SetUp()
{
    resetAppSingletonsForTesting();
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.file(QStringLiteral("space"));
    spacePath = *space.storagePath;
    wait(SpaceConfigService::instance().addConfig(space));
    _databasePath = wait(SpaceUtil::getDatabasePath(spaceId));
    // A message without a type is recorded with an empty one, and one without rows with an empty
    // list, so the count of hand-overs stays right.
    LanSyncService::instance().setSender([this](const QString &space, const ZoltbakSyncMessage &message) -> QCoro::Task<void> {
        pushes.append(RecordedPush{space, message.dataType.value_or(QString()),
                                   message.dataList.value_or(std::vector<base::Json>{})});
        co_return;
    });
    DataChangeNotifier::instance().addListener(&_busOwner, [this](const DataChangeEvent &event) -> QCoro::Task<void> {
        events.append(event);
        co_return;
    });
}

void ContentTest::TearDown()
{
    // The sender and the listener hold this fixture, so late work gets the chance to finish while
    // the lists still exist.
    settle();
    resetAppSingletonsForTesting();
}

void ContentTest::settle(int milliseconds)
{
    // At least the given time, and until nothing started-but-not-awaited is
    // still running, however slow the machine.
    QElapsedTimer timer;
    timer.start();
    // Unlike the reset, this does not look at PendingWork.
    while (timer.elapsed() < milliseconds || (content::runningDetached() > 0 && timer.elapsed() < 20000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

QString ContentTest::databasePath() const
{
    return _databasePath;
}

QList<DataChangeEvent> ContentTest::eventsOf(ZoltbakDataType type) const
{
    QList<DataChangeEvent> found;
    for (const auto &event : events)
        if (event.dataType == type)
            found.append(event);
    return found;
}

// A push carries its type as text, so the enum value is compared through its name.
QList<RecordedPush> ContentTest::pushesOf(ZoltbakDataType type) const
{
    QList<RecordedPush> found;
    for (const auto &push : pushes)
        if (push.dataType == zoltbakDataTypeName(type))
            found.append(push);
    return found;
}

} // namespace tavrio::test
