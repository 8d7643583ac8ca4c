#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/space_sync_start.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_task_row.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/support/webdav_space.h"
#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_service_task_queue.h"
#include "backup/tests/remote_peers.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/sync_task_dao.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// A fresh app over `home` whose current space `id` syncs through the WebDAV
// server at `url`, its receivers and the sync state's bridge in place.
void openSyncedSpace(const base::test::TempHome &home, const QString &id, const QString &url)
{
    test::resetAppSingletonsForTesting();
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    test::useTheme(false);
    SpaceReceivers::install();
    SyncStateNotifier::connectBridge();
    base::test::wait(SpaceConfigService::instance().addConfig(test::webDavSpace(id, home.file("space"), url)));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(id));
}

// The real bar over its real controller at the bottom of `window`, shown.
GlobalStatusBar *barAtTheBottom(QWidget &window)
{
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto *bar = new GlobalStatusBar(new GlobalStatusBarController, {QStringLiteral("笔记")}, &window);
    column->addWidget(bar);
    window.show();
    return bar;
}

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
        test::resetAppSingletonsForTesting();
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
    for (const Case c :
         {Case{SyncEventType::completed, SyncStatus::unsynced}, Case{SyncEventType::failed, SyncStatus::unsynced},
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

// The bar goes (its window closed, the space switched) while a refresh
// from the sync list still waits on the queue: the refresh ends there.
TEST_F(StatusBarTest, ABarThatGoesDuringItsRefreshAsksNothingMore)
{
    auto controller = std::make_unique<GlobalStatusBarController>();
    controller->onInit(nullptr, nullptr);
    settle();
    QPromise<void> gate;
    gate.start();
    queue.holdRunningCheck = gate.future();
    QCoro::Task<void> refreshing = controller->refresh();
    controller->onDispose();
    controller.reset();
    const int asked = queue.statsCalls;
    gate.finish();
    base::test::wait(std::move(refreshing));
    EXPECT_EQ(queue.statsCalls, asked) << "a refresh asked for the stats of a bar that is gone";
}

TEST_F(StatusBarTest, GalleryOfTheSyncStatesAndTheMenu)
{
    struct Look
    {
        const char *name;
        SyncEventType event;
        bool failedTask;
        const char *tip;
    };
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        QWidget strip;
        auto *column = new QVBoxLayout(&strip);
        column->setSpacing(4);
        const Look looks[] = {{"idle", SyncEventType::cancelled, false, "暂无进行中的同步任务"},
                              {"syncing", SyncEventType::syncing, false, "同步中..."},
                              {"completed", SyncEventType::completed, false, "同步完成"},
                              {"failed", SyncEventType::failed, false, "同步失败"},
                              {"unsynced", SyncEventType::completed, true, "有未完成的同步任务"}};
        for (const Look &look : looks) {
            queue.tasks.clear();
            if (look.failedTask)
                queue.add(SyncTaskStatus::failed);
            auto *controller = new GlobalStatusBarController;
            auto *bar = new GlobalStatusBar(controller, {QStringLiteral("任务"), QString::fromUtf8(look.name)}, &strip);
            base::test::wait(controller->onSyncEvent(SyncStateEvent(look.event)));
            EXPECT_EQ(bar->syncButton()->toolTip(), QString::fromUtf8(look.tip)) << look.name;
            column->addWidget(bar);
        }
        strip.resize(700, 5 * 34);
        ui_kit::test::saveGallery(&strip, dark ? QStringLiteral("status_bar_states_dark")
                                               : QStringLiteral("status_bar_states_light"));

        QWidget window;
        window.resize(520, 420);
        // The menu opens its dialogs through the openers the pages fill in.
        registerKitViewOpeners();
        auto *menu = new DesktopMenuBar(&window);
        menu->move(10, 380);
        window.show();
        menu->openMenu();
        QCoreApplication::processEvents();
        ui_kit::test::saveGallery(&window, dark ? QStringLiteral("app_menu_dark") : QStringLiteral("app_menu_light"));
        const auto menus = menu->buildMenus();
        ASSERT_EQ(menus.size(), 3u);
        EXPECT_EQ(menus[1].children.size(), 1u);
        EXPECT_EQ(menus[1].children[0].text, QStringLiteral("登录"));
    }
    test::useTheme(false);
}

// 立即同步 pressed in the popup of the status bar while the WebDAV server is
// down: the row of the task reads failed with why, beside the one that
// completed before, and the bar's sync button says why too.
TEST(StatusBarOverTheQueue, ASyncThatCannotReachTheStorageReadsFailedWithTheReason)
{
    QTemporaryDir root;
    const QString folder = root.path();
    auto server = backup::test::PeerServer::startOnFreePort(QStringLiteral("rclone"), [&folder](int port) {
        return QStringLiteral("serve webdav %1 --addr 127.0.0.1:%2 --user u --pass p --config %1/none.conf")
            .arg(folder)
            .arg(port)
            .split(u' ');
    });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    base::test::TempHome home;
    const QString id = QStringLiteral("5b5b5b5b-0000-4000-8000-0000000000b5");
    openSyncedSpace(home, id, server->baseUrl());
    SyncServiceTaskQueue queue(id);
    SyncTaskQueue::setProvider([&queue](const QString &) -> SyncTaskQueue * { return &queue; });
    {
        QWidget window;
        window.resize(1100, 720);
        GlobalStatusBar *bar = barAtTheBottom(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(bar->syncButton(), Qt::LeftButton);
        SyncListPopupView *popup = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            const auto views = window.findChildren<SyncListPopupView *>();
            popup = views.isEmpty() ? nullptr : views.first();
            return popup && popup->syncNowButton()->isEnabled();
        }));
        EXPECT_EQ(popup->syncNowButton()->text(), QStringLiteral("立即同步"));
        // Rows by status, each with its time line and error line, as shown.
        auto rows = [&] {
            QList<std::tuple<SyncTaskStatus, QString, QString>> out;
            for (SyncTaskItem *item : popup->items()) {
                QString time;
                const QString error = item->errorLine() ? item->errorLine()->text() : QString();
                for (QLabel *label : item->findChildren<QLabel *>()) {
                    if (label->text().contains(QStringLiteral(" · 创建于 ")))
                        time = label->text();
                }
                out.append({item->task().status, time, error});
            }
            return out;
        };
        auto count = [&](SyncTaskStatus status) {
            int n = 0;
            for (const auto &[s, time, error] : rows())
                n += s == status;
            return n;
        };

        QTest::mouseClick(popup->syncNowButton(), Qt::LeftButton);
        auto settled = [&] {
            return count(SyncTaskStatus::completed) >= 1 && count(SyncTaskStatus::pending) == 0
                   && count(SyncTaskStatus::running) == 0 && !SyncServiceImpl::getInstance(id).isRunning();
        };
        ASSERT_TRUE(test::waitUntil(settled, 60000));
        const int completedBefore = count(SyncTaskStatus::completed);
        server.reset();
        QTest::mouseClick(popup->syncNowButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return count(SyncTaskStatus::failed) >= 1; }, 60000));
        ASSERT_TRUE(test::waitUntil([&] { return !bar->controller()->failureReason().isEmpty(); }, 30000));

        for (const auto &[status, time, error] : rows()) {
            if (status == SyncTaskStatus::failed) {
                EXPECT_TRUE(time.startsWith(QStringLiteral("失败于 "))) << time.toStdString();
                // Whichever object the sync asked for first names the refusal.
                EXPECT_TRUE(error.contains(QStringLiteral("连接被拒绝"))) << error.toStdString();
            } else if (status == SyncTaskStatus::completed) {
                EXPECT_TRUE(time.startsWith(QStringLiteral("完成于 "))) << time.toStdString();
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            }
        }
        EXPECT_GE(count(SyncTaskStatus::completed), completedBefore);
        const QString tip = bar->syncButton()->toolTip();
        EXPECT_TRUE(tip.startsWith(syncStatusLook(bar->controller()->syncStatus()).tooltip)) << tip.toStdString();
        EXPECT_TRUE(tip.contains(GlobalStatusBar::kFailureReasonPrefix + bar->controller()->failureReason()))
            << tip.toStdString();
        EXPECT_TRUE(bar->controller()->failureReason().contains(QStringLiteral("连接被拒绝")));
        EXPECT_EQ(bar->syncButton()->accessibleName(), syncStatusLook(bar->controller()->syncStatus()).tooltip);
        ui_kit::test::saveGallery(&window, QStringLiteral("status_bar_sync_failed_popup"));
    }
    SyncTaskQueue::setProvider({});
    test::resetAppSingletonsForTesting();
}

