/*
 * Drives the terminal pages through the real router, route history and status bar inside one
 * window, using simulated clicks and keys. The fixture resets the shared singletons and hosts the
 * router's view; its helpers look up the current page afresh, since navigation replaces it. The
 * tests follow a terminal from its start screen to full screen and back, check where keyboard
 * focus lands, and read the trails of the full-screen and statistics pages. The last one replaces
 * clock and scheduler to watch a countdown without real waiting.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/terminal/terminal_test_support.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/statistic/task_statistic_page.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/full_screen/terminal_full_screen_view.h"
#include "app/view/desktop/terminal/list/terminal_list_page.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/app_bar_timer/app_bar_timer_view.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "base/clock.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::screenText;
using tavrio::test::waitFor;

namespace {

// Hosts the router's view in a window owned by the fixture. Router, history and page wrapper state
// are process-wide, so each test starts by resetting them and opening /note.
class TerminalPages : public tavrio::test::TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        test::useTheme(false);
        ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("/bin/bash"));
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
        Routes::webRouter().setSpaceProvider([] { return QStringLiteral("space-1"); });
        auto &history = GlobalRouteHistoryService::instance();
        // The history gets its first route before it gets a navigator, and the router is then sent
        // to the same route, so both agree on /note from the start.
        history.initializeWithRoute(QStringLiteral("/note"));
        history.setNavigator(&Routes::webRouter());
        QWidget *view = Routes::webRouter().view();
        view->setParent(&window);
        view->setGeometry(0, 0, 1200, 800);
        window.resize(1200, 800);
        Routes::webRouter().goTo(QStringLiteral("/note"));
        window.show();
        // The result is dropped on purpose: a window that is not exposed within five seconds does
        // not fail the setup.
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
    }
    void TearDown() override
    {
        // The history holds a pointer to the router, so it is cleared before the routes are reset.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        // A Qt parent deletes its children. The view belongs to the router, so it has to leave the
        // window before the window member is destroyed.
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        TerminalFixture::TearDown();
    }
    // The widget on top of the router's stack. The answer changes with navigation, so pointers
    // found through it should be fetched again after a route change.
    QWidget *page() const { return Routes::webRouter().view()->currentWidget(); }
    // The wrapper may be the page itself or sit somewhere inside it. findChild looks only at
    // descendants, hence the separate cast of the page first. Null when there is neither.
    DesktopPageWrapper *frame() const
    {
        auto *self = qobject_cast<DesktopPageWrapper *>(page());
        return self ? self : page()->findChild<DesktopPageWrapper *>();
    }
    // The same lookup as frame(), for a widget of type T: the page itself first, then its
    // descendants, else null.
    template <typename T>
    T *find() const
    {
        auto *self = qobject_cast<T *>(page());
        return self ? self : page()->findChild<T *>();
    }
    // Navigates by pushing onto the history, whose navigator is the router, so the visit is
    // recorded as well as shown. The event loop then runs for a moment, so callers can look up the
    // new page at once.
    void go(const QString &location)
    {
        GlobalRouteHistoryService::instance().push(page(), NavigationHelper::createPageItem(location));
        test::settle(50);
    }

    QWidget window;
};

TEST_F(TerminalPages, StatusBarTerminalFullScreenAndBack)
{
    // The status bar's button toggles the pinned list.
    ASSERT_TRUE(frame());
    QTest::mouseClick(frame()->statusBar()->terminalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return frame()->isPinnedViewShown(); }));
    auto *list = frame()->findChild<TerminalListPage *>();
    ASSERT_TRUE(list);
    // Nothing has been started yet, so the list has to show its empty state.
    EXPECT_TRUE(waitFor([&] { return list->emptyState()->isVisibleTo(list); }));
    test::settle(50);
    EXPECT_GE(list->width(), 400);
    ui_kit::test::saveGallery(frame(), QStringLiteral("terminal_pinned_empty_light"));
    QTest::mouseClick(frame()->statusBar()->terminalButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !frame()->isPinnedViewShown(); }));

    // The default terminal, started from its start screen.
    go(QStringLiteral("/desktop/terminal"));
    auto *panel = find<TerminalView>();
    ASSERT_TRUE(panel);
    // No folder was chosen, yet the shell is expected to start in the home path, as checked below
    // through workPath.
    EXPECT_EQ(panel->folderLabel()->text(), TerminalView::kNoFolder);
    QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel->screen() && panel->controller()->pty; }));
    auto &controller = TerminalController::instance(QStringLiteral("default"));
    EXPECT_EQ(controller.workPath, home.path());
    QTest::keyClicks(panel->screen(), QStringLiteral("echo hi"));
    QTest::keyClick(panel->screen(), Qt::Key_Return);
    // Split into lines because the echoed command "echo hi" also contains "hi"; only the command's
    // output is a line that equals it.
    EXPECT_TRUE(waitFor(
        [&] { return screenText(*controller.terminal).split(QLatin1Char('\n')).contains(QStringLiteral("hi")); }));

    // Listed now, with the folder's name on its strip.
    QTest::mouseClick(frame()->statusBar()->terminalButton(), Qt::LeftButton);
    // Looked up again because the earlier list was found in the frame of the previous page.
    list = frame()->findChild<TerminalListPage *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return list->cards().size() == 1; }));
    test::settle(50);
    ui_kit::test::saveGallery(frame(), QStringLiteral("terminal_pinned_list_light"));
    EXPECT_EQ(list->cards()[0]->stripLabel()->text(),
              QStringLiteral("任务 / 终端 / ") + QFileInfo(home.path()).fileName());
    QTest::mouseClick(frame()->statusBar()->terminalButton(), Qt::LeftButton);

    // Full screen shows the same terminal; Escape leaves exactly once.
    QTest::mouseClick(panel->floatingButtons()[0], Qt::LeftButton);
    test::settle(50);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/terminal/fullscreen/default"));
    auto *full = find<TerminalFullScreenView>();
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->screen());
    // The same emulator object, not a second one fed from the same shell, so contents and
    // scrollback carry over.
    EXPECT_EQ(full->screen()->terminal(), controller.terminal.get());
    // Whose terminal it is: the status bar's trail, whose "终端" shows and hides the
    // pinned list and whose last crumb moves the window.
    const QString folder = QFileInfo(home.path()).fileName();
    EXPECT_EQ(full->currentCrumb(), folder);
    BreadcrumbTrailView *trail = frame()->statusBar()->breadcrumbs();
    EXPECT_EQ(trail, full->trailView());
    EXPECT_EQ(trail->trail(), (QStringList{QStringLiteral("任务"), QStringLiteral("终端"), folder}));
    ASSERT_TRUE(trail->leadingCrumb());
    EXPECT_EQ(trail->leadingCrumb()->accessibleName(), QStringLiteral("任务"));
    // Index 2 is the folder crumb and index 1 is "终端". The latter has to take clicks for the
    // pinned list, so it must not act as a handle for dragging the window.
    EXPECT_TRUE(trail->movesWindow(2));
    EXPECT_FALSE(trail->movesWindow(1));
    test::settle(50);
    ui_kit::test::saveGallery(full, QStringLiteral("terminal_fullscreen_light"));
    // The trail widget receives the click itself, so the crumb is picked by position: the centre
    // of its rectangle.
    QTest::mouseClick(trail, Qt::LeftButton, {}, trail->itemRects()[1].center());
    ASSERT_TRUE(waitFor([&] { return frame()->isPinnedViewShown(); }));
    // Opening the pinned list is not a navigation; the route stays the same.
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/terminal/fullscreen/default"));
    QTest::mouseClick(trail, Qt::LeftButton, {}, trail->itemRects()[1].center());
    ASSERT_TRUE(waitFor([&] { return !frame()->isPinnedViewShown(); }));
    full->screen()->setFocus();
    QTest::keyClick(full->screen(), Qt::Key_Escape);
    test::settle(50);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/desktop/terminal"));
    // Leaving full screen only changes the view; the shell keeps running.
    EXPECT_TRUE(controller.pty && controller.pty->isRunning());
    // The earlier pointer is from before the full-screen route, so the panel is looked up again.
    panel = find<TerminalView>();
    ASSERT_TRUE(panel && panel->screen());
    // A second Escape, now in the ordinary page, must not navigate back any further.
    QTest::keyClick(panel->screen(), Qt::Key_Escape);
    test::settle(50);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/desktop/terminal"));
}

// The pinned list over a full-screen terminal, shown from the trail's "终端"
// and hidden again: the keyboard is back in the terminal, so the keys typed
// next run there and press no other control of the window.
TEST_F(TerminalPages, TheKeyboardComesBackToTheFullScreenTerminalAfterThePinnedList)
{
    go(QStringLiteral("/desktop/terminal"));
    auto *panel = find<TerminalView>();
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel->screen() && panel->controller()->pty; }));
    auto &controller = TerminalController::instance(QStringLiteral("default"));
    QTest::mouseClick(panel->floatingButtons()[0], Qt::LeftButton);
    TerminalFullScreenView *full = nullptr;
    // The assignment inside the condition keeps the page found by the last poll, so full is set
    // once the wait succeeds.
    ASSERT_TRUE(waitFor([&] { return (full = find<TerminalFullScreenView>()) && full->screen(); }));
    window.activateWindow();
    // Qt reports keyboard focus only within the active window, so the focus checks below mean
    // nothing until this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    QTest::mouseClick(full->screen(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return full->screen()->hasFocus(); }));
    BreadcrumbTrailView *trail = frame()->statusBar()->breadcrumbs();

    // The ways to hide the pinned list. Each has to return the focus to the terminal, whichever
    // widget held it when the list closed.
    enum class CloseBy { trail, escape, closeButton };
    struct Case
    {
        const char *name;
        CloseBy closeBy;
        // Different for each case: output of earlier rounds is still on the screen and would
        // otherwise satisfy the check.
        QString word;
    };
    const Case cases[] = {{"终端 again", CloseBy::trail, QStringLiteral("first")},
                          {"Escape", CloseBy::escape, QStringLiteral("second")},
                          {"its close button", CloseBy::closeButton, QStringLiteral("third")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(trail, Qt::LeftButton, {}, trail->itemRects()[1].center());
        PinnedView *pinned = nullptr;
        // Besides the shown flag, this waits for the list to be visible and at least 400 pixels
        // wide, so that closing starts from a list that is really open.
        ASSERT_TRUE(waitFor([&] {
            pinned = frame()->findChild<PinnedView *>();
            auto *list = frame()->findChild<TerminalListPage *>();
            return frame()->isPinnedViewShown() && pinned && pinned->container() && list && list->isVisible()
                   && list->width() >= 400;
        }));
        // The loop variable is a reference, so comparing addresses identifies the first case; the
        // image is saved once.
        if (&c == &cases[0])
            ui_kit::test::saveGallery(&window, QStringLiteral("terminal_pinned_list_over_full_screen_light"));
        switch (c.closeBy) {
        case CloseBy::trail: QTest::mouseClick(trail, Qt::LeftButton, {}, trail->itemRects()[1].center()); break;
        // Sent to whichever widget has the focus, as a real key press would be, instead of
        // straight to the list.
        case CloseBy::escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case CloseBy::closeButton: QTest::mouseClick(pinned->container()->closeButton(), Qt::LeftButton); break;
        }
        ASSERT_TRUE(waitFor([&] { return !frame()->isPinnedViewShown(); }));
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == full->screen(); }));
        // Typing goes to the actual focus widget and not to full->screen(), so a misplaced focus
        // also shows up as a word missing from the terminal.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the keyboard";
        QTest::keyClicks(focus, QStringLiteral("echo ") + c.word);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(
            waitFor([&] { return screenText(*controller.terminal).split(QLatin1Char('\n')).contains(c.word); }));
    }
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/terminal/fullscreen/default"));
    ui_kit::test::saveGallery(&window, QStringLiteral("terminal_fullscreen_after_pinned_list_light"));
}

TEST_F(TerminalPages, FullScreenOfAnIdleIdSaysNotStarted)
{
    // No shell was started under this id, so the page has a placeholder in place of a screen.
    go(QStringLiteral("/terminal/fullscreen/never"));
    auto *full = find<TerminalFullScreenView>();
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->placeholder());
    EXPECT_EQ(full->placeholder()->text(), TerminalFullScreenView::kNotStarted);
    // With no folder to name it, the last crumb falls back to "终端" and the id.
    EXPECT_EQ(full->currentCrumb(), QStringLiteral("终端 never"));
    EXPECT_EQ(TerminalController::getAllInstances().size(), 1);
}

// Its "任务" crumb only offers the hover menu: pressing it leaves the page.
TEST_F(TerminalPages, TheFullScreenTaskCrumbRunsNoAction)
{
    go(QStringLiteral("/terminal/fullscreen/never"));
    auto *full = find<TerminalFullScreenView>();
    ASSERT_TRUE(full);
    BreadcrumbNavigationButton *crumb = full->taskCrumb();
    ASSERT_TRUE(crumb);
    EXPECT_EQ(crumb->text(), QStringLiteral("任务"));
    crumb->click();
    // Mouse-style activation and the Return key are separate paths into the button, so both are
    // tried.
    QTest::keyClick(crumb, Qt::Key_Return);
    test::settle(50);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/terminal/fullscreen/never"));
    // An equal pointer shows that the page was not rebuilt, which the unchanged path alone would
    // not prove.
    EXPECT_EQ(find<TerminalFullScreenView>(), full);
}

// The statistics page shares the task pages' registry: its trail leads back to the list.
TEST_F(TerminalPages, TheStatisticsTrailLeadsBackThroughTheTaskCrumb)
{
    go(QStringLiteral("/task/statistic"));
    ASSERT_TRUE(find<TaskStatisticPage>());
    BreadcrumbTrailView *trail = frame()->statusBar()->breadcrumbs();
    EXPECT_EQ(trail->trail(), (QStringList{QStringLiteral("任务"), TaskStatisticPage::kTitle}));
    BreadcrumbNavigationButton *crumb = trail->leadingCrumb();
    ASSERT_TRUE(crumb);
    EXPECT_TRUE(crumb->isVisible());
    EXPECT_EQ(crumb->accessibleName(), QStringLiteral("任务"));
    ui_kit::test::saveGallery(frame()->statusBar(), QStringLiteral("task_statistic_trail_light"));
    // Unlike the crumb of the full-screen page, this one acts on Return and navigates to the task
    // list.
    QTest::keyClick(crumb, Qt::Key_Return);
    test::settle(50);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/task"));
}

TEST_F(TerminalPages, TimerStartedElsewhereCountsDownInTheStatusBar)
{
    // Time moves only when the scheduler is advanced. The clock is declared first, so it outlives
    // the scheduler that refers to it.
    base::FixedClock clock{qint64(1'700'000'000'000) * 1000};
    ui_kit::ManualDelayScheduler delays(clock);
    base::Clock::setCurrentForTesting(&clock);
    AppBarTimerController::setSchedulerForTesting(&delays);
    // The page is opened after both replacements are in place, so its status bar timer runs on the
    // manual scheduler.
    go(QStringLiteral("/desktop/terminal"));
    auto *timer = frame()->statusBar()->timerView();
    ASSERT_TRUE(timer);
    // Created directly and not through the status bar, so the bar has to discover the running
    // timer by itself.
    ZoltTaskTimerController started(QStringLiteral("A"), &clock, &delays);
    ASSERT_TRUE(started.startTimer());
    // The bar notices timers on a periodic check, so one interval has to pass before the chip
    // appears.
    delays.advanceMs(AppBarTimerController::kCheckMs);
    EXPECT_TRUE(timer->chip()->isVisibleTo(timer));
    EXPECT_EQ(timer->timeLabel()->text(), QStringLiteral("24:59"));
    delays.advanceMs(5000);
    // Five simulated seconds take the label from 24:59 to 24:54.
    EXPECT_EQ(timer->timeLabel()->text(), QStringLiteral("24:54"));
    started.stopTimer();
    // Stopping is noticed in the same way as starting, at the next check.
    delays.advanceMs(AppBarTimerController::kCheckMs);
    EXPECT_FALSE(timer->chip()->isVisibleTo(timer));
    // Both overrides point to local objects, so they are cleared before those go out of scope.
    AppBarTimerController::setSchedulerForTesting(nullptr);
    base::Clock::setCurrentForTesting(nullptr);
}

} // namespace
