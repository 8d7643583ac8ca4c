#include "app/service/config/config_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "app/service/upgrade/upgrade_chain.h"
#include "app/service/upgrade/upgrade_migration_runner.h"
#include "app/service/upgrade/v21_tag_migration.h"
#include "app/service/upgrade/v23_data_reload_migration.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrio;
using base::test::wait;

namespace {

struct Recorded final : AppMigration
{
    Recorded(int v, QList<int> &log, bool &failing) : _v(v), _log(log), _failing(failing) {}
    int version() const override { return _v; }
    QCoro::Task<void> up(QString) override
    {
        _log << _v;
        if (_v == 21 && _failing)
            throw std::runtime_error("tag scan broke");
        co_return;
    }
    int _v;
    QList<int> &_log;
    bool &_failing;
};

class UpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        AppUpgradeServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        // Registered out of order on purpose: the runner sorts.
        UpgradeMigrationRunner::setMigrationsForTesting(
            {std::make_shared<Recorded>(24, ran, failTags), std::make_shared<Recorded>(21, ran, failTags)});
        base::setConsoleSinkForTesting([this](const QString &line) { lines << line; });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        UpgradeMigrationRunner::resetForTesting();
        AppUpgradeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    void store(int version)
    {
        ConfigServiceImpl::instance().writeConfig(AppUpgradeServiceImpl::versionKey("s1"), QVariant(qint64(version)));
    }
    int stored() { return AppUpgradeServiceImpl::getInstance("s1").getCurrentVersion(); }

    base::test::TempHome home;
    QList<int> ran;
    bool failTags = false;
    QStringList lines;
};

} // namespace

TEST(UpgradeMigrationRunner, RegisteredUpgradesReachVersion24)
{
    UpgradeMigrationRunner::resetForTesting();
    EXPECT_EQ(UpgradeMigrationRunner::currentVersion(), 24);
    EXPECT_EQ(V21TagMigration().version(), 21);
    EXPECT_EQ(V23DataReloadMigration().version(), 24);
    UpgradeMigrationRunner::setMigrationsForTesting({});
    EXPECT_EQ(UpgradeMigrationRunner::currentVersion(), 0);
    UpgradeMigrationRunner::resetForTesting();
}

struct StoredCase
{
    int stored;
    QList<int> runs;
    int after;
    const char *line;
};

class UpgradeFromStored : public UpgradeTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(UpgradeFromStored, RunsOnlyThePendingUpgrades)
{
    const StoredCase &c = GetParam();
    if (c.stored)
        store(c.stored);
    wait(AppUpgradeServiceImpl::getInstance("s1").checkAndUpgrade());
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(stored(), c.after);
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.line))) << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Versions, UpgradeFromStored,
    ::testing::Values(StoredCase{0, {21, 24}, 24, "[AppUpgradeService][s1] Version updated to 24"},
                      StoredCase{21, {24}, 24, "[UpgradeMigrationRunner] Pending migrations: [24]"},
                      StoredCase{23, {24}, 24, "[AppUpgradeService][s1] Upgrade required: 23 -> 24"},
                      StoredCase{24, {}, 24, "[AppUpgradeService][s1] Application is up to date (version 24)"},
                      StoredCase{30, {}, 30,
                                 "[AppUpgradeService][s1] Warning: Current version (30) is higher than target (24)"}));

TEST_F(UpgradeTest, AFailingUpgradeStopsTheRunAndKeepsTheVersion)
{
    failTags = true;
    EXPECT_THROW(wait(AppUpgradeServiceImpl::getInstance("s1").checkAndUpgrade()), std::runtime_error);
    EXPECT_EQ(ran, QList<int>{21}); // 24 never ran
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(lines.contains("[UpgradeMigrationRunner] Migration 21 failed: tag scan broke"));
    EXPECT_TRUE(lines.contains("[AppUpgradeService][s1] Upgrade failed: tag scan broke"));

    failTags = false;
    ran.clear();
    wait(AppUpgradeServiceImpl::getInstance("s1").checkAndUpgrade());
    EXPECT_EQ(ran, (QList<int>{21, 24}));
    EXPECT_EQ(stored(), 24);
}

TEST_F(UpgradeTest, SpacesKeepTheirOwnVersions)
{
    store(24);
    wait(AppUpgradeServiceImpl::getInstance("s2").checkAndUpgrade());
    EXPECT_EQ(ran, (QList<int>{21, 24}));
    EXPECT_EQ(AppUpgradeServiceImpl::getInstance("s2").getCurrentVersion(), 24);
    EXPECT_EQ(&AppUpgradeServiceImpl::getInstance("s2"), &AppUpgradeServiceImpl::getInstance("s2"));
}

TEST_F(UpgradeTest, TheStartupChainGoesOnOnlyAfterASuccessfulUpgrade)
{
    int followed = 0;
    auto after = [&]() -> QCoro::Task<void> {
        ++followed;
        co_return;
    };
    failTags = true;
    EXPECT_FALSE(wait(runUpgradeChain("s1", after)));
    EXPECT_EQ(followed, 0);
    EXPECT_EQ(ran, QList<int>{21});
    failTags = false;
    EXPECT_TRUE(wait(runUpgradeChain("s1", after)));
    EXPECT_EQ(followed, 1);
}
