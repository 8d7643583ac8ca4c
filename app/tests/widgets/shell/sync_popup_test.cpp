/*
 * Drives the sync popup, its controller, its rows and its file dialog against a fake queue, and
 * checks the text helpers that feed them. A typical test fills the queue, builds a controller and
 * a view over it, waits until the rows have arrived, then reads widgets back. Time-dependent
 * behaviour runs on a manual scheduler, so debounce and polling move when a test advances it, not
 * with the wall clock. The scheduler, the server check and the file lookup are static hooks on the
 * controller, which is why they are set and cleared around the test bodies.
 */
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/status_bar/sync_file_info_dialog.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_list_popup_controller.h"
#include "app/widgets/status_bar/sync_task_texts.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <QTextDocumentFragment>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <tuple>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The hooks installed here outlive a single controller, since they are static, but they point into
// this fixture. TearDown therefore has to clear them before the members they refer to are
// destroyed.
class SyncPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::useTheme(false);
        SyncListPopupController::setSchedulerForTesting(&delays);
        // The lambda reads hasServer when it is called, so a test can flip the flag in its body
        // after SetUp has run.
        SyncListPopupController::setServerCheckForTesting([this] { return hasServer; });
    }
    void TearDown() override
    {
        SyncListPopupController::setSchedulerForTesting(nullptr);
        SyncListPopupController::setServerCheckForTesting({});
        // Cleared for each test, although one test alone installs a lookup; that lambda refers to
        // locals of its test body and must not be left for the next test.
        SyncListPopupController::setFileLookupForTesting({});
        test::resetAppSingletonsForTesting();
    }

    base::test::TempHome home;
    // Declared before delays, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the clock outlives its scheduler.
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    test::FakeSyncQueue queue;
    bool hasServer = true;
};

