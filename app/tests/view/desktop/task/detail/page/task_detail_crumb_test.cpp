#include "app/tests/view/desktop/task/detail/page/task_detail_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "base/clock.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QAccessible>
#include <QLabel>

namespace tavrio::test {
namespace {

using TaskDetailCrumbTest = TaskDetailTest;

// The status bar's trail once the task's name is in it.
BreadcrumbTrailView *loadedTrail(TaskDetailPage *detail)
{
    BreadcrumbTrailView *trail = nullptr;
    waitUntil(
        [&] {
        auto *frame = detail->frame();
        trail = frame && frame->statusBar() ? frame->statusBar()->breadcrumbs() : nullptr;
        return trail && trail->trail() == detail->breadcrumbTrail() && trail->trail().size() == 2
               && trail->leadingCrumb() && trail->leadingCrumb()->isVisible();
        },
        5000);
    return trail;
}

// Whether assistive tools walking down from `root` come to `target`.
bool reachable(QAccessibleInterface *root, QObject *target, int depth = 0)
{
    if (!root || depth > 40)
        return false;
    if (root->object() == target)
        return true;
    for (int i = 0; i < root->childCount(); ++i)
        if (reachable(root->child(i), target, depth + 1))
            return true;
    return false;
}

QString currentKey()
{
    const auto current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

TEST_P(TaskDetailCrumbTest, TabReachesTheTaskCrumbAndEnterOrSpaceOpenTheTaskList)
{
    openPage(std::nullopt, false);
    BreadcrumbTrailView *trail = loadedTrail(detail);
    ASSERT_TRUE(trail);
    BreadcrumbNavigationButton *crumb = trail->leadingCrumb();
    EXPECT_EQ(crumb->text(), TaskDetailPage::kTaskCrumb);

    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(crumb);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->role(), QAccessible::Button);
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("任务"));
    EXPECT_TRUE(reachable(QAccessible::queryAccessibleInterface(window.get()), crumb));

    // Tab goes from the menu button, just before the trail, to the crumb.
    ChromeIconButton *menu = detail->frame()->statusBar()->menuBar()->button();
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(menu->hasFocus());
    QTest::keyClick(menu, Qt::Key_Tab);
    ASSERT_TRUE(crumb->hasFocus());
    pump(30);
    snap(detail->frame()->statusBar(), QStringLiteral("task_detail_crumb_focused"));
    snap(window.get(), QStringLiteral("task_detail_page_crumb"));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        GlobalRouteHistoryService::resetForTesting();
        QTest::keyClick(crumb, key);
        EXPECT_EQ(currentKey(), QStringLiteral("/task")) << key;
    }
    // A click does the same.
    GlobalRouteHistoryService::resetForTesting();
    QTest::mouseClick(crumb, Qt::LeftButton);
    EXPECT_EQ(currentKey(), QStringLiteral("/task"));
}

TEST_P(TaskDetailCrumbTest, TheCrumbAtTheWindowsFootOpensItsMenuAboveIt)
{
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
    openPage(std::nullopt, false);
    BreadcrumbTrailView *trail = loadedTrail(detail);
    ASSERT_TRUE(trail);
    BreadcrumbNavigationButton *crumb = trail->leadingCrumb();
    // The space's own services answer: the open task "t", no notes, no repositories.
    ASSERT_TRUE(waitUntil([&] { return crumb->lists().tasks.size() == 1; }, 5000));
    crumb->pointerEnteredCrumb();
    delays.advanceMs(BreadcrumbNavigationButton::kShowDelayMs);
    ASSERT_TRUE(crumb->isMenuOpen());
    QWidget *panel = crumb->primaryPanel();
    const int panelBottom = panel->mapToGlobal(QPoint(0, panel->height())).y();
    EXPECT_EQ(panelBottom + 4, crumb->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(panel->mapToGlobal(QPoint(0, 0)).x(), crumb->mapToGlobal(QPoint(0, 0)).x());

    QWidget *taskItem = panel->findChild<QWidget *>(QStringLiteral("menu_task"));
    ASSERT_TRUE(taskItem);
    EXPECT_EQ(taskItem->findChild<QLabel *>(QStringLiteral("badge"))->text(), QStringLiteral("1"));
    crumb->hoverArea(QStringLiteral("task"), taskItem);
    delays.advanceMs(BreadcrumbNavigationButton::kSideDelayMs);
    ASSERT_TRUE(crumb->sidePanel());
    // Lifted so that 400 pixels fit above the window's foot.
    EXPECT_LE(crumb->sidePanel()->mapTo(window.get(), QPoint(0, 0)).y(), window->height() - 400);
    bool listed = false;
    for (auto *l : crumb->sidePanel()->findChildren<QLabel *>())
        listed = listed || l->text() == QStringLiteral("发布 2.0 版本");
    EXPECT_TRUE(listed);
    pump(30);
    snap(window.get(), QStringLiteral("task_detail_crumb_menu"));

    // Choosing the task's entry closes the menu and opens its detail page.
    GlobalRouteHistoryService::resetForTesting();
    QWidget *entry = crumb->sidePanel()->findChild<QWidget *>(QStringLiteral("breadcrumbEntry"));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_FALSE(crumb->isMenuOpen());
    EXPECT_EQ(currentKey(), QStringLiteral("/task/detail/") + kTask);
    BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Themes, TaskDetailCrumbTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
