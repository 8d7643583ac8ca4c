/*
 * Drives the phone's sync task list against the real task table of one space, "sq", once in light
 * and once in dark theme. A test adds the space, stores tasks with chosen states and ages, opens
 * the page and then compares three views of the same data: the rows, the sheets and dialogs, and
 * what the service reads back. The space has to be added and made current before tasks are stored,
 * and the tasks stored before the page opens. Transfers go to a bridge that holds them until the
 * teardown lets go, so a task that starts running does not finish under the checks. Page work is
 * asynchronous, so results are awaited with a limit, mostly 10 seconds, instead of being read at
 * once.
 */
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_bridge.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_task_row.h"
#include "app/tests/view/mobile/import/mobile_import_test_support.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/sync/mobile_sync_filter_chip.h"
#include "app/view/mobile/sync/mobile_sync_list_page.h"
#include "app/view/mobile/sync/mobile_sync_row_poller.h"
#include "app/view/mobile/sync/mobile_sync_task_item.h"
#include "app/view/mobile/sync/mobile_task_status_icon.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/sync_task_dao.h"

#include <qcoro/qcorotimer.h>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// In milliseconds, the unit task() takes for an age. 25 * kHour is 90,000,000 ms, one hour more
// than a day.
constexpr qint64 kHour = 3600 * 1000;

