/*
 * Checks that stopping one space's engines waits for that space's work and leaves the other
 * space's work alone. Running work is played by named entries in the pending work registry, each
 * of which counts as running until it is released, while the test turns the event loop by hand.
 * Registry, services and console sink are shared by the process, so they are reset at both ends.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/space/space_engines.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/tests/support/timed_wait.h"
#include "base/console.h"
#include "base/pending_work.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

SpaceConfig space(const QString &uuid, const QString &folder)
{
    SpaceConfig s;
    s.uuid = uuid;
    s.storagePath = folder;
    s.serverType = QStringLiteral("webdav");
    s.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:9/"})");
    return s;
}

} // namespace

// Deleting space B stops its engines and waits for B's own work (its message
// engine, its database's jobs), not for the saves or syncs of the current
// space A that run meanwhile.
TEST(SpaceEngines, StoppingASpaceWaitsForItsOwnWorkOnly)
{
    base::resetAllForTesting();
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    wait(SpaceConfigService::instance().addConfig(space(a, home.file("spaces/a"))));
    // The two folders differ by one letter at the end, so only a comparison of the whole folder
    // name tells their databases apart.
    wait(SpaceConfigService::instance().addConfig(space(b, home.file("spaces/ab"))));
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    QStringList printed;
    base::setConsoleSinkForTesting([&printed](const QString &line) { printed << line; });
    // The timer gives the test something to watch: once it is gone, the stop is known to be under
    // way.
    wait(SyncServiceImpl::getInstance(b).startSyncTimer());

    // A's work, whose names share nothing with B but a folder prefix.
    auto aSaves = base::PendingWork::begin(QStringLiteral("note save"));
    auto aDatabase = base::PendingWork::begin(QStringLiteral("database ") + home.file("spaces/a") + "/tavrio_local.db");
    auto aSync = base::PendingWork::begin(QStringLiteral("sync task ") + a);
    // B's own.
    auto bRead = base::PendingWork::begin(QStringLiteral("message read ") + b);
    auto bDatabase = base::PendingWork::begin(QStringLiteral("database ") + home.file("spaces/ab")
                                              + "/tavrio_local.db");

    // The task is kept instead of waited for, because B's work is released only further down and
    // waiting here would hold up the test.
    QCoro::Task<void> stopping = SpaceEngines::stop(b);
    ASSERT_TRUE(test::waitUntil([&] { return !SyncServiceImpl::getInstance(b).hasSyncTimer(); }));
    // Fifty turns of the loop give a stop that does not wait the chance to finish, which the check
    // after them would then show.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(stopping.isReady()) << "B's message read is still under way";
    // The two pieces of work are released one after the other, so each is shown to hold up the
    // stop by itself.
    bRead.release();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(stopping.isReady()) << "B's database still has jobs";
    bDatabase.release();
    ASSERT_TRUE(test::waitUntil([&] { return stopping.isReady(); }, 30000));
    // The line about unfinished work must not appear: the stop has to end because B's work did.
    EXPECT_TRUE(std::none_of(printed.begin(), printed.end(), [](const QString &l) {
        return l.contains(QStringLiteral("仍有未完成的工作"));
    })) << printed.join(u'\n').toStdString();
    // A's handles are still held here, so their names must still be listed.
    const QStringList left = base::PendingWork::pending();
    for (const QString &name : {QStringLiteral("note save"), QString(QStringLiteral("sync task ") + a)})
        EXPECT_TRUE(left.contains(name)) << "A's work runs on: " << name.toStdString();
    // The sink writes to a local list and has to be removed before that list is gone.
    base::setConsoleSinkForTesting({});
    base::resetAllForTesting();
}