TEST_F(SyncPopupTest, KeepsTheFiftyMostRecentlyUpdatedTasks)
{
    // 37 and 60 share no factor, so i * 37 % 60 takes each value from 0 to 59 once, in scrambled
    // order: 0, 37, 14, 51 and so on. Insertion order thus cannot pass for update order.
    for (int i = 0; i < 60; ++i)
        queue.add(SyncTaskStatus::completed, (i * 37 % 60) * 1000);
    SyncListPopupController controller(&queue);
    // Awaits the load directly, without going through the debounced event path.
    base::test::wait(controller.loadTasksInternal());
    ASSERT_EQ(controller.tasks.size(), 50);
    // Of the times 0 to 59'000 the fifty newest are 59'000 down to 10'000, so these two ends prove
    // both the newest-first order and that the ten oldest were dropped.
    EXPECT_EQ(controller.tasks.first().updatedAt.ms(), 59'000);
    EXPECT_EQ(controller.tasks.last().updatedAt.ms(), 10'000);
}

TEST_F(SyncPopupTest, ABurstOfQueueEventsCausesOneReload)
{
    SyncListPopupController controller(&queue);
    // A baseline, so that reloads counted during construction do not matter; the checks below look
    // at the difference.
    const int before = controller.reloadCount;
    for (int i = 0; i < 10; ++i)
        controller.onQueueEvent(SyncStateEvent(i % 2 ? SyncEventType::taskChanged : SyncEventType::completed));
    // Eleven events of three kinds have now arrived within one debounce window, and the count must
    // not move until the scheduler is advanced.
    controller.onQueueEvent(SyncStateEvent(SyncEventType::started));
    EXPECT_EQ(controller.reloadCount, before);
    delays.advanceMs(SyncListPopupController::kDebounceMs);
    // Lets work queued by the reload finish; isRefreshing() is checked only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.reloadCount, before + 1);
    EXPECT_FALSE(controller.isRefreshing());
    // A later event must open a new window of its own, which shows that the debounce is armed
    // again after it has fired.
    controller.onQueueEvent(SyncStateEvent(SyncEventType::failed));
    delays.advanceMs(SyncListPopupController::kDebounceMs);
    EXPECT_EQ(controller.reloadCount, before + 2);
}

TEST_F(SyncPopupTest, WithoutASyncServerTheFooterIsDisabledAndExplains)
{
    // Set before the controller and the view exist, so both see a missing server from their first
    // question on.
    hasServer = false;
    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    QCoreApplication::processEvents();
    // The view is not shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() asks whether the bar would appear if the view were shown.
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
    // Each reference from add() is filled in completely before the next add() call, so the test
    // does not depend on references staying valid while the queue grows.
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
    // The first uuid is longer than the others, so the row has both a long and very short ones to
    // display.
    file.targetUuids = {QStringLiteral("0123456789ab"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    queue.add(SyncTaskStatus::pending, now - 3'000'000);

    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return view.items().size() == 4; }));
    const auto items = view.items();
    // The running task is also the most recently updated one, one second old against five seconds
    // for the next.
    EXPECT_TRUE(items[0]->task().status == SyncTaskStatus::running);
    for (SyncTaskItem *item : items) {
        const bool failedRow = item->task().status == SyncTaskStatus::failed;
        const bool done = item->task().status == SyncTaskStatus::completed;
        // Retry belongs to failed rows; delete belongs to failed and completed ones. The running
        // and the pending row must have neither, which the comparison with nullptr checks in both
        // directions.
        EXPECT_EQ(item->retryButton() != nullptr, failedRow);
        EXPECT_EQ(item->deleteButton() != nullptr, failedRow || done);
    }
    // The current filter's chip is drawn selected, the others plain.
    const auto &chips = view.filterChips();
    ASSERT_EQ(chips.size(), 4u);
    // Samples one pixel near the left edge at mid height, to compare the fill of chips and not
    // their labels. grab() renders the widget even though the view is not on screen.
    auto inside = [](QPushButton *chip) { return chip->grab().toImage().pixelColor(6, chip->height() / 2); };
    EXPECT_TRUE(chips[0]->isChecked());
    EXPECT_NE(inside(chips[0]), inside(chips[1]));
    // Chips 1 and 2 are both unselected, so equal colours here show that the difference above
    // comes from the selection.
    EXPECT_EQ(inside(chips[1]), inside(chips[2]));
    ui_kit::test::saveGallery(&view, QStringLiteral("sync_popup_rows"));
}

// A failure's reason takes at most two lines of its row: a longer one ends in an
// ellipsis there, and its tooltip and accessible description give it whole.
TEST_F(SyncPopupTest, AFailuresReasonTakesAtMostTwoLinesAndIsGivenWholeInItsTooltip)
{
    const QString shortReason = QStringLiteral("网络请求失败: 连接被拒绝");
    QString longReason = QStringLiteral("2 条数据无法读取，已跳过，首条: docNode ");
    // Twelve repeats make the text far longer than two lines at the width of 540 used below. The
    // quotes inside it also test that the rich-text tooltip gives them back unchanged.
    for (int i = 0; i < 12; ++i)
        longReason += QStringLiteral(
            "9f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f 字段 \"top\" must be boolean, found integer；");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString &reason : {longReason, shortReason}) {
        // Different ages give the two rows a definite order, but the loop below tells them apart
        // by their text, so it does not rely on that order.
        SyncTask &failed = queue.add(SyncTaskStatus::failed, now - (reason == longReason ? 1'000 : 2'000));
        failed.operation = SyncOperation::download;
        failed.errorMessage = reason;
    }
    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    view.show();
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return view.items().size() == 2; }));
    // Delivers pending layout requests now; without this the heights and positions read below
    // could still be those from before the rows were laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (SyncTaskItem *item : view.items()) {
        const QString reason = *item->task().errorMessage;
        const bool isLong = reason == longReason;
        SCOPED_TRACE(isLong ? "long reason" : "short reason");
        DesktopTextBlock *error = item->errorLine();
        ASSERT_TRUE(error);
        const QStringList lines = error->shownLines();
        EXPECT_EQ(error->isElided(), isLong);
        EXPECT_EQ(lines.size(), isLong ? SyncTaskItem::kErrorLines : 1) << lines.join(u'|').toStdString();
        // U+2026 is the single ellipsis character. The short reason does not end in one, so the
        // same comparison covers both rows.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), isLong) << lines.last().toStdString();
        // This is the upper bound, at most kErrorLines lines; the check against lines.size() below
        // is the lower one, so the block can neither grow past its limit nor cut off a line it
        // claims to show.
        EXPECT_LE(error->height(), SyncTaskItem::kErrorLines * error->lineAdvance());
        // The row makes room for what it shows: nothing runs into the row below.
        EXPECT_LE(error->geometry().bottom(), item->height());
        EXPECT_GE(error->height(), int(lines.size()) * error->lineAdvance());
        // The tooltip reads the whole reason, and wraps as rich text does.
        EXPECT_TRUE(Qt::mightBeRichText(error->toolTip()));
        // Turning the HTML back into plain text must return the exact reason, so escaping in the
        // tooltip may neither lose nor alter characters.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(error->toolTip()).toPlainText(), reason);
        EXPECT_EQ(error->accessibleDescription(), reason);
    }
    ui_kit::test::saveGallery(&view, QStringLiteral("sync_popup_long_error"));
}

