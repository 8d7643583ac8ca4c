#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_list_popup_controller.h"
#include "app/widgets/status_bar/sync_task_texts.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "app/tests/support/timed_wait.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class SyncPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::useTheme(false);
        SyncListPopupController::setSchedulerForTesting(&delays);
        SyncListPopupController::setServerCheckForTesting([this] { return hasServer; });
    }
    void TearDown() override
    {
        SyncListPopupController::setSchedulerForTesting(nullptr);
        SyncListPopupController::setServerCheckForTesting({});
    }

    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    test::FakeSyncQueue queue;
    bool hasServer = true;
};

TEST_F(SyncPopupTest, KeepsTheFiftyMostRecentlyUpdatedTasks)
{
    for (int i = 0; i < 60; ++i)
        queue.add(SyncTaskStatus::completed, (i * 37 % 60) * 1000);
    SyncListPopupController controller(&queue);
    base::test::wait(controller.loadTasksInternal());
    ASSERT_EQ(controller.tasks.size(), 50);
    EXPECT_EQ(controller.tasks.first().updatedAt.ms(), 59'000);
    EXPECT_EQ(controller.tasks.last().updatedAt.ms(), 10'000);
}

TEST_F(SyncPopupTest, ABurstOfQueueEventsCausesOneReload)
{
    SyncListPopupController controller(&queue);
    const int before = controller.reloadCount;
    for (int i = 0; i < 10; ++i)
        controller.onQueueEvent(SyncStateEvent(i % 2 ? SyncEventType::taskChanged : SyncEventType::completed));
    controller.onQueueEvent(SyncStateEvent(SyncEventType::started));
    EXPECT_EQ(controller.reloadCount, before);
    delays.advanceMs(SyncListPopupController::kDebounceMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.reloadCount, before + 1);
    EXPECT_FALSE(controller.isRefreshing());
    controller.onQueueEvent(SyncStateEvent(SyncEventType::failed));
    delays.advanceMs(SyncListPopupController::kDebounceMs);
    EXPECT_EQ(controller.reloadCount, before + 2);
}

TEST_F(SyncPopupTest, WithoutASyncServerTheFooterIsDisabledAndExplains)
{
    hasServer = false;
    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.filterBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.syncNowButton()->isEnabled());
    EXPECT_FALSE(view.clearButton()->isEnabled());
    EXPECT_EQ(view.syncNowButton()->toolTip(), SyncListPopupView::kNoServerTip);
    EXPECT_EQ(view.reloadButton()->toolTip(), SyncListPopupView::kNoServerTip);
    EXPECT_TRUE(view.contentText().contains(QStringLiteral("未配置同步服务")));
    ui_kit::test::saveGallery(&view, QStringLiteral("sync_popup_no_server"));
}

TEST_F(SyncPopupTest, RowsShowTheirTextsAndActions)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    SyncTask &failed = queue.add(SyncTaskStatus::failed, now - 90'000);
    failed.operation = SyncOperation::upload;
    failed.dataType = DataType::note;
    failed.errorMessage = QStringLiteral("网络连接失败");
    failed.targetUuids = {QStringLiteral("a"), QStringLiteral("b")};
    SyncTask &reload = queue.add(SyncTaskStatus::completed, now - 5'000);
    reload.operation = SyncOperation::reload;
    reload.completedAt = base::DateTime::fromMs(now - 5'000);
    SyncTask &file = queue.add(SyncTaskStatus::running, now - 1'000);
    file.type = SyncTaskType::file;
    file.progress = 40;
    file.targetUuids = {QStringLiteral("0123456789ab"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    queue.add(SyncTaskStatus::pending, now - 3'000'000);

    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return view.items().size() == 4; }));
    const auto items = view.items();
    EXPECT_TRUE(items[0]->task().status == SyncTaskStatus::running);
    for (SyncTaskItem *item : items) {
        const bool failedRow = item->task().status == SyncTaskStatus::failed;
        const bool done = item->task().status == SyncTaskStatus::completed;
        EXPECT_EQ(item->retryButton() != nullptr, failedRow);
        EXPECT_EQ(item->deleteButton() != nullptr, failedRow || done);
    }
    ui_kit::test::saveGallery(&view, QStringLiteral("sync_popup_rows"));
}

TEST(SyncTaskTexts, TitlesAgesAndSizes)
{
    SyncTask task;
    task.operation = SyncOperation::syncImport;
    task.dataType = DataType::note;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("同步导入的") + dataTypeLabel(DataType::note));
    task.type = SyncTaskType::message;
    task.operation = SyncOperation::download;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("下载消息"));
    task.operation = SyncOperation::syncTimer;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("定时同步数据"));
    EXPECT_EQ(syncOperationDeleteName(SyncOperation::uploadCached), QStringLiteral("上传缓存"));

    const QDateTime now(QDate(2026, 5, 20), QTime(1, 0));
    const std::pair<qint64, const char *> ages[] = {
        {59, "59秒前"}, {90, "1分钟前"}, {3600, "1小时前"}, {86400 * 29, "29天前"}, {86400 * 40, "1个月前"}};
    for (const auto &[seconds, text] : ages)
        EXPECT_EQ(syncAgeText(now.addSecs(-seconds), now), QString::fromUtf8(text)) << seconds;
    EXPECT_EQ(syncCreationText(QDateTime(QDate(2026, 5, 19), QTime(23, 0)), now), QStringLiteral("今天 23:00"));
    EXPECT_EQ(syncCreationText(now.addDays(-1).addSecs(-60), now), QStringLiteral("昨天 00:59"));
    EXPECT_EQ(syncCreationText(now.addDays(-40), now), QStringLiteral("4/10 01:00"));
    EXPECT_EQ(syncCreationText(now.addDays(-3), now), QStringLiteral("周日 01:00"));

    const std::pair<std::optional<qint64>, const char *> sizes[] = {
        {std::nullopt, "未知"}, {1023, "1023 B"}, {1536, "1.5 KB"}, {5 * 1048576, "5.0 MB"}, {1073741824, "1.0 GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(formatSyncFileSize(bytes), QString::fromUtf8(text));
}

} // namespace