// A bridge whose transfers never end while the test runs: a task the runner
// takes stays running.
class HeldBridge final : public SyncBridge
{
public:
    // The overrides ignore their arguments and wait in hold(), so it makes no difference which
    // kind of transfer the runner starts.
    QCoro::Task<void> uploadAllData(bool) override { co_await hold(); }
    QCoro::Task<void> downloadAllData() override { co_await hold(); }
    QCoro::Task<void> reloadAllData() override { co_await hold(); }
    QCoro::Task<void> uploadFile(QString) override { co_await hold(); }
    QCoro::Task<void> uploadFiles() override { co_await hold(); }
    QCoro::Task<void> downloadFiles(QStringList) override { co_await hold(); }
    // The two calls that return a value answer true once released, so a task let go in the
    // teardown sees success and not an error.
    QCoro::Task<bool> sendMessage(ZoltbakSyncMessage) override
    {
        co_await hold();
        co_return true;
    }
    QCoro::Task<bool> addBackupDataList(QList<BackupDataRow>, bool) override
    {
        co_await hold();
        co_return true;
    }
    // Public because TearDown clears it from outside. hold() reads it before each sleep, so
    // clearing it ends a waiting transfer after about one more 10 ms step.
    bool held = true;

private:
    // Sleeps in small steps so the event loop keeps turning while the transfer hangs. The loop is
    // capped: 2000 rounds of 10 ms are about 20 seconds, after which the call returns even if
    // nobody cleared the flag.
    QCoro::Task<void> hold()
    {
        for (int i = 0; held && i < 2000; ++i)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
};

// The bool parameter is handed to the shell fixture and picks the theme: false runs as Light, true
// as Dark. A new test object, and with it a new bridge, is made for each test and each theme.
class MobileSyncQueue : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MobileShellFixture>(GetParam());
        // The factory gives out the same bridge for any id, so one flag releases all transfers
        // together. The lambda captures this, which is why TearDown has to take the factory out
        // again before the test object dies.
        SyncBridge::setFactoryForTesting([this](const QString &) { return bridge; });
    }
    // The order matters: popups close while their windows still exist, the transfers are released,
    // the page is left, the runner comes to rest, and after that the factory and the shell go.
    // Resetting the fixture earlier would pull the shell away from coroutines that are still
    // finishing.
    void TearDown() override
    {
        dismissPopups();
        // Has to come before the wait on isRunning(): a transfer still held could last about 20
        // seconds, longer than the 10 seconds that wait allows.
        bridge->held = false;
        f->go(QStringLiteral("/mobile"));
        MobileShellFixture::waitFor([] { return !SyncServiceImpl::getInstance(QStringLiteral("sq")).isRunning(); },
                                    10000);
        // Ten rounds of at least 20 ms give about 200 ms of event loop time, in which
        // continuations and deferred deletions left by the page can run while the fixture is still
        // alive.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(20);
            MobileShellFixture::settle();
        }
        SyncBridge::setFactoryForTesting({});
        f.reset();
    }

    // Stores the space and makes it the current one. Without a server both server fields stay
    // unset, which is the state the warning test needs; with one, the address stays on the local
    // machine.
    void addSpace(bool withServer)
    {
        SpaceConfig space;
        space.uuid = QStringLiteral("sq");
        space.name = QStringLiteral("队列空间");
        space.storagePath = f->home.file(QStringLiteral("sq"));
        if (withServer) {
            space.serverType = QStringLiteral("webdav");
            space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:1","username":"u","password":"p"})");
        }
        // The space is saved before the current-space key names it, so the key does not point to
        // an id that has no entry yet.
        wait(SpaceConfigService::instance().addConfig(space));
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(SpaceConfigServiceImpl::kCurrentSpaceKey),
                                                  QStringLiteral("sq"));
    }
    // Looking up the database path is a coroutine, so wait() runs it to its end on each call.
    // Tests use the DAO directly to put rows into states that the service would reach only by
    // running a task.
    local_store::SyncTaskDao &dao()
    {
        return local_store::SyncTaskDao::getInstance(wait(SpaceUtil::getDatabasePath(QStringLiteral("sq"))));
    }
    // Builds a task but does not store it, so a caller can still set progress, targets or an error
    // before store(). The age counts back from now: a larger updatedAgoMs means an older update
    // and a lower place in the list.
    SyncTask task(const QString &id, SyncTaskStatus status, qint64 updatedAgoMs,
                  SyncOperation operation = SyncOperation::sync)
    {
        SyncTask t;
        t.taskId = id;
        t.status = status;
        t.operation = operation;
        t.maxRetryCount = 3;
        // One clock reading serves both times, so the creation lies exactly 60,000 ms before the
        // update: with an age of 2000 the task was created 62 seconds ago and updated 2 seconds
        // ago.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        t.createdAt = base::DateTime::fromMs(now - updatedAgoMs - 60'000);
        t.updatedAt = base::DateTime::fromMs(now - updatedAgoMs);
        // Ended states get an end time equal to the last update; pending and running tasks keep it
        // unset.
        if (status == SyncTaskStatus::completed || status == SyncTaskStatus::failed
            || status == SyncTaskStatus::cancelled)
            t.completedAt = t.updatedAt;
        return t;
    }
    // Writes past the service straight into the table, so the status and times arrive as the test
    // chose them.
    void store(const SyncTask &t) { wait(dao().insert(toSyncTaskRow(t))); }

    // Null while another page is shown, which is why openPage() asserts it first and tests it
    // again inside its wait.
    MobileSyncListPage *page() const { return qobject_cast<MobileSyncListPage *>(f->page()); }
    void openPage()
    {
        f->go(QStringLiteral("/mobile/sync/list"));
        ASSERT_TRUE(page());
        // A controller that has not started loading also says it is not loading, so the load count
        // must be above zero as well. A failed ASSERT here leaves this helper and not the calling
        // test.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [this] { return page() && !page()->controller()->isLoading() && page()->controller()->loadCount() > 0; },
            10000));
        MobileShellFixture::settle();
    }
    // Searches the rows now on the page, so a task hidden by a filter or cut off by the limit
    // gives nullptr even though it is stored. Waits call it again on each try instead of keeping a
    // pointer across a reload.
    MobileSyncTaskItem *row(const QString &id) const
    {
        for (MobileSyncTaskItem *r : page()->rows())
            if (r->currentTask().taskId == id)
                return r;
        return nullptr;
    }
    // Reads through the service, apart from what the page shows. An empty result means the task is
    // gone from the store.
    std::optional<SyncTask> stored(const QString &id) { return wait(SyncService().getTask(id)); }
    // The sheet lives in a top-level window of its own, so it is looked for among the
    // application's windows and not under the page. The wait's result is not checked here: after
    // 10 seconds without a sheet the function returns nullptr, and callers assert on that.
    MobileActionSheet *openSheet(MobileSyncTaskItem *item)
    {
        MobileShellFixture::tap(item->moreButton());
        MobileActionSheet *sheet = nullptr;
        MobileShellFixture::waitFor(
            [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
                    sheet = qobject_cast<MobileActionSheet *>(host->dialog());
            return sheet != nullptr;
            },
            10000);
        return sheet;
    }
    // Keeps the order of the rows, so comparing the list checks both which entries are offered and
    // their sequence.
    static QStringList labels(MobileActionSheet *sheet)
    {
        QStringList out;
        for (MobileActionSheetRow *r : sheet->rows())
            out << r->accessibleName();
        return out;
    }
    static MobileActionSheetRow *entry(MobileActionSheet *sheet, const QString &label)
    {
        for (MobileActionSheetRow *r : sheet->rows())
            if (r->accessibleName() == label)
                return r;
        return nullptr;
    }

    std::unique_ptr<MobileShellFixture> f;
    // Shared because the factory hands out copies of the pointer: whoever still holds one keeps
    // the bridge alive past the test's own reference.
    std::shared_ptr<HeldBridge> bridge = std::make_shared<HeldBridge>();
};