TEST_F(SyncPopupTest, FileNamesArePreloadedOncePerUuidAndFailuresKeepTheShortForm)
{
    // uuid -> what the file service answers: a name, an empty name, none, or an error.
    QMap<QString, int> lookups;
    // The uuid prefix picks the answer. The parameter is taken by value because a coroutine keeps
    // its own copy of it, and an exception thrown inside is stored in the task and reaches whoever
    // awaits it.
    SyncListPopupController::setFileLookupForTesting(
        [&](QString uuid) -> QCoro::Task<std::optional<local_store::ZoltFileInfo>> {
            // Counted before any outcome is chosen, so failed and empty answers count as lookups
            // too.
            ++lookups[uuid];
            if (uuid.startsWith(QLatin1String("broken")))
                throw std::runtime_error("disk gone");
            if (uuid.startsWith(QLatin1String("missing")))
                co_return std::nullopt;
            local_store::ZoltFileInfo info;
            info.uuid = uuid;
            if (!uuid.startsWith(QLatin1String("noname")))
                info.name = QStringLiteral("报告-") + uuid.left(2) + QStringLiteral(".pdf");
            co_return info;
        });
    SyncTask &first = queue.add(SyncTaskStatus::completed, 2000);
    first.type = SyncTaskType::file;
    first.targetUuids = {QStringLiteral("a1-named"), QStringLiteral("broken-123456"), QStringLiteral("missing-98765"),
                         QStringLiteral("noname-abcdef"), QStringLiteral("e5-named")};
    SyncTask &second = queue.add(SyncTaskStatus::completed, 1000);
    second.type = SyncTaskType::file;
    // The same uuid as in the first task, so one load meets it twice and must still ask for it
    // once.
    second.targetUuids = {QStringLiteral("a1-named")};
    SyncTask &data = queue.add(SyncTaskStatus::completed, 500);
    data.targetUuids = {QStringLiteral("data-only")};

    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    // Waiting for a lookup as well as for the rows makes sure the first load has started asking
    // for files before the second load is triggered.
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return view.items().size() == 3 && !lookups.isEmpty(); }));
    // The second load. Uuids that still have no record are asked again here, which is where the
    // counts of 2 below come from.
    base::test::wait(controller->refresh());

    // Found records are asked for once; a uuid without a record is asked again at the next load.
    const std::tuple<const char *, const char *, int> names[] = {{"a1-named", "报告-a1.pdf", 1},
                                                                 {"broken-123456", "broken-1", 2},
                                                                 {"missing-98765", "missing-", 2},
                                                                 {"noname-abcdef", "noname-a", 1},
                                                                 {"e5-named", "报告-e5.pdf", 1}};
    for (const auto &[uuid, name, asked] : names) {
        EXPECT_EQ(controller->getFileName(QString::fromUtf8(uuid)), QString::fromUtf8(name)) << uuid;
        EXPECT_EQ(lookups.value(QString::fromUtf8(uuid)), asked) << uuid;
    }
    // This task keeps its default type and is not marked as a file task, so its target must not
    // reach the file service.
    EXPECT_FALSE(lookups.contains(QStringLiteral("data-only")));
    EXPECT_FALSE(controller->getFileInfo(QStringLiteral("missing-98765")).has_value());

    // The task updated at 2000 is the newest and so comes first. It has five targets, but its row
    // is expected to show three chips.
    SyncTaskItem *row = view.items().first();
    ASSERT_EQ(row->fileChips().size(), 3);
    EXPECT_TRUE(row->fileChips()[0]->text().contains(QStringLiteral("报告-a1.pdf")));
    EXPECT_TRUE(row->fileChips()[1]->text().contains(QStringLiteral("broken-1")));
    // A chip without a cached record opens nothing.
    row->fileChips()[1]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ui_kit::test::saveGallery(&view, QStringLiteral("sync_popup_file_chips"));
}

