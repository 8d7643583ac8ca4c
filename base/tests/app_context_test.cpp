/*
 * Checks how AppContext ends views and services at shutdown, how lookups fail from then on, and
 * how PendingWork drains its tickets. The recording types append to one shared list as they are
 * destroyed, and the tests compare that list with the expected order. Context and list are shared
 * by the whole process, so the fixture resets the context around each test and clears the list
 * before it.
 */
#include "base/app_context.h"

#include "base/instance_map.h"
#include "base/pending_work.h"
#include "base/reset_registry.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

QStringList &ended()
{
    static QStringList list;
    return list;
}

// Instances that record their end; a service whose destructor uses another.
template <int Kind>
struct Recorder
{
    // Kind is not used in the body: it only makes Store and Notes different types, each with an
    // InstanceMap of its own.
    explicit Recorder(QString name) : name(std::move(name)) {}
    ~Recorder() { ended() << name; }
    QString name;
};
using Store = Recorder<0>;
using Notes = Recorder<1>;

// Asks for the store in its destructor. The factory's name gives away a wrong order: were the
// store already gone and made anew, the list would read "saved to fresh" and not "saved to store".
struct UsesStoreOnTheWayOut
{
    ~UsesStoreOnTheWayOut()
    {
        // Made before this one, so still there while this one goes.
        ended() << QStringLiteral("saved to ") + base::InstanceMap<Store>::get(QStringLiteral("s"), [] {
                                                     return new Store(QStringLiteral("fresh"));
                                                 }).name;
    }
};

// View state that is no instance in a map: it takes part in the shutdown only through its
// registered reset function.
struct PanelState
{
    static void reset() { ended() << QStringLiteral("panel state"); }
};

class AppContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        // Cleared after the reset, so ends that the reset itself causes do not count in the test.
        ended().clear();
    }
    void TearDown() override { base::resetAllForTesting(); }
};

// The order runs across the maps, not map by map: "notes b", made last, goes before the service
// that uses the store, while "notes a", made before that service, goes after it.
TEST_F(AppContextTest, EndsViewsFirstThenServicesLatestMadeFirst)
{
    base::InstanceMap<Store>::get(QStringLiteral("s"), [] { return new Store(QStringLiteral("store")); });
    base::InstanceMap<Notes>::get(QStringLiteral("a"), [] { return new Notes(QStringLiteral("notes a")); });
    base::InstanceMap<UsesStoreOnTheWayOut>::get(QString(), [] { return new UsesStoreOnTheWayOut; });
    // Registered between two services on purpose: its reset still comes before both.
    base::registerViewReset(&PanelState::reset);
    base::InstanceMap<Notes>::get(QStringLiteral("b"), [] { return new Notes(QStringLiteral("notes b")); });

    base::AppContext::shutdown();
    EXPECT_EQ(base::AppContext::phase(), base::AppContext::Phase::closed);
    EXPECT_EQ(ended(),
              QStringList({QStringLiteral("panel state"), QStringLiteral("notes b"), QStringLiteral("saved to store"),
                           QStringLiteral("notes a"), QStringLiteral("store")}));
    // Unlike get, size and find may still be called once the context is closed; they report that
    // nothing is there.
    EXPECT_EQ(base::InstanceMap<Store>::size(), 0u);
    EXPECT_EQ(base::InstanceMap<Store>::find(QStringLiteral("s")), nullptr);
}

TEST_F(AppContextTest, AResetForTestingOpensTheContextAgain)
{
    base::AppContext::shutdown();
    base::resetAllForTesting();
    EXPECT_EQ(base::AppContext::phase(), base::AppContext::Phase::running);
    EXPECT_EQ(
        base::InstanceMap<Store>::get(QStringLiteral("s"), [] { return new Store(QStringLiteral("again")); }).name,
        QStringLiteral("again"));
    // Only the store made after the reset is listed. Its name ends with a space and the instance's
    // key, here "s".
    EXPECT_EQ(base::AppContext::adoptedNames().size(), 1);
    EXPECT_TRUE(base::AppContext::adoptedNames().constFirst().endsWith(QStringLiteral(" s")));
}

// The counterpart of UsesStoreOnTheWayOut: its destructor asks for an instance that does not exist
// yet, so the lookup would have to make one during the shutdown.
struct MakesAnotherOnTheWayOut
{
    ~MakesAnotherOnTheWayOut()
    {
        base::InstanceMap<Notes>::get(QStringLiteral("late"), [] { return new Notes(QStringLiteral("late")); });
    }
};

using AppContextDeathTest = AppContextTest;

TEST_F(AppContextDeathTest, ALookupAfterShutdownFailsNamingTheClass)
{
    // Each statement runs in a child process, which this style starts afresh from the test binary.
    // The shutdown therefore never reaches the parent's context, and several of them fit in one
    // test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Once down, a lookup ends the process with the class's name.
    EXPECT_DEATH(
        {
            base::AppContext::shutdown();
            base::InstanceMap<Store>::get(QStringLiteral("s"), [] { return new Store(QStringLiteral("x")); });
        },
        "Recorder<0>.* was asked for after shutdown had begun");
    // The check can also be called directly with a name, and then fails with the same message.
    EXPECT_DEATH(
        {
            base::AppContext::shutdown();
            base::AppContext::checkLookup("ConfigServiceImpl");
        },
        "ConfigServiceImpl was asked for after shutdown had begun");
    // While the services go, nothing new is made either.
    EXPECT_DEATH(
        {
            base::InstanceMap<MakesAnotherOnTheWayOut>::get(QString(), [] { return new MakesAnotherOnTheWayOut; });
            base::AppContext::shutdown();
        },
        "Recorder<1>.* was asked for after shutdown had begun");
}

TEST(PendingWork, DrainWaitsForTicketsGivenBackOnAnyThread)
{
    // This ticket is released by a timer of the test's own thread, so drain has to run the event
    // loop while it waits; a plain blocking wait would last the full five seconds and fail.
    auto onTimer = std::make_shared<base::PendingWork::Ticket>(base::PendingWork::begin(QStringLiteral("note save")));
    QTimer::singleShot(30ms, [onTimer] { onTimer->release(); });
    // The ticket is taken in the capture, on this thread, so it counts as pending however late the
    // worker gets to run.
    std::thread worker([held = base::PendingWork::begin(QStringLiteral("database a.db"))]() mutable {
        std::this_thread::sleep_for(40ms);
        held.release();
    });
    EXPECT_EQ(base::PendingWork::pending().size(), 2);
    EXPECT_TRUE(base::PendingWork::drain(5s).isEmpty());
    worker.join();
    EXPECT_TRUE(base::PendingWork::isIdle());
}

// The three tickets stay held through the drain, so it can only end at its bound.
TEST(PendingWork, DrainGivesUpAtTheBoundAndNamesWhatIsLeft)
{
    const auto stuck = base::PendingWork::begin(QStringLiteral("database a.db"));
    const auto stuckToo = base::PendingWork::begin(QStringLiteral("database a.db"));
    const auto save = base::PendingWork::begin(QStringLiteral("note save"));
    const auto start = std::chrono::steady_clock::now();
    const QStringList left = base::PendingWork::drain(50ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    // Equal names are folded into one with a count, so two tickets for "database a.db" give "×2",
    // while a name held once stands alone.
    EXPECT_EQ(base::PendingWork::summary(left), QStringLiteral("database a.db ×2, note save"));
}

} // namespace
