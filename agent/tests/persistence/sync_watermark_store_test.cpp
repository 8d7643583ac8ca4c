#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

namespace agent::test {
namespace {

class SyncWatermarkStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        _store = std::make_unique<SyncWatermarkStore>(initManager());
    }
    std::unique_ptr<SyncWatermarkStore> _store;
};

TEST_F(SyncWatermarkStoreTest, ResetLastSeqKeepsTheMaximumUnlessTold)
{
    using base::test::wait;
    EXPECT_EQ(wait(_store->getLastSeq("e1", "d1")), 0);
    EXPECT_FALSE(wait(_store->getWatermark("e1", "d1")).has_value());
    wait(_store->resetLastSeq("e1", 10, "d1"));
    EXPECT_EQ(wait(_store->getLastSeq("e1", "d1")), 10);
    wait(_store->resetLastSeq("e1", 5, "d1"));
    EXPECT_EQ(wait(_store->getLastSeq("e1", "d1")), 10);
    _clock.advanceMs(1000);
    wait(_store->resetLastSeq("e1", 5, "d1", false));
    auto w = wait(_store->getWatermark("e1", "d1"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lastSeq, 5);
    EXPECT_EQ(w->updateTime, _clock.nowMs());
    EXPECT_FALSE(w->clearSeq);
    // The other device's row is its own.
    EXPECT_EQ(wait(_store->getLastSeq("e1", "d2")), 0);
}

TEST_F(SyncWatermarkStoreTest, ClearSeqOnlyRisesAndLeavesLastSeq)
{
    using base::test::wait;
    wait(_store->setClearSeq("e1", 30, "d1"));
    auto w = wait(_store->getWatermark("e1", "d1"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lastSeq, 0);
    EXPECT_EQ(w->clearSeq, 30);
    wait(_store->setClearSeq("e1", 20, "d1"));
    EXPECT_EQ(wait(_store->getClearSeq("e1", "d1")), 30);
    wait(_store->resetLastSeq("e1", 40, "d1"));
    wait(_store->setClearSeq("e1", 35, "d1"));
    EXPECT_EQ(wait(_store->getLastSeq("e1", "d1")), 40);
    EXPECT_EQ(wait(_store->getClearSeq("e1", "d1")), 35);
    wait(_store->clearClearSeq("e1", "d1"));
    EXPECT_FALSE(wait(_store->getClearSeq("e1", "d1")).has_value());
    wait(_store->setClearSeq("e1", 3, "d1")); // NULL counts as 0
    EXPECT_EQ(wait(_store->getClearSeq("e1", "d1")), 3);
}

TEST(SyncWatermarkEntityTest, MapRoundTripAndDefaults)
{
    SyncWatermarkEntity e{"e1", "d1", 7, 3, 1234};
    EXPECT_EQ(SyncWatermarkEntity::fromMap(e.toMap()), e);
    EXPECT_EQ(QString::fromStdString(e.toMap().dump()),
              R"({"employeeId":"e1","deviceId":"d1","lastSeq":7,"clearSeq":3,"updateTime":1234})");
    const auto d = SyncWatermarkEntity::fromMap(base::Json{{"employeeId", "e1"}});
    EXPECT_EQ(d.deviceId, "");
    EXPECT_EQ(d.lastSeq, 0);
    EXPECT_FALSE(d.clearSeq);
    EXPECT_EQ(d.updateTime, 0);
}

} // namespace
} // namespace agent::test
