/*
 * Builds the window chrome out of real widgets and checks how its parts follow the path, the route
 * history and the window state. The tests press buttons or send keys, then read the result back
 * through accessors. Route history and page wrapper state outlive a single test, so the fixture
 * clears both before each of its tests. Slides and delays are moved on by hand to exact times,
 * while changes that depend on the window system are waited for or given a turn of the event loop.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/app/global_ticker_provider.h"
#include "app/widgets/app/window_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/split_row.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/desk_appbar.h"
#include "app/widgets/nav/global_nav_buttons.h"
#include "app/widgets/nav/module_tab_button.h"
#include "app/widgets/nav/window_drag_to_move_area.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/pinned_view/pinned_view_controller.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include "app/tests/support/timed_wait.h"
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The given path overwrites any path already in the options. The bar comes back as a raw pointer:
// a test either wraps it in a unique_ptr or hands it to a page wrapper through its options.
ZoltAppBar *barOn(const char *path, ZoltAppBar::Options options = {})
{
    options.path = QString::fromUtf8(path);
    return new ZoltAppBar(std::move(options));
}

class ChromeTest : public ::testing::Test
{
protected:
    // This runs before each test only, so whatever a test leaves in the history stays there until
    // the next ChromeTest starts.
    void SetUp() override
    {
        GlobalRouteHistoryService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
    }
    // As a fixture member it is built before SetUp and destroyed after the test body, so it
    // outlives the widgets a test keeps on its stack.
    base::test::TempHome home;
};

TEST_F(ChromeTest, AccountRoutesHideTheNavigation)
{
    // The flag says whether the path counts as an account page. "/loginx" and "/login/more" must
    // not, so the match is on the whole path and not on a prefix.
    const std::pair<const char *, bool> cases[] = {
        {"/login", true},  {"/sign", true},    {"/resetPassword", true}, {"/forgotPassword", true},
        {"/verify", true}, {"/loginx", false}, {"/login/more", false},   {"/note", false}};
    for (const auto &[path, auth] : cases) {
        // The options are moved into the bar, so each round needs a new set.
        ZoltAppBar::Options options;
        options.title = QStringLiteral("登录");
        options.backRoute = QStringLiteral("/");
        std::unique_ptr<ZoltAppBar> bar(barOn(path, std::move(options)));
        EXPECT_EQ(bar->isAuthPage(), auth) << path;
        EXPECT_EQ(bar->sidebarButton() == nullptr, auth) << path;
        EXPECT_EQ(bar->navButtons() == nullptr, auth) << path;
        EXPECT_EQ(bar->moduleTabs().empty(), auth) << path;
        EXPECT_EQ(bar->avatarButton() == nullptr, auth) << path;
        // The title is set for all the paths but gets a label on account pages only. The back
        // button below is expected on both kinds of page.
        EXPECT_EQ(bar->titleLabel() != nullptr, auth) << path;
        EXPECT_NE(bar->backButton(), nullptr) << path;
    }
    ZoltAppBar::Options withCrumb;
    withCrumb.title = QStringLiteral("登录");
    // A breadcrumb takes the place of the title on an account page: both are set here, and no
    // title label is made.
    withCrumb.breadcrumb = new QLabel(QStringLiteral("账户 / 登录"));
    std::unique_ptr<ZoltAppBar> bar(barOn("/login", std::move(withCrumb)));
    EXPECT_EQ(bar->titleLabel(), nullptr);
    std::unique_ptr<ZoltAppBar> empty(barOn("/verify"));
    EXPECT_TRUE(empty->trailing().empty());
}

TEST_F(ChromeTest, ModuleTabFollowsThePathAndSpacersAreDropped)
{
    // The number is the index of the active tab, and -1 means that none is active. Unlike the
    // account check, "/document" still selects tab 1, the same as "/doc".
    const std::pair<const char *, int> cases[] = {{"/note/detail/x", 0}, {"/doc", 1}, {"/document", 1},
                                                  {"/ai/chat", 2},       {"/", -1},   {"/task", -1}};
    for (const auto &[path, active] : cases) {
        std::unique_ptr<ZoltAppBar> bar(barOn(path));
        // The cast is unchecked, so the bar must hold at least three tabs and each must be a
        // ModuleTabButton. With -1 the comparison is false for all three.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<ModuleTabButton *>(bar->moduleTabs()[i])->isActive(), i == active) << path;
    }
    ZoltAppBar::Options options;
    auto *a = new QLabel(QStringLiteral("A"));
    auto *b = new QLabel(QStringLiteral("B"));
    // A fixed height makes this spacer count as content, so the bar keeps it, while the plain
    // spacer(20) below is dropped.
    QWidget *tall = ZoltAppBar::spacer(8);
    tall->setFixedHeight(4);
    options.actions = {a, ZoltAppBar::spacer(20), b, tall};
    std::unique_ptr<ZoltAppBar> bar(barOn("/note", std::move(options)));
    // Four actions go in and three survive in their order. They sit at 1 to 3 behind an entry of
    // the bar's own, which makes four. The assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(bar->trailing().size(), 4u);
    EXPECT_EQ(bar->trailing()[1], a);
    EXPECT_EQ(bar->trailing()[2], b);
    EXPECT_EQ(bar->trailing()[3], tall);
}

TEST_F(ChromeTest, HistoryButtonsFollowTheHistory)
{
    auto &history = GlobalRouteHistoryService::instance();
    history.initializeWithRoute();
    // The buttons watch the same history object the test pushes to. Nothing refreshes them by
    // hand, so they have to pick up each change themselves.
    GlobalNavButtons buttons(history);
    EXPECT_FALSE(buttons.backButton()->isEnabled());
    history.push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/doc")));
    EXPECT_TRUE(buttons.backButton()->isEnabled());
    EXPECT_FALSE(buttons.forwardButton()->isEnabled());
    buttons.backButton()->click();
    EXPECT_TRUE(buttons.forwardButton()->isEnabled());
    // A push after going back discards the forward entries: start, "/doc", back to start, then
    // "/task" leaves nothing ahead, and "/doc" can't be reached by going forward.
    history.push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/task")));
    EXPECT_FALSE(buttons.forwardButton()->isEnabled());
}

TEST_F(ChromeTest, FrameOwnsPinnedViewDrawerAndStatusBar)
{
    DesktopPageWrapper::Options options;
    ZoltAppBar::Options bar;
    bar.backRoute = QStringLiteral("/");
    options.appBar = barOn("/note", std::move(bar));
    options.body = new QLabel(QStringLiteral("正文"));
    // The frame must use the controller it is given instead of making one, hence the pointer
    // comparison below.
    auto *own = new GlobalStatusBarController;
    options.statusBarController = own;
    DesktopPageWrapper frame(options);
    frame.resize(900, 600);
    frame.show();
    EXPECT_EQ(frame.statusBar()->controller(), own);
    EXPECT_EQ(DesktopPageWrapper::of(frame.body()), &frame);

    EXPECT_FALSE(PinnedView::isShown(frame.body()));
    // Any widget inside the frame will do as the first argument, because the frame is looked up
    // from it. The content comes from a builder function.
    PinnedView::show(frame.body(), [](QWidget *) { return new QLabel(QStringLiteral("置顶内容")); });
    EXPECT_TRUE(frame.isPinnedViewShown());
    // The back button has two roles. While the pinned view is up its tip changes and a click
    // closes that view; afterwards the normal tip returns.
    EXPECT_EQ(frame.appBar()->backButton()->toolTip(), ZoltAppBar::kClosePinnedTip);
    frame.appBar()->backButton()->click();
    EXPECT_FALSE(frame.isPinnedViewShown());
    EXPECT_EQ(frame.appBar()->backButton()->toolTip(), ZoltAppBar::kBackTip);

    PinnedView::show(frame.body(), [](QWidget *) { return new QLabel(QStringLiteral("置顶内容")); });
    QTest::keyClick(frame.pinnedView(), Qt::Key_Escape);
    EXPECT_FALSE(frame.isPinnedViewShown());
    // A builder that returns null still opens the view, only with no content.
    frame.showPinnedView([](QWidget *) -> QWidget * { return nullptr; });
    EXPECT_TRUE(frame.isPinnedViewShown());
    EXPECT_EQ(frame.pinnedView()->content(), nullptr);
    frame.hidePinnedView();

    // This label has no frame around it, so the call must do nothing rather than fail.
    QLabel outside;
    PinnedView::show(&outside, [](QWidget *) { return new QLabel; });
    EXPECT_FALSE(PinnedView::isShown(&outside));

    frame.appBar()->sidebarButton()->click();
    EXPECT_TRUE(frame.isDrawerOpen());
    // Jumping to the full duration ends the slide at once, so the saved picture shows the drawer
    // fully open without waiting.
    frame.drawerAnimation()->setCurrentTime(DesktopPageWrapper::kDrawerSlideMs);
    ui_kit::test::saveGallery(&frame, QStringLiteral("frame_drawer_open"));
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays(clock);
    // The scheduler is shared by all drawers and points at a local object here, so it has to be
    // set back to null before this test returns.
    ZoltDrawerView::setSchedulerForTesting(&delays);
    bool ran = false;
    // The drawer counts as closed straight away, but the callback waits for 200 ms: at 199 it has
    // not run, and one more millisecond runs it.
    frame.drawer()->closeThen([&] { ran = true; });
    EXPECT_FALSE(frame.isDrawerOpen());
    delays.advanceMs(199);
    EXPECT_FALSE(ran);
    delays.advanceMs(1);
    EXPECT_TRUE(ran);
    ZoltDrawerView::setSchedulerForTesting(nullptr);
    EXPECT_EQ(frame.drawer()->nameLabel()->text(), ZoltDrawerView::kSignedOut);
}

TEST_F(ChromeTest, RootViewInsideTheTickerProviderFollowsTheWindowState)
{
    auto *root = new AppWidget([](QWidget *) -> QCoro::Task<void> { co_return; });
    root->setRouter(&Routes::webRouter(), false);
    GlobalTickerProvider window(root);
    window.resize(800, 600);
    window.show();
    EXPECT_EQ(GlobalTickerProvider::of(root), &window);
    window.setWindowState(Qt::WindowMaximized);
    // Draining the event queue lets the window state change reach the root widget before it is
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(root->isMaximised());
    window.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root->isMaximised());
    // The fixture does not reset the routes, so the test that uses the router does it itself.
    Routes::resetForTesting();
}

TEST_F(ChromeTest, AccountFrameHasNoStatusBar)
{
    DesktopPageWrapper::Options options;
    options.appBar = barOn("/login");
    options.body = new QLabel(QStringLiteral("登录"));
    DesktopPageWrapper frame(options);
    EXPECT_TRUE(frame.isAuthPage());
    EXPECT_EQ(frame.statusBar(), nullptr);
    // The drawer is still built on an account page, although the app bar there has no sidebar
    // button to open it.
    EXPECT_NE(frame.drawer(), nullptr);
}

TEST_F(ChromeTest, WindowButtonsAndFrameFollowTheMaximisedState)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *strip = new DeskAppbar({new WindowDragToMoveArea}, &window);
    auto *frame = new WindowFrame(new QLabel(QStringLiteral("页")), true, &window);
    layout->addWidget(strip);
    layout->addWidget(frame, 1);
    window.resize(800, 500);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->isMaximized());
    EXPECT_EQ(strip->maximiseButton()->glyph(), QStringLiteral("crop_square"));
    EXPECT_TRUE(frame->isRounded());
    EXPECT_EQ(frame->resizeEdge(), 12);

    strip->maximiseButton()->click();
    // The window system may apply the new state later, so this polls for up to two seconds. The
    // checks below mean nothing until it has arrived.
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return strip->isMaximized(); }, 2000));
    EXPECT_EQ(strip->maximiseButton()->glyph(), QStringLiteral("filter_none"));
    // The frame is handed the state explicitly, once the window has reached it.
    frame->setMaximised(true);
    EXPECT_FALSE(frame->isRounded());
    EXPECT_EQ(frame->resizeEdge(), 6);
    EXPECT_EQ(frame->pageRect(), frame->rect());

    strip->maximiseButton()->click();
    ASSERT_TRUE(tavrio::test::waitUntil([&] { return !strip->isMaximized(); }, 2000));
    frame->setMaximised(false);
    // When not maximised the page keeps a margin of 8 on each side: a frame of 700 by 400 leaves a
    // page of 684 by 384 at (8, 8).
    EXPECT_EQ(frame->pageRect(), frame->rect().adjusted(8, 8, -8, -8));

    // Pinning twice in a row turns always-on-top on and off again.
    EXPECT_FALSE(WindowDragToMoveArea::isAlwaysOnTop(&window));
    WindowDragToMoveArea::setAlwaysOnTop(&window, !WindowDragToMoveArea::isAlwaysOnTop(&window));
    EXPECT_TRUE(WindowDragToMoveArea::isAlwaysOnTop(&window));
    WindowDragToMoveArea::setAlwaysOnTop(&window, !WindowDragToMoveArea::isAlwaysOnTop(&window));
    EXPECT_FALSE(WindowDragToMoveArea::isAlwaysOnTop(&window));
    // In Qt, changing the flags of a shown widget with setWindowFlags hides it, so this catches a
    // toggle that leaves the window hidden.
    EXPECT_TRUE(window.isVisible());
}

// A dialog over the whole window, 设置 or the join wizard: one press on the
// title bar's 关闭 closes the window, the dialog with it; on 最小化 it minimises.
TEST_F(ChromeTest, TheWindowButtonsDoWhatTheySayWithADialogOverTheWindow)
{
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "关闭" : "最小化");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *strip = new DeskAppbar({new WindowDragToMoveArea}, &window);
        layout->addWidget(strip);
        layout->addWidget(new QLabel(QStringLiteral("页")), 1);
        window.resize(800, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        // Closing may delete the dialog, so it is held by a QPointer, which turns null then. Uses
        // after the click test it first.
        QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, new QLabel(QStringLiteral("加入空间")),
                                                                 /*barrierDismissible*/ false);
        showDesktopDialog(host);
        ASSERT_TRUE(tavrio::test::waitUntil([&] { return host && host->isVisible(); }));
        ChromeIconButton *button = closing ? strip->closeButton() : strip->minimiseButton();
        // The dialog lies over the button and receives the press, so the button's centre is
        // converted through global coordinates into the dialog's own.
        const QPoint at = host->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        ASSERT_TRUE(host->rect().contains(at));
        if (closing)
            ui_kit::test::saveGallery(&window, QStringLiteral("window_close_with_dialog"));
        // The click goes to the dialog's native window and not to the button, so it takes the path
        // of a real press and the dialog has to pass it on.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, at);
        if (closing) {
            EXPECT_TRUE(tavrio::test::waitUntil([&] { return !window.isVisible(); }, 2000));
            EXPECT_TRUE(!host || !host->isVisible());
        } else {
            EXPECT_TRUE(tavrio::test::waitUntil([&] { return window.isMinimized(); }, 2000));
            EXPECT_TRUE(host && host->isVisible()) << "the dialog stays with the window";
        }
        if (host)
            host->dismiss();
        // The dialog must be gone before the window under it is destroyed and the next round
        // starts.
        tavrio::test::waitUntil([&] { return host.isNull(); });
    }
}

TEST(LayoutViews, SeparatorsAndGaps)
{
    auto make = [](int n) {
        std::vector<QWidget *> children;
        for (int i = 0; i < n; ++i)
            children.push_back(new QLabel(QString::number(i)));
        return children;
    };
    // Separators stand only between children: three give two, one or none gives zero. A size of 0
    // does not lower the count.
    EXPECT_EQ(SplitRow(make(3), 0).separatorCount(), 2);
    EXPECT_EQ(SplitRow(make(1), 8).separatorCount(), 0);
    EXPECT_EQ(SplitRow(make(0), 8).separatorCount(), 0);
    EXPECT_EQ(SplitColumn(make(1), 8).gapCount(), 0);
    EXPECT_EQ(SplitColumn(make(4), 8).gapCount(), 3);
}

} // namespace