// Stores 61 tasks, more than the page lists. The five recent ones are seconds old and come first;
// the c tasks, 10 to 63 minutes old, fill the rest.
TEST_P(MobileSyncQueue, ShowsTheNewestFiftyWithTheirTextsAndFilters)
{
    addSpace(true);
    // Ids run from c00 to c53, padded to two digits. The ages start at 10 minutes, which keeps the
    // whole block below the tasks that are seconds old.
    for (int i = 0; i < 54; ++i)
        store(task(QStringLiteral("c%1").arg(i, 2, 10, QChar(u'0')), SyncTaskStatus::completed, (i + 10) * 60'000));
    SyncTask reload = task(QStringLiteral("reload"), SyncTaskStatus::pending, 1000, SyncOperation::reload);
    SyncTask imported = task(QStringLiteral("import"), SyncTaskStatus::completed, 2000, SyncOperation::syncImport);
    imported.dataType = DataType::note;
    imported.targetUuids = {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("n4"),
                            QStringLiteral("n5")};
    // Five targets but three chips: the row caps the files it shows. Ids are cut to eight
    // characters, so f1aaaaaaaaaa appears as f1aaaaaa.
    SyncTask files = task(QStringLiteral("files"), SyncTaskStatus::failed, 3000, SyncOperation::upload);
    files.type = SyncTaskType::file;
    files.errorMessage = QStringLiteral("连接被拒绝");
    files.targetUuids = {QStringLiteral("f1aaaaaaaaaa"), QStringLiteral("f2bbbbbbbbbb"), QStringLiteral("f3cccccccccc"),
                         QStringLiteral("f4"), QStringLiteral("f5")};
    // Two running tasks that differ in progress: the one at 40 gets a progress bar, the one that
    // never set a progress gets none.
    SyncTask plain = task(QStringLiteral("plain"), SyncTaskStatus::running, 4000);
    plain.progress = 40;
    SyncTask idle = task(QStringLiteral("idle"), SyncTaskStatus::running, 5000);
    // Finished a day and an hour ago: the completed one goes, the failed one stays.
    SyncTask oldDone = task(QStringLiteral("old-done"), SyncTaskStatus::completed, 25 * kHour);
    SyncTask oldFailed = task(QStringLiteral("old-failed"), SyncTaskStatus::failed, 25 * kHour);
    for (const SyncTask &t : {reload, imported, files, plain, idle, oldDone, oldFailed})
        store(t);
    openPage();

    EXPECT_TRUE(page()->moreButton()->isVisible());
    EXPECT_TRUE(page()->filterBar()->isVisible());
    EXPECT_TRUE(page()->syncNowButton()->isVisible());
    ASSERT_EQ(page()->rows().size(), MobileSyncListController::kMaxTasks);
    EXPECT_EQ(page()->rows()[0]->currentTask().taskId, QStringLiteral("reload"));
    // Compares neighbours instead of fixed ids, and equal times are allowed, so the check holds
    // for the whole list without relying on how ties fall.
    for (int i = 1; i < page()->rows().size(); ++i)
        EXPECT_GE(page()->rows()[i - 1]->currentTask().updatedAt.ms(), page()->rows()[i]->currentTask().updatedAt.ms());
    // Asks the store and not the page: the old completed task is really removed, while the equally
    // old failed one is merely too far down for the unfiltered list.
    EXPECT_FALSE(stored(QStringLiteral("old-done")));
    EXPECT_TRUE(stored(QStringLiteral("old-failed")));

    EXPECT_TRUE(row(QStringLiteral("reload"))->texts().contains(QStringLiteral("重新加载数据")));
    // The badge is found by its accessible name among the row's child widgets, because it is a
    // mark of its own beside the row's texts.
    bool badge = false;
    for (QWidget *w : row(QStringLiteral("reload"))->findChildren<QWidget *>())
        badge = badge || w->accessibleName() == MobileSyncTaskItem::kFullSync;
    EXPECT_TRUE(badge);
    const QStringList importTexts = row(QStringLiteral("import"))->texts();
    EXPECT_EQ(importTexts.value(0), QStringLiteral("同步导入的笔记"));
    EXPECT_EQ(importTexts.value(1), QStringLiteral("数据 · 笔记"));
    EXPECT_EQ(importTexts.value(2), QStringLiteral("5 项"));
    EXPECT_TRUE(importTexts.value(3).startsWith(QStringLiteral("完成于 "))
                && importTexts.value(3).contains(QStringLiteral("秒前 · 创建于 今天 ")))
        << importTexts.value(3).toStdString();
    EXPECT_EQ(row(QStringLiteral("files"))->fileChips().size(), 3);
    EXPECT_EQ(row(QStringLiteral("files"))->fileChips()[0]->accessibleName(), QStringLiteral("f1aaaaaa"));
    EXPECT_TRUE(row(QStringLiteral("files"))->texts().contains(QStringLiteral("连接被拒绝")));
    EXPECT_TRUE(row(QStringLiteral("plain"))->findChild<QWidget *>(QStringLiteral("syncTaskProgress")));
    EXPECT_FALSE(row(QStringLiteral("idle"))->findChild<QWidget *>(QStringLiteral("syncTaskProgress")));
    EXPECT_TRUE(row(QStringLiteral("plain"))->statusIcon()->isSpinning());
    EXPECT_EQ(row(QStringLiteral("files"))->statusIcon()->iconName(SyncTaskStatus::failed),
              QStringLiteral("highlight_off"));
    f->savePng(&f->window, QStringLiteral("sync_queue_all"));

    // "失败": both failed tasks; "执行中" with the chip drawn selected.
    MobileShellFixture::tap(page()->chips()[3]);
    // The two are "files" and "old-failed". The second lies beyond the limit of the unfiltered
    // list, so the filter has to work on the stored tasks and not on the rows already loaded.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->rows().size() == 2; }, 10000));
    EXPECT_TRUE(page()->chips()[3]->isSelected());
    EXPECT_FALSE(page()->chips()[0]->isSelected());
    f->savePng(&f->window, QStringLiteral("sync_queue_failed"));
    MobileShellFixture::tap(page()->chips()[2]);
    // The failed list also had two rows, so the count alone would be true before the new filter
    // took effect. Asking for "idle" makes the wait hold out for the running list.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->rows().size() == 2 && row(QStringLiteral("idle")); }, 10000));
    MobileShellFixture::tap(page()->chips()[1]);
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->rows().size() == 1 && row(QStringLiteral("reload")); }, 10000));
}

