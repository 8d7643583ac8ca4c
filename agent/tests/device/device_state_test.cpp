/*
 * Checks three pieces of device state in isolation: a lock that queues coroutines, a holder that
 * delivers events to listeners later through the event loop, and a pure merge of device settings.
 * The first two need a running loop, so their tests wait with helpers that turn it. The merge test
 * only compares values.
 */
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/async_lock.h"
#include "agent/src/device/impl/device_config_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace agent {
namespace {

// Suspends the caller and gives control back to the event loop, which is the point where an action
// without a lock would let another one in.
QCoro::Task<void> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

TEST(AsyncLock, ActionsRunOneAtATimeInCallOrderAlsoAfterAFailure)
{
    AsyncLock lock;
    std::vector<QString> trace;
    const auto action = [&](QString name, bool fail) {
        // The inner lambda copies name and fail because it may run after this outer call has
        // returned; trace outlives all actions and is taken by reference.
        return lock.synchronized<int>([&trace, name, fail]() -> QCoro::Task<int> {
            trace.push_back(name + QStringLiteral(" in"));
            co_await pause(5);
            trace.push_back(name + QStringLiteral(" out"));
            if (fail)
                throw base::Error(QStringLiteral("失败"));
            co_return int(name.size());
        });
    };
    // All three are called before any is waited for, so the later two have to queue behind the
    // first.
    auto first = action(QStringLiteral("a"), true);
    auto second = action(QStringLiteral("bb"), false);
    auto third = action(QStringLiteral("ccc"), false);
    // The first action throws while the others wait, so this also shows that a failure hands the
    // lock on. The results 2 and 3 below are the name lengths.
    EXPECT_THROW(base::test::wait(std::move(first)), base::Error);
    EXPECT_EQ(base::test::wait(std::move(second)), 2);
    EXPECT_EQ(base::test::wait(std::move(third)), 3);
    const std::vector<QString> expected{QStringLiteral("a in"), QStringLiteral("a out"), QStringLiteral("bb in"),
                                        QStringLiteral("bb out"), QStringLiteral("ccc in"), QStringLiteral("ccc out")};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(lock.isLocked());
}

TEST(DeviceStateHolder, ListenersRunAfterThePublisherAndEmptySyncEventsAreDropped)
{
    DeviceStateHolder holder(DeviceServices::of(QStringLiteral("dev-s")));
    QObject context;
    std::vector<DataSyncEvent> synced;
    std::vector<DeviceConnectionState> states;
    QObject::connect(&holder, &DeviceStateHolder::onSyncEvent, &context, [&](const DataSyncEvent &e) { synced.push_back(e); });
    QObject::connect(&holder, &DeviceStateHolder::onConnectionStateChanged, &context,
                     [&](DeviceConnectionState s) { states.push_back(s); });
    // Carries no changes and must not reach the listener, which is why just one event is counted
    // at the end.
    holder.notifyDataSynced(DataSyncEvent{});
    DataSyncEvent changed;
    changed.sessionIds.insert(QStringLiteral("emp-1"));
    holder.notifyDataSynced(changed);
    holder.publishConnectionState(DeviceConnectionState::connecting);
    EXPECT_TRUE(states.empty()); // not inside the publishing call
    ASSERT_TRUE(test::waitUntil([&] { return !states.empty() && !synced.empty(); }));
    // Leaves time for a late second event, which would otherwise slip past the count.
    test::settle(10);
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_TRUE(synced[0].sessionIds.contains(QStringLiteral("emp-1")));
}

TEST(DeviceConfigManager, AnUpdateReplacesWhatItCarriesAndKeepsStoredTagsAndMetadataWhenEmpty)
{
    DeviceInfoConfig stored;
    stored.name = QStringLiteral("书房电脑");
    stored.os = QStringLiteral("linux");
    stored.tags = QStringList{QStringLiteral("办公")};
    stored.metadata = base::Json{{"host", "10.0.0.2"}};
    // Only the name is set, so os, tags and metadata have to come from the stored record.
    DeviceInfoConfig update;
    update.name = QStringLiteral("客厅电脑");
    DeviceInfoConfig merged = DeviceConfigManager::merged(stored, update);
    EXPECT_EQ(merged.name.value_or(QString()), QStringLiteral("客厅电脑"));
    EXPECT_EQ(merged.os.value_or(QString()), QStringLiteral("linux"));
    EXPECT_EQ(merged.tags, stored.tags);
    EXPECT_EQ(merged.metadata, stored.metadata);
    // Non-empty values replace the stored ones outright: the tags become the new one alone, not
    // both together.
    update.tags = QStringList{QStringLiteral("家")};
    update.metadata = base::Json{{"port", "9191"}};
    merged = DeviceConfigManager::merged(stored, update);
    EXPECT_EQ(merged.tags, update.tags);
    EXPECT_EQ(merged.metadata, update.metadata);
}

} // namespace
} // namespace agent
