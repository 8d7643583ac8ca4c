#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlobalStatusBarController::setSchedulerForTesting(&delays);
        GlobalStatusBarController::setQueueForTesting(&queue);
    }
    void TearDown() override
    {
        GlobalStatusBarController::setSchedulerForTesting(nullptr);
        GlobalStatusBarController::setQueueForTesting(nullptr);
    }
    // Lets the coroutines the controller started run to their end.
    static void settle() { QCoreApplication::processEvents(); }

    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    test::FakeSyncQueue queue;
};

TEST_F(StatusBarTest, CompletedFallsBackToIdleAfterThreeSecondsUnlessSomethingElseHappened)
{
    GlobalStatusBarController controller;
    controller.onInit(nullptr, nullptr);
    base::test::wait(controller.onSyncEvent(SyncStateEvent(SyncEventType::completed)));
    EXPECT_EQ(controller.syncStatus(), SyncStatus::completed);
    delays.advanceMs(2999);
    EXPECT_EQ(controller.syncStatus(), SyncStatus::completed);
    delays.advanceMs(1);
    EXPECT_EQ(controller.syncStatus(), SyncStatus::idle);

    base::test::wait(controller.onSyncEvent(SyncStateEvent(SyncEventType::completed)));
    delays.advanceMs(1000);
    base::test::wait(controller.onSyncEvent(SyncStateEvent(SyncEventType::failed)));
    delays.advanceMs(3000);
    EXPECT_EQ(controller.syncStatus(), SyncStatus::failed);
}

TEST_F(StatusBarTest, AQueuedFailedTaskTurnsCompletedIntoUnsynced)
{
    GlobalStatusBarController controller;
    controller.onInit(nullptr, nullptr);
    queue.add(SyncTaskStatus::failed);
    struct Case
    {
        SyncEventType event;
        SyncStatus shown;
    };
    for (const Case c : {Case{SyncEventType::completed, SyncStatus::unsynced}, Case{SyncEventType::failed, SyncStatus::unsynced},
                         Case{SyncEventType::syncing, SyncStatus::syncing}, Case{SyncEventType::cancelled, SyncStatus::unsynced}}) {
        base::test::wait(controller.onSyncEvent(SyncStateEvent(c.event)));
        EXPECT_EQ(controller.syncStatus(), c.shown) << syncEventTypeName(c.event).toStdString();
    }
}

TEST_F(StatusBarTest, PeriodicCheckShowsSyncingWhileATaskRunsAndKeepsIt)
{
    GlobalStatusBarController controller;
    controller.onInit(nullptr, nullptr);
    settle();
    EXPECT_EQ(controller.syncStatus(), SyncStatus::idle);
    queue.add(SyncTaskStatus::failed);
    SyncTask &running = queue.add(SyncTaskStatus::running);
    delays.advanceMs(GlobalStatusBarController::kCheckPeriodMs);
    settle();
    EXPECT_EQ(controller.syncStatus(), SyncStatus::syncing);
    ASSERT_TRUE(controller.syncTaskStats());
    EXPECT_EQ(controller.syncTaskStats()->running, 1);
    running.status = SyncTaskStatus::completed;
    delays.advanceMs(GlobalStatusBarController::kCheckPeriodMs);
    settle();
    EXPECT_EQ(controller.syncStatus(), SyncStatus::syncing);
    EXPECT_EQ(delays.pendingCount(), 1);
    controller.onDispose();
    EXPECT_EQ(delays.pendingCount(), 0);
    EXPECT_TRUE(queue.listeners.isEmpty());
}

TEST(BreadcrumbTrail, DefaultTrailFollowsTheRoute)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"/ai/employee", {QStringLiteral("AI 团队")}},
        {"/note/detail/n1", {QStringLiteral("笔记"), QStringLiteral("详情")}},
        {"/note", {QStringLiteral("笔记")}},
        {"/doc/repo/r", {QStringLiteral("文档")}},
        {"/task/statistic", {QStringLiteral("任务")}},
        {"/settings", {QStringLiteral("设置")}},
        {"/", {QStringLiteral("Tavrio")}},
    };
    for (const auto &[path, trail] : cases)
        EXPECT_EQ(defaultBreadcrumbTrail(QString::fromUtf8(path)), trail) << path;
    EXPECT_EQ(BreadcrumbTrailView({QStringLiteral("任务")}).chevronCount(), 0);
    EXPECT_EQ(BreadcrumbTrailView({QStringLiteral("笔记"), QStringLiteral("详情")}).chevronCount(), 1);
}

} // namespace
