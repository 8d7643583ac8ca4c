/*
 * Replaces what surrounds the sync queue with parts a test controls: a bridge that records calls,
 * a pinned clock, timers moved by hand and a captured console. The FakeBridge methods turn their
 * call into a text and pass it to enter, which records it, may hold it at the gate and may make it
 * fail. SetUp installs these parts before it adds the space, and TearDown lets a run end before it
 * removes them. In between, driveUntil is what makes the queue's coroutines move.
 */
#include "app/tests/service/sync_queue/sync_queue_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/next_signal.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tavrio::test {

using base::test::wait;

// Records the call before waiting, so a held call is already visible in `calls`. The check of
// `failing` comes after the gate, so a held call throws once it is released.
QCoro::Task<void> FakeBridge::enter(QString call)
{
    calls << call;
    ++inFlight;
    // Rises above 1 if a second call enters while the first is still held, which is how a test
    // sees two runs side by side.
    maxInFlight = qMax(maxInFlight, inFlight);
    // An open gate is passed straight away: its signal has already been sent, and waiting for it
    // again would hang.
    if (gate && !gate->open)
        co_await base::nextSignal(gate, &QueueGate::released);
    // Counted down before the throw, so a failing call does not leave the count raised.
    --inFlight;
    // The part before the first colon is the name: "uploadFile:f1" fails under "uploadFile", and
    // "upload" covers both "upload:ended" and "upload:all".
    if (failing.contains(call.section(u':', 0, 0)))
        throw std::runtime_error(QString(QStringLiteral("bridge refused ") + call).toStdString());
}

QCoro::Task<void> FakeBridge::uploadAllData(bool endedHoursOnly)
{
    co_await enter(endedHoursOnly ? QStringLiteral("upload:ended") : QStringLiteral("upload:all"));
}
QCoro::Task<void> FakeBridge::downloadAllData()
{
    co_await enter(QStringLiteral("download"));
}
QCoro::Task<void> FakeBridge::reloadAllData()
{
    co_await enter(QStringLiteral("reload"));
}
QCoro::Task<void> FakeBridge::uploadFile(QString fileUuid)
{
    co_await enter(QStringLiteral("uploadFile:") + fileUuid);
}
QCoro::Task<void> FakeBridge::uploadFiles()
{
    co_await enter(QStringLiteral("uploadFiles"));
}
QCoro::Task<void> FakeBridge::downloadFiles(QStringList fileUuids)
{
    co_await enter(QStringLiteral("downloadFiles:") + fileUuids.join(u','));
}
QCoro::Task<bool> FakeBridge::sendMessage(ZoltbakSyncMessage message)
{
    co_await enter(QStringLiteral("message:") + message.content.value_or(QString()));
    co_return storeMessages;
}
QCoro::Task<bool> FakeBridge::addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly)
{
    // The flag prints as 0 or 1, so 500 rows with the current hour included read "rows:500:0".
    co_await enter(QStringLiteral("rows:%1:%2").arg(rows.size()).arg(endedHoursOnly));
    co_return storeRows;
}

void SyncQueueTest::SetUp()
{
    resetAppSingletonsForTesting();
    base::Clock::setCurrentForTesting(&clock);
    SyncTimers::setCurrentForTesting(&timers);
    // Reads the member when the factory is called, so a test can put a new bridge in place for
    // services made later.
    SyncBridge::setFactoryForTesting([this](const QString &) { return bridge; });
    base::setConsoleSinkForTesting([this](const QString &line) { _printed << line; });
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    addSpace(spaceId, true);
    SyncStateNotifier::getInstance(spaceId).addListener(&listenerOwner,
                                                        [this](const SyncStateEvent &event) -> QCoro::Task<void> {
                                                            events.append(event);
                                                            co_return;
                                                        });
}

void SyncQueueTest::TearDown()
{
    // A run left under way would go on inside the next test, against its services.
    EXPECT_TRUE(driveUntil([this] { return !SyncServiceImpl::getInstance(spaceId).isRunning(); }))
        << "a run of the queue was still under way";
    // Gives work that was already posted 50 ms to run while the fakes are still in place.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    resetAppSingletonsForTesting();
    SyncBridge::setFactoryForTesting({});
    // The clock and the timers are members of this fixture, so the global pointers must be cleared
    // before they are destroyed.
    SyncTimers::setCurrentForTesting(nullptr);
    base::Clock::setCurrentForTesting(nullptr);
    base::setConsoleSinkForTesting({});
}

void SyncQueueTest::addSpace(const QString &id, bool withStorage)
{
    SpaceConfig space;
    space.uuid = id;
    space.name = id;
    space.storagePath = home.file(id);
    // Without a server type and config the space counts as having no storage, and its queue takes
    // no tasks.
    if (withStorage) {
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:1","username":"u","password":"p"})");
    }
    wait(SpaceConfigService::instance().addConfig(space));
}

// Tests `done` first, so a condition that already holds returns without running the event loop.
// The limit uses real time because the pinned clock would never reach it.
bool SyncQueueTest::driveUntil(const std::function<bool()> &done)
{
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > 15000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Only waits on time are one-shots here (the pause after a task):
        // firing one early changes nothing but the pinned clock.
        if (!timers.advanceToNextSingleShot())
            QThread::msleep(1);
    }
    return true;
}

namespace {
// Takes the id by value and shares the flag: after a timeout runQueue returns while this coroutine
// may still be suspended, and a flag on its stack would be gone.
QCoro::Task<void> runToEnd(QString id, std::shared_ptr<bool> finished)
{
    co_await SyncServiceImpl::getInstance(id).executePendingTasks();
    *finished = true;
}
} // namespace

void SyncQueueTest::runQueue(const QString &id)
{
    auto finished = std::make_shared<bool>(false);
    auto task = runToEnd(id, finished);
    EXPECT_TRUE(driveUntil([&] { return *finished; })) << "the run did not end";
}

QString SyncQueueTest::databasePath(const QString &id)
{
    return wait(SpaceUtil::getDatabasePath(id));
}

} // namespace tavrio::test
