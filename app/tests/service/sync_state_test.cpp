/*
 * Pins the JSON and text forms of tasks, their statistics and sync events, then checks how a burst
 * of events becomes a single refresh. For the latter, a fake queue hands events straight to the
 * mixin's listener, and a real event loop lets the delay run out.
 */
#include "app/service/sync/sync_refresh_mixin.h"
#include "app/service/sync/sync_state_event.h"
#include "app/service/sync/sync_state_source.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace tavrio;

TEST(SyncTaskStats, FromTasks)
{
    const SyncTaskStats empty = SyncTaskStats::fromTasks({});
    EXPECT_EQ(empty.total, 0);
    // The groups are filled with zeros up front, so an empty task list still lists each type and
    // operation.
    EXPECT_EQ(empty.byType.size(), 3);
    EXPECT_EQ(empty.byOperation.size(), 7);
    EXPECT_EQ(base::jsonToString(empty.toJson()),
              R"({"total":0,"pending":0,"running":0,"completed":0,"failed":0,"cancelled":0,"byType":{"data":0,"file":0,"message":0},"byOperation":{"upload":0,"download":0,"sync":0,"syncImport":0,"syncTimer":0,"reload":0,"uploadCached":0}})");

    SyncTask a;
    a.status = SyncTaskStatus::failed;
    a.type = SyncTaskType::file;
    a.operation = SyncOperation::upload;
    // b keeps its default operation, which is why the two copies of it count as "sync" below.
    SyncTask b;
    b.status = SyncTaskStatus::completed;
    const SyncTaskStats stats = SyncTaskStats::fromTasks({a, b, b});
    EXPECT_EQ(stats.toString(), "SyncTaskStats(total: 3, pending: 0, running: 0, completed: 2, failed: 1, cancelled: 0)");
    EXPECT_EQ(stats.toJson()["byType"]["file"], 1);
    EXPECT_EQ(stats.toJson()["byOperation"]["sync"], 2);
}

TEST(SyncStateEvent, JsonAndTextForms)
{
    // The numbers are total, completed and failed, so 4, 2, 1 reads as "2/4, failed: 1". Parts
    // that were not given come out as null.
    const SyncStateEvent e(SyncEventType::failed, 4, 2, 1);
    const base::Json json = e.toJson();
    EXPECT_TRUE(json["task"].is_null());
    EXPECT_TRUE(json["currentType"].is_null());
    EXPECT_TRUE(json["extra"].is_null());
    EXPECT_EQ(e.toString(), "SyncStateEvent(type: SyncEventType.failed, progress: 2/4, failed: 1)");

    SyncTask t;
    t.taskId = "t1";
    t.type = SyncTaskType::message;
    t.targetUuids = {"hello"};
    EXPECT_EQ(t.toString(), "SyncTask(taskId: t1, type: SyncTaskType.message, status: SyncTaskStatus.pending, progress: 0%)");
    EXPECT_EQ(t.toJson()["dataType"], nullptr);
    EXPECT_EQ(dataTypeLabel(DataType::docNodeContent), "文档内容");
    // An unknown name maps to a value instead of raising an error.
    EXPECT_EQ(dataTypeFromName("nonsense"), DataType::other);
}

namespace {

// Listeners are keyed by owner, so adding one again for the same owner replaces the first.
class FakeQueue final : public SyncStateSource
{
public:
    void addStateListener(QObject *owner, Listener listener) override { listeners[owner] = std::move(listener); }
    void removeStateListener(QObject *owner) override { listeners.erase(owner); }
    void emitEvent(SyncEventType type)
    {
        // Iterating over a copy lets a listener register or remove itself during the call without
        // invalidating the loop.
        auto copy = listeners;
        for (auto &[owner, l] : copy)
            l(SyncStateEvent(type));
    }
    std::map<QObject *, Listener> listeners;
};

// Runs the event loop for the given time; a plain sleep would keep this thread's timers from
// firing.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(SyncRefreshMixin, BurstGivesOneRefreshAfterTheLastEvent)
{
    FakeQueue queue;
    int refreshes = 0;
    QElapsedTimer clock;
    qint64 refreshedAt = 0;
    SyncRefreshMixin mixin([&] {
        ++refreshes;
        refreshedAt = clock.elapsed();
    });
    mixin.initSyncRefresh(&queue);
    // A repeated init must leave a single registration behind.
    mixin.initSyncRefresh(&queue);
    EXPECT_EQ(queue.listeners.size(), 1u);

    // Neither of these two events schedules a refresh.
    queue.emitEvent(SyncEventType::failed);
    queue.emitEvent(SyncEventType::cancelled);
    EXPECT_FALSE(mixin.refreshPending());

    clock.start();
    qint64 lastEvent = 0;
    // Events come at about 0, 100, 200, 300 and 400 ms. A 500 ms delay counted from the first
    // would end only about 100 ms after the last and miss the 450 ms bound.
    for (int i = 0; i < 5; ++i) {
        queue.emitEvent(SyncEventType::taskChanged);
        lastEvent = clock.elapsed();
        spin(100);
    }
    // With the last spin(100) this leaves about 700 ms, enough for the refresh and for a surplus
    // second one to show up.
    spin(600);
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(refreshedAt - lastEvent, 450); // the refresh waits for the last event, not the first

    mixin.onDispose();
    EXPECT_TRUE(queue.listeners.empty());
}