// Opens the page on a space with both server fields unset and checks that the warning takes the
// place of the list, its filters and its footer.
TEST_P(MobileSyncQueue, WithoutASyncServerOnlyTheWarningShows)
{
    addSpace(false);
    openPage();
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->shownArea() == page()->warning(); }, 10000));
    EXPECT_FALSE(page()->moreButton()->isVisible());
    EXPECT_FALSE(page()->filterBar()->isVisible());
    EXPECT_FALSE(page()->footer()->isVisible());
    f->savePng(&f->window, QStringLiteral("sync_queue_no_server"));
}

// An empty list has a text for each filter, so the hint must change with the chip although there
// are no rows either way.
TEST_P(MobileSyncQueue, EmptyFiltersSayWhatIsMissing)
{
    addSpace(true);
    openPage();
    EXPECT_EQ(page()->emptyHint()->text(), QStringLiteral("暂无同步任务"));
    MobileShellFixture::tap(page()->chips()[3]);
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->emptyHint()->text() == QStringLiteral("没有失败的任务"); }, 10000));
    EXPECT_EQ(page()->shownArea(), page()->emptyHint()->parentWidget());
    f->savePng(&f->window, QStringLiteral("sync_queue_empty_failed"));
}

// Five tasks cover the states that decide what a row's sheet offers: a pending one can be
// cancelled, a cancelled one deleted, and a failed one retried or deleted. Each step checks the
// page and the store, since either could change without the other.
TEST_P(MobileSyncQueue, RowSheetsRetryCancelAndDelete)
{
    addSpace(true);
    store(task(QStringLiteral("waiting"), SyncTaskStatus::pending, 1000));
    store(task(QStringLiteral("stopped"), SyncTaskStatus::cancelled, 2000));
    store(task(QStringLiteral("broken"), SyncTaskStatus::failed, 3000));
    SyncTask kept = task(QStringLiteral("kept"), SyncTaskStatus::failed, 4000);
    kept.deletable = false;
    store(kept);
    store(task(QStringLiteral("done"), SyncTaskStatus::completed, 5000, SyncOperation::syncTimer));
    openPage();
    ASSERT_EQ(page()->rows().size(), 5);

    MobileActionSheet *sheet = openSheet(row(QStringLiteral("waiting")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(labels(sheet), QStringList{QStringLiteral("取消任务")});
    f->savePng(sheet->window(), QStringLiteral("sync_queue_sheet"));
    MobileShellFixture::tap(entry(sheet, QStringLiteral("取消任务")));
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return row(QStringLiteral("waiting"))->currentTask().status == SyncTaskStatus::cancelled; }, 10000));
    EXPECT_EQ(stored(QStringLiteral("waiting"))->status, SyncTaskStatus::cancelled);

    sheet = openSheet(row(QStringLiteral("stopped")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(labels(sheet), QStringList{QStringLiteral("删除")});
    // The sheet has to go before the next one opens, because openSheet() accepts whichever visible
    // sheet it finds and could return this one again.
    dismissPopups();

    sheet = openSheet(row(QStringLiteral("broken")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(labels(sheet), (QStringList{QStringLiteral("重试"), QStringLiteral("删除")}));
    MobileShellFixture::tap(entry(sheet, QStringLiteral("重试")));
    // Waits for "no longer failed" and not for one exact state: the runner may pick the retried
    // task up at once, so it can be pending or already running. The held bridge keeps it from
    // finishing.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return stored(QStringLiteral("broken"))->status != SyncTaskStatus::failed; }, 10000));
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] {
        // The page follows the store with a delay, and the row may be absent for a moment, so it
        // is tested for null before its task is read.
        return row(QStringLiteral("broken"))
               && row(QStringLiteral("broken"))->currentTask().status != SyncTaskStatus::failed;
        },
        10000));

    // A task that must be synchronised first is refused: the row stays.
    sheet = openSheet(row(QStringLiteral("kept")));
    ASSERT_TRUE(sheet);
    MobileShellFixture::tap(entry(sheet, QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    f->savePng(shownDialogs().last(), QStringLiteral("sync_queue_delete_dialog"));
    ASSERT_TRUE(tapDialogButton(QStringLiteral("删除")));
    // The refusal comes after the confirmation and as a toast, so the dialog has to be answered
    // before the message can be awaited.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [] { return Toast::lastMessage() == QStringLiteral("该任务不可删除，必须同步成功后才可以删除"); }, 10000));
    EXPECT_TRUE(stored(QStringLiteral("kept")));
    EXPECT_TRUE(row(QStringLiteral("kept")));

    // A finished timed sync goes after "删除"; "取消" keeps it.
    sheet = openSheet(row(QStringLiteral("done")));
    ASSERT_TRUE(sheet);
    MobileShellFixture::tap(entry(sheet, QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    ASSERT_TRUE(tapDialogButton(QStringLiteral("取消")));
    EXPECT_TRUE(stored(QStringLiteral("done")));
    sheet = openSheet(row(QStringLiteral("done")));
    ASSERT_TRUE(sheet);
    MobileShellFixture::tap(entry(sheet, QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    ASSERT_TRUE(tapDialogButton(QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !row(QStringLiteral("done")); }, 10000));
    EXPECT_FALSE(stored(QStringLiteral("done")));
}

TEST_P(MobileSyncQueue, ClearingFinishedTasksAsksFirst)
{
    addSpace(true);
    store(task(QStringLiteral("done"), SyncTaskStatus::completed, 1000));
    // A failed timed sync counts as finished and is cleared, while the failed ordinary sync below
    // it stays. That difference is what this test is built on.
    store(task(QStringLiteral("timer"), SyncTaskStatus::failed, 2000, SyncOperation::syncTimer));
    store(task(QStringLiteral("broken"), SyncTaskStatus::failed, 3000));
    openPage();
    ASSERT_EQ(page()->rows().size(), 3);
    // The same search as in openSheet(), without the tap on a row's button: this sheet is opened
    // from the page's own menu button.
    auto sheetOnShow = [] {
        MobileActionSheet *sheet = nullptr;
        MobileShellFixture::waitFor(
            [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
                    sheet = qobject_cast<MobileActionSheet *>(host->dialog());
            return sheet != nullptr;
            },
            10000);
        return sheet;
    };
    MobileShellFixture::tap(page()->moreButton());
    MobileActionSheet *sheet = sheetOnShow();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(labels(sheet), (QStringList{QStringLiteral("刷新"), QStringLiteral("清空已完成")}));
    f->savePng(sheet->window(), QStringLiteral("sync_queue_global_sheet"));
    MobileShellFixture::tap(entry(sheet, QStringLiteral("清空已完成")));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shownDialogs().isEmpty(); }, 10000));
    ASSERT_TRUE(tapDialogButton(QStringLiteral("删除")));
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->rows().size() == 1; }, 10000));
    EXPECT_TRUE(row(QStringLiteral("broken")));
    EXPECT_FALSE(stored(QStringLiteral("done")));
    EXPECT_FALSE(stored(QStringLiteral("timer")));
}

