/*
 * Checks the config service's opening, typed reads, change announcements and persistence. A
 * written value can be read at once, but watchers hear of it only when the event loop runs, so
 * tests call `drain()` before counting events. The service is a shared instance, reset around each
 * test, and has to be opened before writes count.
 */
#include "app/service/config/config_service_impl.h"
#include "base/box/box_store.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class ConfigServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ConfigServiceImpl::resetForTesting(); }
    void TearDown() override { ConfigServiceImpl::resetForTesting(); }
    ConfigServiceImpl &store() { return ConfigServiceImpl::instance(); }
    void open() { base::test::wait(store().init(home.file("config"))); }
    // Delivers the announcements queued by earlier writes; until then, watchers have seen none of
    // them.
    static void drain() { QCoreApplication::processEvents(); }

    base::test::TempHome home;
};

} // namespace

TEST_F(ConfigServiceTest, DefaultIsAppliedOnlyOnceOpen)
{
    // Before opening, even the caller's default is withheld, so an empty result can mean "not
    // ready yet".
    EXPECT_FALSE(store().readConfig<qint64>("k", 10).has_value());
    store().writeConfig<QString>("before", QString("x")); // dropped
    open();
    EXPECT_EQ(store().readConfig<qint64>("k", 10), 10);
    EXPECT_FALSE(store().readConfig<QString>("before").has_value());
}

TEST_F(ConfigServiceTest, UnchangedWriteNotifiesOnceAndAfterTheWritersTurn)
{
    open();
    QList<ConfigChangeEvent> events;
    QObject ctx;
    store().watchConfig(&ctx, [&](const ConfigChangeEvent &e) { events << e; });
    store().writeConfig<QString>("a", QString("v"));
    store().writeConfig<QString>("a", QString("v"));
    EXPECT_EQ(store().readConfig<QString>("a"), "v"); // visible at once
    EXPECT_TRUE(events.isEmpty());                   // but not yet announced
    drain();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].key, "a");

    // Lists equal only themselves: every write announces.
    store().writeConfig("l", QVariantList{1});
    store().writeConfig("l", QVariantList{1});
    drain();
    // One event for the two equal strings plus two for the equal lists.
    EXPECT_EQ(events.size(), 3);
}

TEST_F(ConfigServiceTest, NullWriteKeepsTheKeyWithNull)
{
    open();
    store().writeConfig<qint64>("n", 5);
    QList<ConfigChangeEvent> events;
    QObject ctx;
    store().watchConfig(&ctx, [&](const ConfigChangeEvent &e) { events << e; }, "n");
    store().writeConfig("n", QVariant());
    drain();
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].value.isNull());
    // A stored null differs from an absent key: the default 10 applies only to the latter, so this
    // read is empty.
    EXPECT_FALSE(store().readConfig<qint64>("n", 10).has_value());
}

TEST_F(ConfigServiceTest, KeyWatchIgnoresOtherKeysSharingItsPrefix)
{
    open();
    int hits = 0;
    QObject ctx;
    // The watch matches the whole key, so neither a dotted child nor a longer name counts as a
    // hit.
    store().watchConfig(&ctx, [&](const ConfigChangeEvent &) { ++hits; }, "tavrio.sync");
    store().writeConfig<qint64>("tavrio.sync.scheduledInterval", 3);
    store().writeConfig<qint64>("tavrio.syncx", 3);
    drain();
    EXPECT_EQ(hits, 0);
    store().writeConfig<qint64>("tavrio.sync", 3);
    drain();
    EXPECT_EQ(hits, 1);
}

TEST_F(ConfigServiceTest, WatchValueGivesCurrentFirstThenChangesWithDefaultForNull)
{
    open();
    store().writeConfig<qint64>("v", 3);
    QList<std::optional<qint64>> seen;
    QObject ctx;
    store().watchConfigValue<qint64>(&ctx, "v", 7, [&](std::optional<qint64> v) { seen << v; });
    store().writeConfig<qint64>("v", 4);
    store().writeConfig("v", QVariant());
    drain();
    // 3 is the value at subscription and 4 the first change. The null write arrives as the default
    // 7, whereas `readConfig` would return nothing for it.
    EXPECT_EQ(seen, (QList<std::optional<qint64>>{3, 4, 7}));
}

TEST_F(ConfigServiceTest, TypeMismatchIsATypeError)
{
    open();
    store().writeConfig<QString>("s", QString("text"));
    EXPECT_THROW(store().readConfig<qint64>("s"), ConfigTypeError);
    // An absent key has no type to conflict with, so the default is returned.
    EXPECT_EQ(store().readConfig<double>("i2d", 1.5), 1.5);
}

TEST_F(ConfigServiceTest, SecondInitIsANoOpAndValuesSurviveARestart)
{
    open();
    store().writeConfig<QString>("k", QString("值"));
    store().writeConfig<bool>("b", true);
    // The second folder is ignored, and the values written so far stay readable.
    base::test::wait(store().init(home.file("elsewhere")));
    EXPECT_EQ(store().readConfig<QString>("k"), QString("值"));
    // Has to finish before the reset, so that the values are on disk when the service is opened
    // again.
    base::test::wait(store().flush());

    ConfigServiceImpl::resetForTesting();
    // The box store is reset as well, so the reopened service cannot be served from boxes still
    // held in memory.
    base::BoxStore::resetForTesting();
    open();
    EXPECT_EQ(store().readConfig<QString>("k"), QString("值"));
    EXPECT_EQ(store().readConfig<bool>("b"), true);
}