namespace {

QStringList webDavArguments(const QString &folder, int port)
{
    return QStringLiteral("serve webdav %1 --addr 127.0.0.1:%2 --user u --pass p --config %1/none.conf")
        .arg(folder)
        .arg(port)
        .split(u' ');
}

} // namespace

// The storage goes away: A's own edit that could not leave and a timed round
// that failed both read failed with why, not "暂无进行中的同步任务", also in a
// bar built anew. Once the storage is back, a timed round that succeeds
// settles both, and the bar reads as nothing waits, its reason gone.
TEST(StatusBarOverTheQueue, AFailureStaysShownWithItsReasonUntilALaterSyncHasDoneItsWork)
{
    QTemporaryDir root;
    const QString folder = root.path();
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&folder](int port) { return webDavArguments(folder, port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const int port = server->port();
    base::test::TempHome home;
    const QString id = QStringLiteral("6c6c6c6c-0000-4000-8000-0000000000c6");
    openSyncedSpace(home, id, server->baseUrl());
    SyncServiceTaskQueue queue(id);
    SyncTaskQueue::setProvider([&queue](const QString &) -> SyncTaskQueue * { return &queue; });
    auto &tasks = SyncServiceImpl::getInstance(id);
    const auto failedTasks = [&] { return base::test::wait(tasks.getFailedTasks()); };
    const auto timerRound = [&] {
        base::test::wait(tasks.syncData(SyncOperation::syncTimer));
        return test::waitUntil(
            [&] { return !tasks.isRunning() && base::test::wait(tasks.getPendingTasks()).isEmpty(); }, 60000);
    };
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("离线前");
    note.noteContent = QStringLiteral("[]");
    auto created = base::test::wait(NoteServiceImpl::getInstance(id).createNote(note));
    ASSERT_TRUE(created);
    ASSERT_TRUE(timerRound());
    ASSERT_TRUE(failedTasks().isEmpty());
    {
        QWidget window;
        window.resize(1100, 200);
        GlobalStatusBar *bar = barAtTheBottom(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        server.reset();
        created->title = QStringLiteral("离线时改的");
        base::test::wait(NoteServiceImpl::getInstance(id).updateNote(*created));
        ASSERT_TRUE(test::waitUntil([&] { return !failedTasks().isEmpty(); }, 60000)) << "the send failed unseen";
        ASSERT_TRUE(test::waitUntil(
            [&] {
            return bar->controller()->syncStatus() == SyncStatus::unsynced
                   && !bar->controller()->failureReason().isEmpty();
            },
            30000));
        EXPECT_NE(bar->syncButton()->toolTip(), QStringLiteral("暂无进行中的同步任务"));
        ui_kit::test::saveGallery(&window, QStringLiteral("status_bar_own_send_failed"));

        ASSERT_TRUE(timerRound());
        const auto failed = failedTasks();
        ASSERT_EQ(failed.size(), 2) << "the failed send and the failed timed round, each with its reason";
        for (const SyncTask &task : failed)
            EXPECT_FALSE(task.errorMessage.value_or(QString()).isEmpty()) << task.toString().toStdString();
    }
    {
        // A bar built anew, as after a restart: the failures are still told.
        auto bar = std::make_unique<GlobalStatusBar>(new GlobalStatusBarController,
                                                     QStringList{QStringLiteral("笔记")});
        bar->resize(1100, 30);
        bar->show();
        ASSERT_TRUE(test::waitUntil([&] { return bar->controller()->syncStatus() == SyncStatus::unsynced; }, 30000));
        EXPECT_FALSE(bar->controller()->failureReason().isEmpty());

        server = backup::test::PeerServer::start(QStringLiteral("rclone"), webDavArguments(folder, port), port);
        ASSERT_TRUE(server) << "the WebDAV server did not come back on its port";
        ASSERT_TRUE(timerRound());
        EXPECT_TRUE(failedTasks().isEmpty()) << "settled by the round that did their work";
        for (const SyncTask &task : base::test::wait(tasks.getAllTasks()))
            EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return bar->controller()->syncStatus() == SyncStatus::idle; }, 30000));
        EXPECT_TRUE(bar->controller()->failureReason().isEmpty());
        EXPECT_EQ(bar->syncButton()->toolTip(), QStringLiteral("暂无进行中的同步任务"));
        ui_kit::test::saveGallery(bar.get(), QStringLiteral("status_bar_failures_settled"));
    }
    SyncTaskQueue::setProvider({});
    test::resetAppSingletonsForTesting();
}

