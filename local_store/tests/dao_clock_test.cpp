/*
 * Checks that the timestamps written by the sync task, file info and provider configuration DAOs
 * follow the process clock. The fixture swaps in a fixed clock, and each test advances it by a few
 * milliseconds between steps, so that every expected stamp is an exact number.
 */
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/dao/sync_task_dao.h"
#include "local_store/src/dao/zolt_file_info_dao.h"
#include "local_store/tests/dao_test_fixture.h"

#include "base/clock.h"

using namespace local_store;
using base::test::wait;

// Every stamp the DAOs write comes from the process clock, so tests can pin it.
class DaoClockTest : public test::DaoTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the clock is pinned only once its preparation is
        // done.
        test::DaoTest::SetUp();
        base::Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override
    {
        // The process clock points at a member of this fixture, so it must be released before the
        // fixture is destroyed or later code would read a dangling pointer.
        base::Clock::setCurrentForTesting(nullptr);
        test::DaoTest::TearDown();
    }

    static constexpr qint64 kNow = 1'700'000'000'123;
    // The clock is built in microseconds while stamps are in milliseconds, hence the factor 1000:
    // advancing by 5 ms makes the next stamp kNow + 5.
    base::FixedClock clock{kNow * 1000};
};

TEST_F(DaoClockTest, SyncTaskStampsAndDefaultsUseTheClock)
{
    const SyncTask read = SyncTask::fromMap(base::RowMap{{QStringLiteral("taskId"), QStringLiteral("t")}});
    EXPECT_EQ(read.createdAt, kNow);
    EXPECT_EQ(read.updatedAt, kNow);

    auto &dao = SyncTaskDao::getInstance(path());
    SyncTask task = read;
    // Set to 1, far from the pinned time, so the later value can only come from the update.
    task.createdAt = task.updatedAt = 1;
    wait(dao.insert(task));
    auto stored = *wait(dao.queryByTaskId(QStringLiteral("t")));
    clock.advanceMs(5);
    EXPECT_EQ(wait(dao.update(stored)), 1);
    EXPECT_EQ(wait(dao.queryByTaskId(QStringLiteral("t")))->updatedAt, kNow + 5);
}

TEST_F(DaoClockTest, FileInfoStampsUseTheClock)
{
    auto &dao = ZoltFileInfoDao::getInstance(path());
    ZoltFileInfo file;
    file.uuid = QStringLiteral("f");
    wait(dao.insert(file));
    // insert fills the stamp into the caller's own object, so no second read is needed to see it.
    EXPECT_EQ(file.createdOn, kNow);
    clock.advanceMs(7);
    wait(dao.softDelete(QStringLiteral("f")));
    // The row is now marked deleted, so it is read with the query that does not filter.
    EXPECT_EQ(wait(dao.queryByUuidNoFilter(QStringLiteral("f")))->deletedTime, kNow + 7);
}

TEST_F(DaoClockTest, ProviderConfigStampsUseTheClock)
{
    auto &dao = AIProviderConfigDao::getInstance(db());
    AIProviderConfigInfo config;
    config.uuid = QStringLiteral("c");
    config.modifiedOn = 1;
    wait(dao.insert(config));
    EXPECT_EQ(wait(dao.update(config)), 1);
    // update also writes its new stamp back into the object passed in, replacing the 1 set above.
    EXPECT_EQ(config.modifiedOn, kNow);
    clock.advanceMs(3);
    // Selecting a configuration counts as a modification and moves modifiedOn as well.
    wait(dao.setSelectedConfig(QStringLiteral("c")));
    EXPECT_EQ(wait(dao.queryByUuid(QStringLiteral("c")))->modifiedOn, kNow + 3);
}