TEST_F(SyncPopupTest, ARunningRowPollsEveryHalfSecondUntilItsTaskStops)
{
    SyncTask &running = queue.add(SyncTaskStatus::running, 1000);
    running.progress = 10;
    const QString id = running.taskId;
    auto *controller = new SyncListPopupController(&queue);
    SyncListPopupView view(controller, {});
    view.resize(540, 600);
    view.show();
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return view.items().size() == 1 && view.items().first()->isVisible(); }));
    // A QPointer becomes null if the row is destroyed, so a rebuilt list would not leave a
    // dangling pointer here.
    QPointer<SyncTaskItem> row = view.items().first();
    ASSERT_TRUE(row->isPolling());
    // Looks the task up by id at each use and returns a reference, so the edits below change the
    // queue's own entry. They send no event to the controller, which leaves the row's polling to
    // notice them.
    auto taskInQueue = [&]() -> SyncTask & {
        for (SyncTask &t : queue.tasks)
            if (t.taskId == id)
                return t;
        throw std::logic_error("task gone");
    };

    // An unchanged task keeps the row as it is; a changed one redraws it.
    struct Step
    {
        int progress;
        SyncTaskStatus status;
        std::optional<QString> error;
        bool pollingAfter;
    };
    // The steps in turn change nothing, the progress alone, the error text alone, and finally the
    // status. Polling goes on while the task is running and must stop at completed.
    const Step steps[] = {{10, SyncTaskStatus::running, std::nullopt, true},
                          {55, SyncTaskStatus::running, std::nullopt, true},
                          {55, SyncTaskStatus::running, QStringLiteral("重试中"), true},
                          {100, SyncTaskStatus::completed, std::nullopt, false}};
    int shown = 10;
    for (const Step &step : steps) {
        taskInQueue().progress = step.progress;
        taskInQueue().status = step.status;
        taskInQueue().errorMessage = step.error;
        // Stops one millisecond short of the poll and expects the old progress; the single
        // millisecond added below then triggers it. In the second step the row must still read 10
        // here and 55 afterwards.
        delays.advanceMs(SyncTaskItem::kPollMs - 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(row->task().progress, shown) << "polled early";
        shown = step.progress;
        delays.advanceMs(1);
        // The timer has fired, but the row may receive the task a little later through the event
        // loop, so the new state is waited for and not read at once.
        ASSERT_TRUE(tavrio::test::waitUntil(
            [&] {
            return row->task().progress == step.progress && row->task().status == step.status
                   && row->task().errorMessage == step.error;
            },
            2000));
        EXPECT_EQ(row->isPolling(), step.pollingAfter) << step.progress;
    }
    // The row gains its delete button in place, without the list being rebuilt by the test.
    EXPECT_EQ(row->deleteButton() != nullptr, true);
    delete row.data();
    // Once the row is gone no delayed call may remain on the scheduler, since one left over could
    // run against a deleted row.
    EXPECT_EQ(delays.pendingCount(), 0);
}

TEST_F(SyncPopupTest, FileInfoDialogShowsTheRecordAndCopiesThePath)
{
    local_store::ZoltFileInfo full;
    full.uuid = QStringLiteral("f1");
    full.name = QStringLiteral("季度报告.pdf");
    full.size = 1536;
    full.path = QStringLiteral("/home/user/文档/Tavrio/assets/f1/季度报告.pdf");
    full.mimeType = QStringLiteral("application/pdf");
    full.storageType = QStringLiteral("webdav");
    // Only the uuid is filled in, to see how the dialog treats a record with everything else
    // absent.
    local_store::ZoltFileInfo bare;
    bare.uuid = QStringLiteral("f2");

    SyncFileInfoDialog fullDialog(full);
    ASSERT_NE(fullDialog.copyButton(), nullptr);
    fullDialog.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *full.path);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制到剪贴板"));
    // Collects the text of all labels at any depth. The list checks that use it compare whole
    // strings, so each expected text must be the complete text of one label.
    const auto texts = [](QWidget *w) {
        QStringList out;
        for (auto *label : w->findChildren<QLabel *>())
            out << label->text();
        return out;
    };
    for (const char *text : {"季度报告.pdf", "1.5 KB", "application/pdf", "webdav", "存储位置", "类型"})
        EXPECT_TRUE(texts(&fullDialog).contains(QString::fromUtf8(text))) << text;

    SyncFileInfoDialog bareDialog(bare);
    // Without a path there is nothing to copy, and the button is not created at all, so callers of
    // copyButton() have to expect nullptr.
    EXPECT_EQ(bareDialog.copyButton(), nullptr);
    const QStringList bareTexts = texts(&bareDialog);
    // Two values are shown as unknown, while the path, type and storage rows are left out
    // altogether, as the loop below checks.
    EXPECT_EQ(bareTexts.count(QStringLiteral("未知")), 2);
    for (const char *text : {"路径", "类型", "存储位置"})
        EXPECT_FALSE(bareTexts.contains(QString::fromUtf8(text))) << text;
    ui_kit::test::saveGallery(&fullDialog, QStringLiteral("sync_file_info_dialog"));
    // The theme is switched before the dark dialog is built. SetUp selects the other theme again
    // for the next test of this fixture.
    test::useTheme(true);
    SyncFileInfoDialog darkDialog(full);
    ui_kit::test::saveGallery(&darkDialog, QStringLiteral("sync_file_info_dialog_dark"));
}