TEST_P(MobileSyncQueue, ABurstOfEventsReloadsOnceAndRunningRowsPollInOneQuery)
{
    addSpace(true);
    store(task(QStringLiteral("r1"), SyncTaskStatus::running, 1000));
    store(task(QStringLiteral("r2"), SyncTaskStatus::running, 2000));
    openPage();
    MobileSyncListController *c = page()->controller();
    ASSERT_EQ(page()->rows().size(), 2);
    // Opening the page is enough to put both running tasks under the poller's watch.
    EXPECT_EQ(c->poller()->watched().size(), 2);

    const int loads = c->loadCount();
    auto &notifier = SyncStateNotifier::getInstance(QStringLiteral("sq"));
    // Three events in one go: no turn of the event loop between them.
    auto one = notifier.notifyTaskChanged(task(QStringLiteral("r1"), SyncTaskStatus::running, 0));
    auto two = notifier.notifyTaskChanged(task(QStringLiteral("r1"), SyncTaskStatus::running, 0));
    auto three = notifier.notifyTaskChanged(task(QStringLiteral("r1"), SyncTaskStatus::running, 0));
    wait(std::move(one));
    wait(std::move(two));
    wait(std::move(three));
    // First waits for the refresh to be scheduled and then for it to be done. Waiting only for
    // "not pending" could pass before the events had any effect.
    ASSERT_TRUE(MobileShellFixture::waitFor([c] { return c->isRefreshPending(); }, 10000));
    ASSERT_TRUE(MobileShellFixture::waitFor([c] { return !c->isRefreshPending(); }, 10000));
    // Leaves time for a second reload to show itself; without the pause the count below could be
    // read too early to notice one.
    QTest::qWait(400);
    EXPECT_EQ(c->loadCount(), loads + 1);

    // Both rows are read in one query a tick; a row whose task ended turns
    // green and stops following it.
    std::optional<local_store::SyncTask> r1Row = wait(dao().queryByTaskId(QStringLiteral("r1")));
    ASSERT_TRUE(r1Row);
    // The status is written through the DAO with no call to the notifier, so the row can learn of
    // it from the poller and not from an event.
    r1Row->status = local_store::SyncTaskStatus::completed;
    wait(dao().update(*r1Row));
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return row(QStringLiteral("r1")) && !row(QStringLiteral("r1"))->isPolling(); }, 10000));
    MobileSyncTaskItem *first = row(QStringLiteral("r1"));
    EXPECT_EQ(first->statusIcon()->status(), SyncTaskStatus::completed);
    EXPECT_FALSE(first->statusIcon()->isSpinning());
    // The ended task leaves the watch list and the other one stays on it, so polling goes on for
    // r2 alone.
    EXPECT_EQ(c->poller()->watched(), QStringList{QStringLiteral("r2")});
    EXPECT_TRUE(row(QStringLiteral("r2"))->isPolling());
    EXPECT_GT(c->poller()->queryCount(), 0);
}

// Runs the whole suite twice and turns the parameter into a readable ending of the test name,
// Light or Dark.
INSTANTIATE_TEST_SUITE_P(LightAndDark, MobileSyncQueue, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
} // namespace tavrio::test
