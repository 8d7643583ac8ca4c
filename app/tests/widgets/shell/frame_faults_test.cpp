/*
 * Runs the desktop frame as a user meets it: pages opened by route, the history behind the back
 * button, popups, the app menu, tooltips and keyboard access. Most page tests go through a window
 * that hosts the shared router's view and resets the router, history and page wrapper around each
 * use. The popup and menu tests need no route and place a single button in a bare window instead.
 * Theme, router, history, schedulers and providers are shared by the whole process, so tests that
 * replace one put it back, and inner scopes make sure the widgets using it are gone first.
 */
#include "app/route/app_router.h"
#include "app/service/ai/mcp_config.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/task/todo/todo_list_popup.h"
#include "app/view/desktop/user/user_popup_controller.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/app/window_frame.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/desk_appbar.h"
#include "app/widgets/nav/global_nav_buttons.h"
#include "app/widgets/nav/user_avatar_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_list_popup_controller.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrio;

namespace {

// Handling one event may post another, so a single pass may not be enough for a page to be built
// and laid out. The five passes do not wait for timers that are not yet due; delayed effects need
// waitUntil or a manual scheduler.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A shown window with the app's router as its page, started at `location`.
class RoutedWindow
{
public:
    explicit RoutedWindow(const QString &start = QStringLiteral("/note"))
    {
        // The resets come before anything else touches the router or the history, so that no page
        // or entry of an earlier test is carried over.
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
        // A fixed space id lets space-bound routes resolve without a real space being opened.
        Routes::webRouter().setSpaceProvider([] { return QStringLiteral("space-1"); });
        auto &history = GlobalRouteHistoryService::instance();
        // The start route is given twice, here to the history and below to the router, so that
        // both agree before the first test step.
        history.initializeWithRoute(start);
        history.setNavigator(&Routes::webRouter());
        QWidget *view = Routes::webRouter().view();
        // The view belongs to the router and is only lent to this window for display.
        view->setParent(&window);
        view->setGeometry(0, 0, 1100, 720);
        window.resize(1100, 720);
        Routes::webRouter().goTo(start);
        window.show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
        settle();
    }
    ~RoutedWindow()
    {
        // The history lets go of the router before the router is reset, so it is not left with a
        // navigator that is being torn down.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        // A widget deletes its children, so the view has to leave the window before the window
        // member is destroyed; otherwise the router's view would be deleted with it.
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        // Pages start reads of the space they do not wait for; they end here,
        // while the test's home still stands.
        test::resetAppSingletonsForTesting();
    }
    // This is the page shown right now. After a navigation, page() and frame() must be asked
    // again, since an earlier pointer may belong to a page that has been left.
    QWidget *page() const { return Routes::webRouter().view()->currentWidget(); }
    // Null when the current page holds no wrapper, which callers that depend on it assert.
    DesktopPageWrapper *frame() const { return page()->findChild<DesktopPageWrapper *>(); }