TEST(SyncTaskTexts, TitlesAgesAndSizes)
{
    SyncTask task;
    task.operation = SyncOperation::syncImport;
    task.dataType = DataType::note;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("同步导入的") + dataTypeLabel(DataType::note));
    task.type = SyncTaskType::message;
    // dataType is still note from above, yet the title speaks of messages: for a message task the
    // type decides the noun. The syncTimer title below names neither.
    task.operation = SyncOperation::download;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("下载消息"));
    task.operation = SyncOperation::syncTimer;
    EXPECT_EQ(syncTaskTitle(task), QStringLiteral("定时同步数据"));
    EXPECT_EQ(syncOperationDeleteName(SyncOperation::uploadCached), QStringLiteral("上传缓存"));

    // A Wednesday at one in the morning. The early hour matters, because it puts times from a few
    // hours ago on the previous calendar date.
    const QDateTime now(QDate(2026, 5, 20), QTime(1, 0));
    // Ages are cut down to whole units, not rounded: 90 seconds is 1 minute, and 40 days is 1
    // month. 59 seconds and 29 days sit just below the next unit.
    const std::pair<qint64, const char *> ages[] = {
        {59, "59秒前"}, {90, "1分钟前"}, {3600, "1小时前"}, {86400 * 29, "29天前"}, {86400 * 40, "1个月前"}};
    for (const auto &[seconds, text] : ages)
        EXPECT_EQ(syncAgeText(now.addSecs(-seconds), now), QString::fromUtf8(text)) << seconds;
    // Two hours ago is expected to read as today although the date has changed, while the next
    // case, 24 hours and one minute ago on that same date, reads as yesterday. Elapsed time
    // decides, not the calendar day.
    EXPECT_EQ(syncCreationText(QDateTime(QDate(2026, 5, 19), QTime(23, 0)), now), QStringLiteral("今天 23:00"));
    EXPECT_EQ(syncCreationText(now.addDays(-1).addSecs(-60), now), QStringLiteral("昨天 00:59"));
    // Forty days before 20 May is 10 April, written as month and day. Three days before, in the
    // next case, is a Sunday and is given by its weekday.
    EXPECT_EQ(syncCreationText(now.addDays(-40), now), QStringLiteral("4/10 01:00"));
    EXPECT_EQ(syncCreationText(now.addDays(-3), now), QStringLiteral("周日 01:00"));

    // The age part names how the task ended; one that has not ended yet reads its last update.
    const struct
    {
        SyncTaskStatus status;
        bool ended;
        const char *line;
    } lines[] = {{SyncTaskStatus::completed, true, "完成于 1分钟前 · 创建于 今天 00:58"},
                 {SyncTaskStatus::failed, true, "失败于 1分钟前 · 创建于 今天 00:58"},
                 {SyncTaskStatus::cancelled, true, "取消于 1分钟前 · 创建于 今天 00:58"},
                 {SyncTaskStatus::running, false, "更新于 1分钟前 · 创建于 今天 00:58"}};
    for (const auto &c : lines) {
        SyncTask ended;
        ended.status = c.status;
        // 120 seconds before 01:00 gives the creation time 00:58, and the update 90 seconds ago
        // gives the age of 1 minute found in all four lines.
        ended.createdAt = base::DateTime::fromMs(now.addSecs(-120).toMSecsSinceEpoch());
        ended.updatedAt = base::DateTime::fromMs(now.addSecs(-90).toMSecsSinceEpoch());
        // The running case leaves completedAt empty, so its line has to take its age from
        // updatedAt.
        if (c.ended)
            ended.completedAt = ended.updatedAt;
        EXPECT_EQ(syncTaskTimeLine(ended, now), QString::fromUtf8(c.line));
    }

    // Units step by 1024: 1023 stays in bytes, 1536 / 1024 is 1.5 KB, and 1073741824 is 1024
    // cubed, exactly 1.0 GB. Larger units show one decimal, bytes none, and an absent size has its
    // own text.
    const std::pair<std::optional<qint64>, const char *> sizes[] = {
        {std::nullopt, "未知"}, {1023, "1023 B"}, {1536, "1.5 KB"}, {5 * 1048576, "5.0 MB"}, {1073741824, "1.0 GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(formatSyncFileSize(bytes), QString::fromUtf8(text));
}

} // namespace
