#include "app/tests/view/desktop/task/detail/page/task_detail_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "base/clock.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QAccessible>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QUuid>

#include <functional>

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
    // Lifted only as far as its own height needs: it spans the task item's
    // row and ends inside the window.
    const QRect side(crumb->sidePanel()->mapTo(window.get(), QPoint(0, 0)), crumb->sidePanel()->size());
    const QRect row(taskItem->mapTo(window.get(), QPoint(0, 0)), taskItem->size());
    EXPECT_LE(side.top(), row.top());
    EXPECT_GE(side.bottom(), row.bottom());
    EXPECT_LE(side.bottom(), window->height() - 1);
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

// A person's pointer: one sample per frame (16 ms), the menu's delays on the
// same clock, so a slow machine neither hurries nor drags the hand.
struct Hand
{
    QWidget *window;
    ui_kit::ManualDelayScheduler &delays;
    QPoint at;
    static constexpr int kFrameMs = 16;

    // Straight to `to` over `ms`; `each` is asked after every sample.
    void move(QPoint to, int ms, const std::function<void()> &each = {})
    {
        const QPoint from = at;
        const int frames = std::max(1, ms / kFrameMs);
        for (int i = 1; i <= frames; ++i) {
            at = from + (to - from) * (double(i) / frames);
            QTest::mouseMove(window, at);
            delays.advanceMs(kFrameMs);
            if (each)
                each();
        }
    }
    void rest(int ms)
    {
        for (int t = 0; t < ms; t += kFrameMs)
            delays.advanceMs(kFrameMs);
    }
};

// From the crumb at the window's foot up to an area, then across to its
// first entry at a person's pace, and a click on it: the menu stays open
// the whole way and the entry opens its page.
TEST_P(TaskDetailCrumbTest, ThePointerReachesASideEntryAtTheWindowsFootAtAPersonsPace)
{
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
    // Each entry's page, by the entry's name.
    QHash<QString, QString> pages{{QStringLiteral("发布 2.0 版本"), QStringLiteral("/task/detail/") + kTask}};
    for (const QString &title : {QStringLiteral("周会纪要"), QStringLiteral("上线检查单")}) {
        cloud_client::ZoltNote note;
        note.uuid = cloud_client::UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        note.title = title;
        note.noteContent = QStringLiteral("[]");
        ASSERT_TRUE(base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note)));
        pages.insert(title, QStringLiteral("/note/detail/") + note.uuid.toString());
    }
    openPage(std::nullopt, false);
    BreadcrumbTrailView *trail = loadedTrail(detail);
    ASSERT_TRUE(trail);
    BreadcrumbNavigationButton *crumb = trail->leadingCrumb();
    ASSERT_TRUE(waitUntil([&] { return crumb->lists().tasks.size() == 1 && crumb->lists().notes.size() == 2; }, 5000));

    const struct
    {
        const char *area;
        int acrossMs;
    } cases[] = {{"task", 600}, {"task", 1000}, {"note", 800}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.area) + " over " + std::to_string(c.acrossMs) + " ms");
        GlobalRouteHistoryService::resetForTesting();
        Hand hand{window.get(), delays, window->rect().center()};
        QTest::mouseMove(window.get(), hand.at);
        hand.move(crumb->mapTo(window.get(), crumb->rect().center()), 200);
        hand.rest(BreadcrumbNavigationButton::kShowDelayMs + Hand::kFrameMs);
        ASSERT_TRUE(crumb->isMenuOpen());
        QWidget *item = crumb->primaryPanel()->findChild<QWidget *>(QStringLiteral("menu_") + QLatin1String(c.area));
        ASSERT_TRUE(item);
        bool stayed = true;
        const auto watch = [&] { stayed = stayed && crumb->isMenuOpen(); };
        hand.move(item->mapTo(window.get(), item->rect().center()), 160, watch);
        hand.rest(BreadcrumbNavigationButton::kSideDelayMs + Hand::kFrameMs);
        ASSERT_TRUE(crumb->sidePanel());
        QPointer<QWidget> entry = crumb->sidePanel()->findChild<QWidget *>(QStringLiteral("breadcrumbEntry"));
        ASSERT_TRUE(entry);
        const QString page = pages.value(entry->accessibleName());
        ASSERT_FALSE(page.isEmpty()) << entry->accessibleName().toStdString();
        const QPoint target = entry->mapTo(window.get(), entry->rect().center());
        hand.move(target, c.acrossMs, watch);
        // And a moment's aim before the press.
        hand.move(target, 100, watch);
        EXPECT_TRUE(stayed);
        ASSERT_TRUE(entry);
        // The entry is what lies under the pointer, and it shows so.
        QWidget *under = window->childAt(target);
        EXPECT_TRUE(under == entry || entry->isAncestorOf(under));
        auto *title = entry->findChild<QLabel *>(QStringLiteral("title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), DesktopLayoutTokens::current().primaryColor());
        if (QLatin1String(c.area) == QLatin1String("note")) {
            pump(30);
            // The entries lie on the panel's own surface: the plain ground of
            // an entry the pointer is not on matches the header's.
            QWidget *side = crumb->sidePanel();
            const QImage look = side->grab().toImage();
            QWidget *last = side->findChildren<QWidget *>(QStringLiteral("breadcrumbEntry")).last();
            ASSERT_NE(last, entry.data());
            const QLabel *count = side->findChild<QLabel *>(QStringLiteral("count"));
            const int x = side->width() * 3 / 5;
            EXPECT_EQ(look.pixel(x, last->mapTo(side, QPoint(0, last->height() / 2)).y()),
                      look.pixel(x, count->mapTo(side, QPoint(0, count->height() / 2)).y()));
            snap(window.get(), QStringLiteral("task_detail_crumb_notes"));
        }
        // Through the window, so the press lands on whatever is under the pointer.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target);
        EXPECT_FALSE(crumb->isMenuOpen());
        EXPECT_EQ(currentKey(), page);
        // Away, so the next round starts from a closed crumb.
        hand.move(window->rect().center(), 100);
        hand.rest(BreadcrumbNavigationButton::kHideDelayMs);
    }
    BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Themes, TaskDetailCrumbTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