// A quit cut off an upload: its row still reads running when the app starts
// again. Meanwhile the bar reads no sync going on; the start's run takes the
// row up again and ends it, so no row is left running with nothing running.
TEST(StatusBarOverTheQueue, ATaskAQuitCutOffRunsAgainAtTheStartAndTheBarNeverReadsSyncingForIt)
{
    QTemporaryDir root;
    const QString folder = root.path();
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&folder](int port) { return webDavArguments(folder, port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    base::test::TempHome home;
    const QString id = QStringLiteral("7d7d7d7d-0000-4000-8000-0000000000d7");
    openSyncedSpace(home, id, server->baseUrl());
    auto &tasks = SyncServiceImpl::getInstance(id);
    // The row as the quit left it a moment ago, partway through.
    SyncTask cut;
    cut.taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cut.type = SyncTaskType::file;
    cut.operation = SyncOperation::upload;
    cut.dataType = DataType::file;
    cut.status = SyncTaskStatus::running;
    cut.progress = 40;
    cut.createdAt = base::DateTime::now(base::Clock::current());
    cut.updatedAt = cut.createdAt;
    base::test::wait(local_store::SyncTaskDao::getInstance(base::test::wait(SpaceUtil::getDatabasePath(id)))
                         .insert(toSyncTaskRow(cut)));
    SyncServiceTaskQueue queue(id);
    SyncTaskQueue::setProvider([&queue](const QString &) -> SyncTaskQueue * { return &queue; });
    {
        QWidget window;
        window.resize(1100, 200);
        GlobalStatusBar *bar = barAtTheBottom(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(test::waitUntil([&] { return bar->controller()->syncTaskStats().has_value(); }));
        EXPECT_EQ(bar->controller()->syncTaskStats()->running, 1) << "the bar has read the row the quit left";
        EXPECT_EQ(bar->controller()->syncStatus(), SyncStatus::idle);
        EXPECT_EQ(bar->syncButton()->toolTip(), QStringLiteral("暂无进行中的同步任务"));

        base::test::wait(startSpaceSync(id));
        ASSERT_TRUE(test::waitUntil(
            [&] {
            const auto row = base::test::wait(tasks.getTask(cut.taskId));
            return row && row->status == SyncTaskStatus::completed && !tasks.isRunning();
            },
            60000))
            << "the task the quit cut off never ran again";
        EXPECT_TRUE(base::test::wait(tasks.getRunningTasks()).isEmpty());
        ASSERT_TRUE(test::waitUntil([&] { return bar->controller()->syncStatus() == SyncStatus::idle; }, 30000));
        EXPECT_EQ(bar->syncButton()->toolTip(), QStringLiteral("暂无进行中的同步任务"));
        ui_kit::test::saveGallery(&window, QStringLiteral("status_bar_after_cut_off_task"));
    }
    SyncTaskQueue::setProvider({});
    test::resetAppSingletonsForTesting();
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

// The crumbs before the last lead back to their work area's list; the last one,
// the page itself, and a crumb naming no area do nothing.
TEST(BreadcrumbTrail, EarlierAreaCrumbsOpenTheirList)
{
    const struct
    {
        QStringList trail;
        int pressed;
        const char *route;
    } cases[] = {
        {{QStringLiteral("任务"), QStringLiteral("发布 2.0 版本")}, 0, "/task"},
        {{QStringLiteral("文档"), QStringLiteral("产品设计"), QStringLiteral("默认分组")}, 0, "/doc"},
        {{QStringLiteral("笔记"), QStringLiteral("详情")}, 0, "/note"},
        {{QStringLiteral("AI 团队"), QStringLiteral("技能商店")}, 0, "/ai/employee"},
        {{QStringLiteral("任务"), QStringLiteral("发布 2.0 版本")}, 1, nullptr},
        {{QStringLiteral("任务")}, 0, nullptr},
        {{QStringLiteral("终端"), QStringLiteral("会话")}, 0, nullptr},
    };
    auto &history = GlobalRouteHistoryService::instance();
    for (const auto &c : cases) {
        const std::string label = c.trail.join(u'/').toStdString() + " #" + std::to_string(c.pressed);
        history.push(nullptr,
                     PageItem{QStringLiteral("/settings"), QStringLiteral("设置"), std::nullopt, std::nullopt});
        QWidget bar;
        bar.resize(420, 28);
        auto *row = new QVBoxLayout(&bar);
        row->setContentsMargins(0, 0, 0, 0);
        auto *view = new BreadcrumbTrailView(c.trail, &bar);
        row->addWidget(view);
        bar.show();
        QCoreApplication::processEvents();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->itemRects()[c.pressed].center());
        ASSERT_TRUE(history.current()) << label;
        EXPECT_EQ(history.current()->key, c.route ? QString::fromUtf8(c.route) : QStringLiteral("/settings")) << label;
        EXPECT_EQ(view->opensArea(c.pressed), c.route != nullptr) << label;
    }
}

// A long document trail at full width and squeezed: the items keep their order and
// leave the chevron's room between them, whatever the width.
TEST(BreadcrumbTrail, ItemsNeverOverlapAndGiveWayWhenNarrow)
{
    const QStringList trail{QStringLiteral("文档"), QStringLiteral("新文档仓库 产品设计"), QStringLiteral("默认分组")};
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        for (const int width : {420, 150}) {
            QWidget bar;
            bar.resize(width, 28);
            auto *row = new QVBoxLayout(&bar);
            row->setContentsMargins(0, 0, 0, 0);
            auto *view = new BreadcrumbTrailView(trail, &bar);
            row->addWidget(view);
            bar.show();
            QCoreApplication::processEvents();
            const QList<QRect> rects = view->itemRects();
            ASSERT_EQ(rects.size(), 3);
            for (int i = 1; i < 3; ++i)
                EXPECT_GE(rects[i].left() - rects[i - 1].right(),
                          BreadcrumbTrailView::kChevron + 2 * BreadcrumbTrailView::kChevronGap)
                    << width << " item " << i;
            EXPECT_LE(rects.last().right(), width) << width;
            // With room, nothing is cut: the row is as wide as it asks.
            if (width == 420)
                EXPECT_EQ(rects.last().right() + 1, view->sizeHint().width());
            EXPECT_TRUE(ui_kit::test::saveGallery(
                &bar, QStringLiteral("breadcrumb_trail_%1_%2").arg(width).arg(dark ? "dark" : "light")));
        }
    }
    test::useTheme(false);
}

} // namespace