    QWidget window;
};

// The key of the history's current entry, or an empty string when there is none. It can differ
// from the router's path, so some tests check both.
QString currentKey()
{
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

// An account route is expected to show a single back button, any other route the back and forward
// pair.
struct PageCase
{
    const char *name;
    const char *location;
    bool accountRoute;
    const char *trail; // the status bar's breadcrumb, parts joined by "/"; empty: no status bar
};

class EveryPageKeepsTheFrame : public ::testing::TestWithParam<PageCase>
{
protected:
    // As a fixture member the home is made before the test body and outlives the RoutedWindow
    // inside it, whose destructor still needs it.
    base::test::TempHome home;
};

TEST_P(EveryPageKeepsTheFrame, TitleBarWindowButtonsAndAWayBack)
{
    const PageCase c = GetParam();
    test::useTheme(false);
    RoutedWindow w;
    // This goes straight to the router, since the case is about what the page shows and not about
    // the history.
    Routes::webRouter().goTo(QString::fromUtf8(c.location));
    settle();
    DesktopPageWrapper *frame = w.frame();
    ASSERT_TRUE(frame) << c.location;
    ZoltAppBar *bar = frame->appBar();
    ASSERT_TRUE(bar);
    // The frameless window can be closed, moved and left from every page.
    ASSERT_TRUE(bar->strip());
    // isVisibleTo() asks whether the button would show if the window did, so the answer does not
    // depend on the window system having put the window on screen.
    EXPECT_TRUE(bar->strip()->closeButton()->isVisibleTo(&w.window));
    EXPECT_TRUE(bar->strip()->minimiseButton()->isVisibleTo(&w.window));
    if (c.accountRoute)
        ASSERT_TRUE(bar->backButton()) << c.location;
    else
        ASSERT_TRUE(bar->navButtons()) << c.location;
    // The trail is compared part by part: "笔记/详情" must give exactly the two crumbs 笔记 and 详情. An
    // empty trail asserts that there is no status bar at all.
    if (*c.trail) {
        ASSERT_TRUE(frame->statusBar());
        EXPECT_EQ(frame->statusBar()->breadcrumbs()->trail(), QString::fromUtf8(c.trail).split(QLatin1Char('/')));
    } else {
        EXPECT_FALSE(frame->statusBar());
    }
    ui_kit::test::saveGallery(&w.window, QStringLiteral("page_frame_") + QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(Shell, EveryPageKeepsTheFrame,
                         ::testing::Values(PageCase{"not_found", "/no/such/page", false, "Tavrio"},
                                           PageCase{"login", "/login", true, ""},
                                           PageCase{"tags", "/tags/manage", false, "标签管理"},
                                           PageCase{"terminal", "/desktop/terminal", false, "终端"},
                                           PageCase{"terminal_list", "/terminal/list", false, "终端"},
                                           PageCase{"note", "/note", false, "笔记/详情"},
                                           PageCase{"ai_employee", "/ai/employee", false, "AI 团队/会话"},
                                           PageCase{"skill_shop", "/ai/skill-shop", false, "AI团队/技能商店"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EveryPageKeepsTheFrame, TheUnknownPageSaysSoAndItsBackButtonLeaves)
{
    base::test::TempHome home;
    test::useTheme(false);
    RoutedWindow w;
    // The task page is entered through the history, while the unknown route below goes to the
    // router alone. One step back is therefore expected to land on /note, where the window
    // started, and not on the task page.
    NavigationHelper::navigateToTask(nullptr);
    Routes::webRouter().goTo(QStringLiteral("/missing"));
    settle();
    EXPECT_EQ(w.page()->objectName(), QStringLiteral("notFoundPage"));
    // All labels are searched, so the check does not depend on how the placeholder page arranges
    // its text.
    bool said = false;
    for (auto *label : w.page()->findChildren<QLabel *>())
        said = said || label->text() == PlaceholderPage::kNotFound;
    EXPECT_TRUE(said);
    // The history buttons lead back to the page before.
    GlobalNavButtons *nav = w.frame()->appBar()->navButtons();
    ASSERT_TRUE(nav);
    nav->backButton()->click();
    settle();
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/note"));
}

// The action receives the frame of the start page; the expected value is both the history key and
// the router path it must lead to.
struct HistoryCase
{
    const char *name;
    std::function<void(DesktopPageWrapper *)> act;
    const char *expected;
};

class EntriesPushThroughTheHistory : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(EntriesPushThroughTheHistory, TheFormerPageStaysBehindTheBackButton)
{
    base::test::TempHome home;
    test::useTheme(false);
    // The drawer's delayed work runs on this hand-driven clock, so nothing happens until
    // advanceMs() is called and the test needs no real wait.
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    ZoltDrawerView::setSchedulerForTesting(&delays);
    {
        // The inner scope destroys the window and its drawer while the manual scheduler is still
        // installed and alive.
        RoutedWindow w;
        // Fixes the starting point, so that /note in the back list later can only be the page that
        // was left.
        ASSERT_EQ(currentKey(), QStringLiteral("/note"));
        GetParam().act(w.frame());
        // Carries out the delayed work of the drawer case; the menu case acts at once and is not
        // affected.
        delays.advanceMs(1000);
        settle();
        EXPECT_EQ(currentKey(), QString::fromUtf8(GetParam().expected));
        EXPECT_EQ(Routes::currentPath(), QString::fromUtf8(GetParam().expected));
        // The newest entry is last, so last() is the page a press of the back button would return
        // to.
        const auto &back = GlobalRouteHistoryService::instance().backList();
        ASSERT_FALSE(back.isEmpty());
        EXPECT_EQ(back.last().key, QStringLiteral("/note"));
    }
    ZoltDrawerView::setSchedulerForTesting(nullptr);
}

// Depth first, each entry before its children, so the first match in menu order wins. The pointer
// refers into the given vector and is valid only while that vector lives unchanged, which is why
// the caller keeps the menus in a local. Null when no entry has the text.
ui_kit::DropMenu *findEntry(std::vector<ui_kit::DropMenu> &menus, const QString &text)
{
    for (auto &m : menus) {
        if (m.text == text)
            return &m;
        if (auto *inner = findEntry(m.children, text))
            return inner;
    }
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, EntriesPushThroughTheHistory,
    ::testing::Values(HistoryCase{"drawer_login", [](DesktopPageWrapper *f) { f->drawer()->tapUserCard(); }, "/login"},
                      HistoryCase{"menu_login",
                                  [](DesktopPageWrapper *) {
    // The menu bar is never shown: its entries are built and the login action is called directly,
    // which leaves the opening of the menu to the AppMenu tests.
    DesktopMenuBar bar;
    auto menus = bar.buildMenus();
    ui_kit::DropMenu *login = findEntry(menus, QStringLiteral("登录"));
    // A failed ASSERT inside this lambda ends only the lambda; the test body goes on to its own
    // route checks.
    ASSERT_TRUE(login);
    login->onTap(&bar);
                                  },
                                  "/login"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AccountButton, OpensTheAccountPopupWhoseCardLeadsToLogin)
{
    base::test::TempHome home;
    test::useTheme(false);
    RoutedWindow w;
    UserAvatarButton *avatar = w.frame()->appBar()->avatarButton();
    ASSERT_TRUE(avatar);
    avatar->click();
    settle();
    // The popup is found below the window, so it is a child widget of it and not a window of its
    // own; whatever reached past the window's edge would be cut off.
    auto *popup = w.window.findChild<ui_kit::PopupWindowWidget *>();
    ASSERT_TRUE(popup);
    auto *panel = popup->findChild<DesktopPopupPanel *>();
    ASSERT_TRUE(panel);
    // The whole box and its shadow lie inside the window.
    const QRect inWindow(panel->mapTo(&w.window, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(w.window.rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y();
    auto *card = popup->findChild<QWidget *>(QStringLiteral("accountCard"));
    ASSERT_TRUE(card);
    // The fresh home holds no signed-in user, so the card must offer the signed-out text.
    EXPECT_EQ(card->accessibleName(), UserPopupController::kSignedOut);
    ui_kit::test::saveGallery(&w.window, QStringLiteral("account_popup_light"));
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
    EXPECT_EQ(currentKey(), QStringLiteral("/login"));
}

struct PopupCase
{
    const char *name;
    QSize window;
    bool sync;
};

class PopupsHoldTheirShadow : public ::testing::TestWithParam<PopupCase>
{
};

TEST_P(PopupsHoldTheirShadow, TheBoxIsWholeAndInsideTheWindow)
{
    const PopupCase c = GetParam();
    base::test::TempHome home;
    // The theme comes from the first letter of the name: dark_sync_small runs dark,
    // light_todo_large light. A new case has to keep to that prefix.
    test::useTheme(c.name[0] == 'd');
    test::FakeSyncQueue queue;
    // Whatever argument it is asked with, the provider hands out this one local queue, so it must
    // be cleared before the queue goes out of scope.
    SyncTaskQueue::setProvider([&queue](const QString &) -> SyncTaskQueue * { return &queue; });
    // Answering yes at once keeps the sync popup from depending on a server that can be reached.
    SyncListPopupController::setServerCheckForTesting([] { return true; });
    AppBarTimerController controller;
    {
        // The window, and the popup in it, end with this scope, before the provider and the server
        // check are taken back and before the queue and controller they use are destroyed.
        QWidget window;
        window.resize(c.window);
        // Where the status bar keeps the two buttons: the bottom right corner.
        auto *anchor = new QPushButton(QStringLiteral("按钮"), &window);
        anchor->setGeometry(c.window.width() - (c.sync ? 40 : 160), c.window.height() - 28, 26, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        if (c.sync)
            SyncListPopup::show(anchor, nullptr);
        else
            TodoListPopup::show(anchor, &controller);
        settle();
        auto *panel = window.findChild<DesktopPopupPanel *>();
        ASSERT_TRUE(panel);
        // The drop panel gives the popup panel all the room it asks for.
        EXPECT_EQ(panel->size(), panel->maximumSize());
        QWidget *slot = panel->parentWidget();
        if (c.sync)
            slot = slot->parentWidget();
        EXPECT_GE(slot->width(), panel->width());
        EXPECT_GE(slot->height(), panel->height());
        // The box size is fixed whatever the window size. In dark_sync_small a box 600 high must
        // fit a window of 660, which leaves 60 pixels for shadow and button together.
        EXPECT_EQ(panel->panelSize(), c.sync ? QSize(540, 600) : QSize(400, 500));
        const QRect inWindow(panel->mapTo(&window, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
        ui_kit::test::saveGallery(&window, QStringLiteral("popup_shadow_") + QString::fromUtf8(c.name));
    }
    // Empty functions take the two test hooks away again, so later tests do not reach this test's
    // queue.
    SyncListPopupController::setServerCheckForTesting({});
    SyncTaskQueue::setProvider({});
    test::useTheme(false);
}

INSTANTIATE_TEST_SUITE_P(Shell, PopupsHoldTheirShadow,
                         ::testing::Values(PopupCase{"light_todo_large", {1200, 800}, false},
                                           PopupCase{"light_todo_small", {720, 560}, false},
                                           PopupCase{"light_sync_large", {1200, 800}, true},
                                           PopupCase{"dark_sync_small", {760, 660}, true},
                                           PopupCase{"dark_todo_large", {1280, 860}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChromeAccessibility, TitleAndStatusBarControlsAreNamedPressableAndTabbable)
{
    base::test::TempHome home;
    test::useTheme(false);
    RoutedWindow w;
    ZoltAppBar *bar = w.frame()->appBar();
    // Each control is paired with the text a screen reader must announce, taken from the constants
    // of the widgets so that a change of wording does not break the test.
    const std::vector<std::pair<QAbstractButton *, QString>> named = {
        // The window opens on the note page, whose toggle folds its note list.
        {bar->sidebarButton(), NoteDetailPage::kCollapseTip},
        {bar->navButtons()->backButton(), GlobalNavButtons::kBackName},
        {bar->navButtons()->forwardButton(), GlobalNavButtons::kForwardName},
        {bar->avatarButton(), UserAvatarButton::kTip},
        {bar->strip()->minimiseButton(), DeskAppbar::kMinimiseText},
        {bar->strip()->maximiseButton(), DeskAppbar::kMaximiseText},
        {bar->strip()->closeButton(), DeskAppbar::kCloseText},
    };
    for (const auto &[button, name] : named) {
        ASSERT_TRUE(button) << qPrintable(name);
        // The checks go through the accessibility interface, the same way assistive tools see the
        // button, and not through the widget's own properties.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->text(QAccessible::Name), name);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        ASSERT_TRUE(iface->actionInterface());
        // A disabled button (back with no history) offers no press.
        EXPECT_EQ(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  button->isEnabled())
            << qPrintable(name);
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << qPrintable(name);
    }
    // Every button of the frame carries a name, the status bar's included.
    for (auto *button : w.frame()->findChildren<QAbstractButton *>()) {
        // Hidden buttons are skipped because they are not offered to the user in this state of the
        // page.
        if (!button->isVisibleTo(&w.window))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << button->metaObject()->className();
    }
    // Tab walks the title bar from the sidebar toggle onwards.
    w.window.activateWindow();
    // Qt reports a focus widget only for an active window. Without this wait focusWidget() could
    // be null and the key clicks below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 5000));
    bar->sidebarButton()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Forty presses are a generous bound, not a count of the stops. Focus wraps round at the end,
    // so names may repeat, and only their presence is checked.
    for (int i = 0; i < 40; ++i) {
        if (auto *f = QApplication::focusWidget())
            reached << QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const QString &name :
         {NoteDetailPage::kCollapseTip, QStringLiteral("笔记"), UserAvatarButton::kTip, DeskAppbar::kCloseText})
        EXPECT_TRUE(reached.contains(name)) << qPrintable(name) << " not in " << qPrintable(reached.join(u','));
    // Enter presses the focused chrome button.
    bar->strip()->maximiseButton()->setFocus(Qt::TabFocusReason);
    // The spy is attached just before the key press, so the single click it counts comes from
    // Enter.
    QSignalSpy pressed(bar->strip()->maximiseButton(), &QAbstractButton::clicked);
    QTest::keyClick(bar->strip()->maximiseButton(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
}

// The parameter is true for the dark theme and false for the light one.
class AppMenu : public ::testing::TestWithParam<bool>
{
};

TEST_P(AppMenu, FollowsTheThemeAndNamesItsEntries)
{
    const bool dark = GetParam();
    base::test::TempHome home;
    test::useTheme(dark);
    {
        QWidget window;
        window.resize(600, 480);
        auto *bar = new DesktopMenuBar(&window);
        // The button ends 10 pixels above the bottom edge, 440 plus 30 in a height of 480, so
        // there is no room for the menu below it.
        bar->setGeometry(8, 440, 40, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        bar->openMenu();
        settle();
        auto *panel = window.findChild<ui_kit::DropMenuPanel *>();
        ASSERT_TRUE(panel);
        QStringList names;
        for (auto *entry : panel->entries()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(entry);
            names << iface->text(QAccessible::Name);
            EXPECT_EQ(iface->role(), QAccessible::MenuItem);
            EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        // Order counts as well as wording, since the two lists are compared as a whole.
        EXPECT_EQ(names, (QStringList{QStringLiteral("文件"), QStringLiteral("账户"), QStringLiteral("设置")}));
        // The card takes the theme's raised surface: dark in the dark theme.
        const QImage shot = window.grab().toImage();
        // Twelve pixels in from the right edge at half height the card's own surface should show,
        // clear of the entries' text.
        const QPoint inside = panel->mapTo(&window, QPoint(panel->width() - 12, panel->height() / 2));
        const QColor card = shot.pixelColor(inside);
        // The lightness test stands beside the exact token comparison because it would also catch
        // a token that kept its light value in the dark theme.
        EXPECT_EQ(card.lightness() < 128, dark) << qPrintable(card.name());
        EXPECT_EQ(card.rgb(), DesktopLayoutTokens::current().neutralSurfaceRaisedColor().rgb());
        ui_kit::test::saveGallery(&window, dark ? QStringLiteral("app_menu_dark") : QStringLiteral("app_menu_light"));
    }
    test::useTheme(false);
}

TEST_P(AppMenu, FileAndImportSubmenusHaveThinDividersAndTheirOwnWidth)
{
    const bool dark = GetParam();
    base::test::TempHome home;
    test::useTheme(dark);
    {
        QWidget window;
        window.resize(900, 600);
        auto *bar = new DesktopMenuBar(&window);
        bar->setGeometry(8, 560, 40, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        bar->openMenu();
        settle();
        // The panel that lists the entry of that name, once it is open.
        auto panelWith = [&](const QString &name) -> ui_kit::DropMenuPanel * {
            // Each submenu is a panel of its own below the window, so all panels are searched; the
            // visibility check passes over those that are closed.
            for (auto *panel : window.findChildren<ui_kit::DropMenuPanel *>())
                for (auto *entry : panel->entries())
                    if (entry->entry()->text == name && panel->isVisible())
                        return panel;
            return nullptr;
        };
        // Gives the widget to click, or null when the panel has no such entry. The callers pass a
        // panel that panelWith() found by the same name, so there is a match.
        auto entryNamed = [](ui_kit::DropMenuPanel *panel, const QString &name) -> QWidget * {
            for (auto *entry : panel->entries())
                if (entry->entry()->text == name)
                    return entry;
            return nullptr;
        };
        ui_kit::DropMenuPanel *main = panelWith(QStringLiteral("文件"));
        ASSERT_TRUE(main);
        QTest::mouseClick(entryNamed(main, QStringLiteral("文件")), Qt::LeftButton);
        // A submenu need not be there as soon as the click returns, so the test polls for a panel
        // that lists a known entry of it.
        ASSERT_TRUE(test::waitUntil([&] { return panelWith(QStringLiteral("导入")) != nullptr; }, 3000));
        ui_kit::DropMenuPanel *file = panelWith(QStringLiteral("导入"));
        QTest::mouseClick(entryNamed(file, QStringLiteral("导入")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return panelWith(QStringLiteral("导入ZIP...")) != nullptr; }, 3000));
        ui_kit::DropMenuPanel *import = panelWith(QStringLiteral("导入ZIP..."));
        // Heights and widths are measured next, so pending layout work has to be finished first.
        settle();

        for (auto *panel : {file, import}) {
            int dividers = 0;
            int entriesHeight = 0;
            for (auto *entry : panel->entries()) {
                entriesHeight += entry->height();
                // A divider is an entry without text. It must be 9 pixels high where a normal
                // entry takes 36, so a divider drawn as a full row fails here.
                if (entry->entry()->text.isEmpty()) {
                    ++dividers;
                    EXPECT_EQ(entry->height(), 9);
                } else {
                    EXPECT_EQ(entry->height(), 36) << entry->entry()->text.toStdString();
                }
            }
            // Without at least one divider the height check above would prove nothing. The panel
            // may exceed its entries by 40 pixels at most: five entries and one divider add up to
            // 189, so that panel may be up to 229 high.
            EXPECT_GE(dividers, 1);
            // No blank room below the last entry either.
            EXPECT_LE(panel->height() - entriesHeight, 40) << panel->height() << " for " << entriesHeight;
        }
        // The import entries have longer texts than the top menu, so a submenu that merely took
        // over the first panel's width would fail.
        EXPECT_GT(import->width(), main->width());
        ui_kit::test::saveGallery(&window, dark ? QStringLiteral("app_menu_import_dark")
                                                : QStringLiteral("app_menu_import_light"));
    }
    test::useTheme(false);
}

INSTANTIATE_TEST_SUITE_P(Shell, AppMenu, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

class Tooltips : public ::testing::TestWithParam<bool>
{
};

TEST_P(Tooltips, TakeTheTokensColoursAndFrame)
{
    const bool dark = GetParam();
    test::useTheme(dark);
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), QStringLiteral("折叠侧栏"), &window);
    settle();
    // Qt's tooltip widget is a private class that cannot be named in a cast, so it is recognised
    // by its class name among the visible top-level widgets.
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    ASSERT_TRUE(tip);
    const auto &tokens = DesktopLayoutTokens::current();
    const QImage shot = tip->grab().toImage();
    // Three pixels below the top edge lies inside the frame line but above the text, so the sample
    // is pure background.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), tokens.neutralSurfaceRaisedColor().rgb());
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), tokens.neutralTextColor());
    EXPECT_EQ(tip->font().pixelSize(), 12);
    shot.save(ui_kit::test::galleryPath(dark ? QStringLiteral("tooltip_dark") : QStringLiteral("tooltip_light")));
    // The tip is hidden and the event loop run before the theme changes, so no visible tooltip is
    // carried into the next test.
    QToolTip::hideText();
    settle();
    test::useTheme(false);
}

INSTANTIATE_TEST_SUITE_P(Shell, Tooltips, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

TEST(McpStatusInTheFrame, AFailedStartIsToldOverThePage)
{
    base::test::TempHome home;
    test::useTheme(false);
    QWidget window;
    auto *page = new QWidget;
    // The frame is a child of the window but lives on the stack. Declared after the window it is
    // destroyed first and leaves the window's child list; in the other order the window would try
    // to delete it.
    WindowFrame frame(page, false, &window);
    window.resize(900, 600);
    frame.resize(900, 600);
    window.show();
    // Clears the last message, so a toast of an earlier test cannot satisfy the check below.
    Toast::show(nullptr, QString());
    MCPConfig invalid;
    // Port 0 makes the configuration invalid, so the restart fails the same way on every machine,
    // without relying on a port that happens to be taken.
    invalid.port = 0;
    // The wait runs the restart to its end and passes its exception on. The frame learns of the
    // failure separately, which is why the toast is checked after settle().
    EXPECT_THROW(base::test::wait(MCPManager::instance().restart(invalid)), std::runtime_error);
    settle();
    EXPECT_EQ(Toast::lastMessage(), WindowFrame::kMcpFailed + QStringLiteral("MCP配置无效: HTTP: localhost:0"));
    // A frame made after the failure tells it too.
    Toast::show(nullptr, QString());
    // Nothing fails a second time here, so a frame that only listened for new failures would stay
    // silent; it has to pick up the state that already stands.
    WindowFrame later(new QWidget, false, &window);
    settle();
    EXPECT_TRUE(Toast::lastMessage().startsWith(WindowFrame::kMcpFailed));
    // The manager is shared by the process, so it is stopped here instead of being left as the
    // failed restart put it.
    base::test::wait(MCPManager::instance().stopServer());
}

} // namespace
