/*
 * Drives the phone's main screen from route to drawer: redirects, the four bottom tabs, the import
 * page, the update badge and the side drawer that follows the shown tab. Most tests replace the
 * tab contents with fake filters from FakeTabs, set their state, tap the real navigation and
 * drawer widgets, and check the result on both sides. Routes, configuration, version checks and
 * change notices go through process-wide services, so the fixture is built before a test touches
 * them. Tabs are addressed by index: 0 notes, 1 documents, 2 messages, 3 me.
 */
#include "app/route/app_router.h"
#include "app/route/route_table.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/version/app_version_service.h"
#include "app/startup/window_options.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/accessibility_walk.h"
#include "app/tests/view/mobile/fake_tab_filters.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/import/source/import_source_page.h"
#include "app/view/mobile/main/mobile_ai_team_page.h"
#include "app/view/mobile/main/mobile_bottom_nav.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_nav_item_button.h"
#include "app/view/mobile/main/mobile_tab_placeholder.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_action_tile.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_menu_item.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_tag_chip.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/placeholder_page.h"
#include "base/testing/wait.h"
#include "ui_kit/heatmap/heat_map.h"
#include "ui_kit/heatmap/heat_map_page.h"
#include "ui_kit/utils/accessible_item.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <QAccessible>

#include <QLabel>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Takes the tab's index, in the order notes, documents, messages, me.
MobileNavItemButton *navButton(MobileMainPage *page, int index)
{
    return page->bottomNav()->button(index);
}

// Lists the tag chips as text, with a star after a selected one, so that order and selection are
// checked in one comparison, as in "读书*", "工作", "生活". The order is that of the drawer's object
// tree, not of positions on screen.
QStringList chipOrder(MobileDrawer *drawer)
{
    QStringList order;
    for (auto *chip : drawer->content()->findChildren<MobileTagChip *>())
        order << chip->text() + (chip->isSelected() ? QStringLiteral("*") : QString());
    return order;
}

// Finds the figures by object name, so labels and headings made of the same text class are left
// out. They come as shown text, "1h20m" included.
QStringList statValues(MobileDrawer *drawer)
{
    QStringList values;
    for (auto *text : drawer->content()->findChildren<MobileText *>(QStringLiteral("statValue")))
        values << text->text();
    return values;
}

// Needs the whole text to match, and does not ask whether the text is visible or scrolled into
// view.
bool drawerShows(MobileDrawer *drawer, const QString &text)
{
    for (auto *t : drawer->content()->findChildren<MobileText *>())
        if (t->text() == text)
            return true;
    return false;
}

// Matches the exact label and returns null when the current tab's drawer has no such entry.
MobileDrawerMenuItem *menuItem(MobileDrawer *drawer, const QString &label)
{
    for (auto *item : drawer->content()->findChildren<MobileDrawerMenuItem *>())
        if (item->text() == label)
            return item;
    return nullptr;
}

// Taps the drawer's heat-map cell of `day`.
bool tapDay(MobileDrawer *drawer, const QDate &day)
{
    // The heat map is found by object name; without one the helper returns false, and the caller's
    // ASSERT stops the test.
    auto *heat = drawer->content()->findChild<ui_kit::HeatMap *>(QStringLiteral("mobileDrawerHeatMap"));
    if (!heat)
        return false;
    ui_kit::HeatMapPage *page = heat->page();
    // Goes through the cells of seven rows per column and asks the page which date lies at each
    // centre, so the helper needs no knowledge of how dates are laid out. Cells without a date are
    // skipped, and a day outside the shown range ends in false.
    for (int c = 0; c < int(page->columns().size()); ++c) {
        for (int r = 0; r < 7; ++r) {
            const QPoint at = page->cellRect(c, r).center();
            if (const auto d = page->dateAt(at); d && d->date() == day) {
                QTest::mouseClick(page, Qt::LeftButton, {}, at);
                MobileShellFixture::settle();
                return true;
            }
        }
    }
    return false;
}

// The drawer fully slid in, for its picture.
void waitOpen(MobileMainPage *main)
{
    // A failed wait is recorded but does not stop the caller. Contents can be checked while the
    // panel still slides; pictures need it at full progress.
    EXPECT_TRUE(MobileShellFixture::waitFor([&] { return main->edgeDrawer()->progress() >= 1.0; }));
}

// A swipe from the left edge of the page, as a finger would.
void swipeFromEdge(QWidget *page)
{
    // The press at x 4 is what makes this an edge swipe. Moves follow at 20, 50, 80, 110 and 140,
    // with 4 px of vertical drift so that the gesture is clearly sideways without being perfectly
    // straight.
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(4, 400));
    for (int x = 20; x <= 140; x += 30)
        QTest::mouseMove(page, QPoint(x, 404));
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(140, 404));
    MobileShellFixture::settle();
}

TEST(MobileRun, StartsInThePhoneFrameAndRedirectsToMobilePages)
{
    const WindowOptions phone = WindowOptions::forPlatform(true);
    EXPECT_EQ(phone.size, QSize(390, 844));
    EXPECT_TRUE(phone.framed);
    EXPECT_FALSE(WindowOptions::forPlatform(false).framed);
    EXPECT_EQ(WindowOptions::forPlatform(false).size, QSize(1200, 800));

    // `space` tells no value from an empty string, and both occur in the table. A `target` without
    // a value means that the path is left as it is.
    struct Case
    {
        const char *path;
        std::optional<QString> space;
        bool mobile;
        std::optional<QString> target;
    };
    const QString welcome = QStringLiteral("/mobile/user/welcome");
    // With a space, "/" goes to the platform's home and other paths pass. Without one, whether
    // missing or empty, the user is sent to a welcome page chosen by the `mobile` flag and not by
    // the path: "/mobile/settings" with the flag off leads to the desktop welcome page.
    const Case cases[] = {
        {"/", QStringLiteral("s"), true, QStringLiteral("/mobile")},
        {"/", QStringLiteral("s"), false, QStringLiteral("/note")},
        {"/mobile/settings", std::nullopt, true, welcome},
        {"/mobile/settings", QString(), false, QStringLiteral("/desktop/user/welcome")},
        {"/mobile/settings", QStringLiteral("s"), true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteTable::globalRedirect(QString::fromUtf8(c.path), c.space, c.mobile), c.target) << c.path;
    // The account pages and legal texts stay reachable during the first run.
    for (const char *path : {"/mobile/sign", "/mobile/verify", "/mobile/forgotPassword", "/mobile/resetPassword",
                             "/mobile/privacy", "/mobile/terms", "/mobile/login", "/mobile/user/welcome"}) {
        // There is no space here, which would otherwise cause a redirect. The welcome page has to
        // be exempt as well, or it would redirect to itself.
        EXPECT_EQ(RouteTable::globalRedirect(QString::fromUtf8(path), std::nullopt, true), std::nullopt) << path;
        EXPECT_EQ(RouteTable::globalRedirect(QString::fromUtf8(path), std::nullopt, false), std::nullopt) << path;
    }
    // "/mobile/task" is the main screen.
    Routes::resetForTesting();
    // The provider supplies a space, so the first-run redirect stays out of the way. The router is
    // shared by the whole process, hence the reset on both sides: this provider must not reach
    // other tests.
    Routes::webRouter().setSpaceProvider([] { return QStringLiteral("s"); });
    EXPECT_EQ(Routes::webRouter().resolve(QStringLiteral("/mobile/task")), QStringLiteral("/mobile"));
    Routes::resetForTesting();
}

class MobileMainScreen : public ::testing::TestWithParam<bool>
{
};

TEST_P(MobileMainScreen, TabsKeepTheirPlaceAndReTapsScrollToTheTop)
{
    MobileShellFixture f(GetParam());
    MobileMainPage *main = f.mainPage();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->controller()->currentIndex(), 0);
    EXPECT_TRUE(navButton(main, 0)->isSelected());
    f.savePng(&f.window, QStringLiteral("mobile_main_screen"));

    FakeTabFilters *notes = FakeTabs::notes();
    FakeTabFilters *docs = FakeTabs::docs();
    // Gives the notes tab a scroll position and a selected tag, two pieces of state that have to
    // survive a visit to another tab.
    notes->list->verticalScrollBar()->setValue(400);
    notes->toggleTag(QStringLiteral("读书"));

    f.tap(navButton(main, 1));
    EXPECT_EQ(main->tabs()->currentIndex(), 1);
    EXPECT_TRUE(navButton(main, 1)->isSelected());
    EXPECT_FALSE(notes->list->isVisible());
    docs->list->verticalScrollBar()->setValue(300);

    f.tap(navButton(main, 0));
    // Coming back is not a second tap on the shown tab: the list is still at 400, the tag is still
    // selected and no jump was counted.
    EXPECT_EQ(notes->list->verticalScrollBar()->value(), 400);
    EXPECT_EQ(notes->selected, QStringList{QStringLiteral("读书")});
    EXPECT_EQ(notes->jumps, 0);

    // The shown tab tapped again goes to the top of its list.
    f.tap(navButton(main, 0));
    EXPECT_EQ(notes->jumps, 1);
    EXPECT_EQ(notes->list->verticalScrollBar()->value(), 0);
    f.tap(navButton(main, 1));
    // The documents tab kept its own position of 300 while notes was shown; the next tap, on the
    // tab now in front, is the one that scrolls it up.
    EXPECT_EQ(docs->list->verticalScrollBar()->value(), 300);
    f.tap(navButton(main, 1));
    EXPECT_EQ(docs->jumps, 1);
    EXPECT_EQ(docs->list->verticalScrollBar()->value(), 0);

    // Messages and me tapped again change nothing.
    f.tap(navButton(main, 2));
    // Counted once messages is shown. The second tap on messages adds nothing, the switch to me
    // adds one and the second tap on me adds nothing, which makes the expected plus one.
    const int rebuilds = main->rebuildCount();
    f.tap(navButton(main, 2));
    f.tap(navButton(main, 3));
    f.tap(navButton(main, 3));
    EXPECT_EQ(main->rebuildCount(), rebuilds + 1);
    // One jump each from the earlier taps on notes and documents; the taps on messages and me
    // added none.
    EXPECT_EQ(notes->jumps + docs->jumps, 2);
}

TEST_P(MobileMainScreen, ImportFlagPushesTheImportPageAndBackKeepsTheScreen)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    // Goes through the route history with the flag in the page item's extra, starting from another
    // page, so the main screen and then the import page open as they would in the app.
    GlobalRouteHistoryService::instance().push(
        nullptr,
        NavigationHelper::createPageItem(QStringLiteral("/mobile"), QVariantMap{{QStringLiteral("import"), true}}));
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return f.currentKey() == QStringLiteral("/mobile/import/source"); }));
    ASSERT_TRUE(qobject_cast<ImportSourcePage *>(f.page()));

    // Back: the same screen, and no second import page.
    f.back();
    MobileMainPage *main = f.mainPage();
    ASSERT_TRUE(main);
    // The kept page and the page on screen must be one object; a rebuilt main screen would have
    // lost its tabs' state.
    EXPECT_EQ(main, keptMobileMainPage());
    // Gives a repeated import push the chance to happen before the route is checked, so a flag
    // that was acted on twice would show up.
    f.settle();
    EXPECT_EQ(f.currentKey(), QStringLiteral("/mobile"));

    // Any other extra opens only the main screen.
    for (const QVariant &extra :
         {QVariant(QVariantMap{{QStringLiteral("import"), false}}),
          QVariant(QVariantMap{{QStringLiteral("import"), QStringLiteral("true")}}), QVariant()}) {
        // Leaving for another page first makes each round a new visit. The flag must be a real
        // boolean true: the string "true" does not count, although QVariant would convert it to
        // true if asked for a bool.
        f.go(QStringLiteral("/mobile/about"));
        f.go(QStringLiteral("/mobile"), extra);
        f.settle();
        ASSERT_TRUE(f.mainPage());
        EXPECT_EQ(f.mainPage()->controller()->currentIndex(), 0) << "a new visit starts on the notes tab";
        EXPECT_TRUE(qobject_cast<PlaceholderPage *>(f.page()) == nullptr);
    }
}

TEST_P(MobileMainScreen, MeCarriesTheUpdateBadge)
{
    MobileShellFixture f(GetParam());
    FakeVersionService versions;
    // Points the version service at the fake server. It has to be written before the check below,
    // which would otherwise ask a different address.
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions.apiBase());
    MobileMainPage *main = f.mainPage();
    EXPECT_FALSE(navButton(main, 3)->hasBadge());
    // Code 0 marks a good answer, and version 2.0 is newer than the running app, so the badge
    // appears.
    versions.latest = {{"code", 0}, {"data", {{"version_code", "2.0"}}}};
    finishWithin(AppVersionService::instance().forceCheckUpdate());
    f.settle();
    EXPECT_TRUE(navButton(main, 3)->hasBadge());
    // The badge belongs to the me tab alone; the three tabs before it stay plain.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(navButton(main, i)->hasBadge());
    f.savePng(main->bottomNav(), QStringLiteral("mobile_bottom_nav_badge"));
    // An answer that is not newer has to take the badge away again, so the badge follows the
    // latest check and does not stick once shown.
    versions.latest = {{"code", 0}, {"data", {{"version_code", "1.0.10.beta"}}}};
    finishWithin(AppVersionService::instance().forceCheckUpdate());
    f.settle();
    EXPECT_FALSE(navButton(main, 3)->hasBadge());
}

TEST_P(MobileMainScreen, DrawerFollowsEachTab)
{
    MobileShellFixture f(GetParam());
    MobileMainPage *main = f.mainPage();
    // One drawer serves all tabs, so this pointer stays good for the whole test while the drawer's
    // content changes with the shown tab.
    MobileDrawer *drawer = main->drawer();
    FakeTabFilters *notes = FakeTabs::notes();

    // Notes: opened by a swipe from the left edge.
    swipeFromEdge(main);
    ASSERT_TRUE(main->edgeDrawer()->isOpen());
    EXPECT_EQ(drawer->headerTitle(), QStringLiteral("笔记"));
    // Total first, then the tab's other two figures. They are already there while the panel is
    // still sliding in.
    EXPECT_EQ(statValues(drawer), (QStringList{"12", "3", "3"}));
    EXPECT_TRUE(drawerShows(drawer, QStringLiteral("总笔记")));
    EXPECT_EQ(chipOrder(drawer), (QStringList{"工作", "生活", "读书"}));
    waitOpen(main);
    f.savePng(&f.window, QStringLiteral("mobile_drawer_notes"));

    // Selecting the last tag puts it first; deselecting returns it to its place.
    auto chip = [&](const QString &name) {
        // Searches again on each call, because a selection reorders the chips and a pointer kept
        // from before a tap may no longer be the right one.
        for (auto *c : drawer->content()->findChildren<MobileTagChip *>())
            if (c->text() == name)
                return c;
        // The cast gives both return statements the same type; a bare nullptr would not let the
        // lambda's return type be deduced.
        return static_cast<MobileTagChip *>(nullptr);
    };
    f.tap(chip(QStringLiteral("读书")));
    EXPECT_EQ(notes->selected, QStringList{QStringLiteral("读书")});
    EXPECT_EQ(chipOrder(drawer), (QStringList{"读书*", "工作", "生活"}));
    // The newest selection goes in front of the earlier ones, so "生活" comes before "读书".
    f.tap(chip(QStringLiteral("生活")));
    EXPECT_EQ(chipOrder(drawer), (QStringList{"生活*", "读书*", "工作"}));
    // The chip drops behind the selected one and takes its old place among the rest: "工作", then
    // "读书", as in the unselected list.
    f.tap(chip(QStringLiteral("读书")));
    EXPECT_EQ(chipOrder(drawer), (QStringList{"生活*", "工作", "读书"}));
    f.savePng(drawer, QStringLiteral("mobile_drawer_notes_selected"));

    // A day selects the filter; the same day again clears it; another moves it.
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(tapDay(drawer, today));
    EXPECT_EQ(notes->day, today);
    ASSERT_TRUE(tapDay(drawer, today));
    EXPECT_EQ(notes->day, std::nullopt);
    ASSERT_TRUE(tapDay(drawer, today));
    // Tapped while today is still selected: the filter moves straight to yesterday without being
    // cleared first.
    ASSERT_TRUE(tapDay(drawer, today.addDays(-1)));
    EXPECT_EQ(notes->day, today.addDays(-1));

    // A tap outside the panel closes it, and so does Escape.
    QTest::mouseClick(main->edgeDrawer(), Qt::LeftButton, {}, QPoint(370, 400));
    // The click at x 370 was close to the right edge of the 390 px wide phone, beside the panel
    // that slides in from the left.
    EXPECT_FALSE(main->edgeDrawer()->isOpen());
    // Opened from code this time, since Escape needs an open drawer to close.
    main->controller()->openDrawer();
    QTest::keyClick(main->edgeDrawer(), Qt::Key_Escape);
    EXPECT_FALSE(main->edgeDrawer()->isOpen());

    // The task sub-tab: its header, counts and tags.
    notes->showTasks = true;
    // The field above is assigned directly, so the view is told to update before the drawer opens
    // and reads its title, figures and tags.
    notes->updateView();
    main->controller()->openDrawer();
    f.settle();
    EXPECT_EQ(drawer->headerTitle(), QStringLiteral("任务"));
    EXPECT_EQ(statValues(drawer), (QStringList{"7", "2", "1h20m"}));
    EXPECT_TRUE(drawerShows(drawer, QStringLiteral("时长")));
    EXPECT_EQ(chipOrder(drawer), QStringList{"紧急"});
    waitOpen(main);
    f.savePng(&f.window, QStringLiteral("mobile_drawer_tasks"));
    f.tap(chip(QStringLiteral("紧急")));
    // Tasks keep a selection of their own. The notes selection still holds the one tag left from
    // before, "生活", so the tap did not reach the wrong filter.
    EXPECT_EQ(notes->taskTab->selected, QStringList{"紧急"});
    EXPECT_TRUE(notes->selected.size() == 1);
    main->edgeDrawer()->close();
    notes->showTasks = false;

    // Documents without tags or counts.
    f.tap(navButton(main, 1));
    swipeFromEdge(main);
    ASSERT_TRUE(main->edgeDrawer()->isOpen());
    EXPECT_EQ(drawer->headerTitle(), QStringLiteral("文档"));
    // A tab without tags shows a hint in place of chips, and its missing counts are shown as
    // zeros, not left blank.
    EXPECT_TRUE(drawerShows(drawer, MobileDrawer::kNoTags));
    EXPECT_EQ(statValues(drawer), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(drawerShows(drawer, QStringLiteral("总文档")));
    waitOpen(main);
    f.savePng(&f.window, QStringLiteral("mobile_drawer_docs"));
    main->edgeDrawer()->close();

    // Messages: an entry pushes its page; back finds the messages tab again.
    f.tap(navButton(main, 2));
    main->controller()->openDrawer();
    f.settle();
    EXPECT_EQ(drawer->headerTitle(), QStringLiteral("消息"));
    waitOpen(main);
    f.savePng(&f.window, QStringLiteral("mobile_drawer_messages"));
    f.tap(menuItem(drawer, QStringLiteral("设置")));
    // The entry closes the drawer as well as pushing the page, so coming back does not reveal an
    // open panel.
    EXPECT_FALSE(main->edgeDrawer()->isOpen());
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return f.currentKey() == QStringLiteral("/mobile/settings"); }));
    f.back();
    // Back has to find the very same page object, still on the messages tab, and not a new one
    // that starts on notes.
    ASSERT_EQ(f.mainPage(), main);
    EXPECT_EQ(main->controller()->currentIndex(), 2);
    EXPECT_TRUE(navButton(main, 2)->isSelected());

    // Me: "消息" switches to the messages tab; "笔记" replaces the page.
    f.tap(navButton(main, 3));
    main->controller()->openDrawer();
    f.settle();
    EXPECT_EQ(drawer->headerTitle(), QStringLiteral("我的"));
    waitOpen(main);
    f.savePng(&f.window, QStringLiteral("mobile_drawer_me"));
    // Messages is a tab of this screen, so the entry changes the index and leaves the route at
    // "/mobile"; no page is pushed.
    f.tap(menuItem(drawer, QStringLiteral("消息")));
    EXPECT_EQ(main->controller()->currentIndex(), 2);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/mobile"));
    // The entry before moved to messages, so me has to be chosen again to get its drawer back.
    f.tap(navButton(main, 3));
    main->controller()->openDrawer();
    f.settle();
    f.tap(menuItem(drawer, QStringLiteral("笔记")));
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return Routes::currentPath() == QStringLiteral("/mobile/note"); }));
}

// A write anywhere has the tab read its counts again, and the open drawer
// shows the new figure without being closed and opened.
TEST_P(MobileMainScreen, DrawerFiguresFollowTheChangeHub)
{
    MobileShellFixture f(GetParam());
    MobileMainPage *main = f.mainPage();
    MobileDrawer *drawer = main->drawer();
    FakeTabFilters *notes = FakeTabs::notes();
    FakeTabFilters *docs = FakeTabs::docs();
    swipeFromEdge(main);
    ASSERT_TRUE(main->edgeDrawer()->isOpen());
    // Fixes the starting figure, without which the 13 at the end would prove nothing. `value(0)`
    // yields an empty string if there are no figures, where indexing would run past the end.
    ASSERT_EQ(statValues(drawer).value(0), QStringLiteral("12"));

    // `notes` and `docs` are running totals of count refreshes after the step, not the number each
    // step adds.
    struct Case
    {
        ZoltbakDataType kind;
        int notes;
        int docs;
    };
    // A note raises the notes total to 1. Document content and then a document node raise the
    // documents total to 1 and 2. A task raises neither. Since the totals build up, changing the
    // order of the rows changes the expected numbers.
    const Case cases[] = {{ZoltbakDataType::note, 1, 0},
                          {ZoltbakDataType::docNodeContent, 1, 1},
                          {ZoltbakDataType::docNode, 1, 2},
                          {ZoltbakDataType::task, 1, 2}};
    // Set before the first notice, because the notes tab reads its counts again just once in this
    // table, on the note row.
    notes->nextAll = QStringLiteral("13");
    for (const Case &c : cases) {
        // Waits for the notice to be delivered before the totals are read. The uuid is built from
        // the kind, so each row reports a different item.
        base::test::wait(DataChangeNotifier::instance().notifyUpdate(
            c.kind, {base::Json{{"uuid", "x-" + std::to_string(int(c.kind))}}}));
        f.settle();
        EXPECT_EQ(notes->countRefreshes, c.notes) << zoltbakDataTypeName(c.kind).toStdString();
        EXPECT_EQ(docs->countRefreshes, c.docs) << zoltbakDataTypeName(c.kind).toStdString();
    }
    // The drawer was opened before the writes and never reopened, so the new figure can only have
    // come from a live update.
    EXPECT_EQ(statValues(drawer).value(0), QStringLiteral("13"));
}

// Icon glyphs, as a QLabel (the desktop helpers) or a kit text, are decoration
// on both layouts; a ligature in an ordinary font is still caught.
TEST(MobileAccessibility, IconGlyphsAreDecorationAndTheWalkCatchesALigatureName)
{
    // As the app's first event-loop turn does.
    ui_kit::installAccessibleItems();
    QWidget box;
    auto *label = new QLabel(QStringLiteral("edit_note"), &box);
    // The icon font is what marks this label as decoration; the text alone looks like an ordinary
    // word.
    label->setFont(MobileKitStyle::iconFont(20));
    new MobileText(QStringLiteral("inbox"), MobileKitStyle::iconFont(20), &MobileKitStyle::primary, 1, &box);
    // The same kind of text in the default font, which a screen reader would read out as a name.
    // This is the fault that the walk has to find.
    auto *plain = new QLabel(QStringLiteral("format_list_bulleted"), &box);
    // Moved down so that it does not lie on top of the two glyphs at the origin.
    plain->move(0, 40);
    box.resize(200, 80);
    box.show();
    const QStringList faults = accessibilityFaults(&box);
    // Exactly one fault: more would mean that a glyph was taken for text, none that the walk
    // misses real faults. ASSERT, because the first entry is read next.
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("format_list_bulleted")));
    // Asks Qt for what an assistive tool would get. The interface belongs to Qt's cache and must
    // not be deleted here.
    QAccessibleInterface *glyph = QAccessible::queryAccessibleInterface(label);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->role(), QAccessible::Graphic);
    EXPECT_EQ(glyph->text(QAccessible::Name), QString());
}

// Every tab, the open drawer and the AI team hub as an assistive tool reads them.
TEST_P(MobileMainScreen, EveryControlIsNamedAndNoIconReadsAsText)
{
    // With false as the last argument the screen is built with the app's own tab pages and not the
    // fake filters, so the walk covers real controls.
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile"), false);
    MobileMainPage *main = f.mainPage();
    ASSERT_TRUE(main);
    for (int tab = 0; tab < 4; ++tab) {
        main->controller()->setIndex(tab);
        f.settle();
        // The faults are compared as joined text, so a failure prints each of them and not just a
        // count.
        EXPECT_EQ(accessibilityFaults(&f.window).join(u'\n').toStdString(), "") << "tab " << tab;
    }
    // The loop ended on me; the drawer is checked on the notes tab, where it has the tag area.
    main->controller()->setIndex(MobileTabs::note);
    swipeFromEdge(main);
    ASSERT_TRUE(main->edgeDrawer()->isOpen());
    waitOpen(main);
    EXPECT_EQ(accessibilityFaults(&f.window).join(u'\n').toStdString(), "") << "drawer";
    main->edgeDrawer()->close();
    f.go(QStringLiteral("/mobile/ai-team"));
    f.settle();
    EXPECT_EQ(accessibilityFaults(&f.window).join(u'\n').toStdString(), "") << "AI team";
}

TEST_P(MobileMainScreen, PlaceholderTabsOpenTheDrawerAndTheHubLeadsOn)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile"), false);
    MobileMainPage *main = f.mainPage();
    ASSERT_TRUE(main);
    f.savePng(&f.window, QStringLiteral("mobile_main_screen_app"));
    // The first icon button on the placeholder page; the name check below confirms that it is the
    // menu button before it is tapped.
    auto *menu = main->tabPage(0)->findChild<MobileIconButton *>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->accessibleName(), MobileTabPlaceholder::kMenu);
    f.tap(menu);
    EXPECT_TRUE(main->edgeDrawer()->isOpen());
    waitOpen(main);
    EXPECT_TRUE(drawerShows(main->drawer(), MobileDrawer::kNoTags));
    f.savePng(&f.window, QStringLiteral("mobile_drawer_empty"));
    main->edgeDrawer()->close();

    // The AI team hub pushes each of its lists over itself.
    f.go(QStringLiteral("/mobile/ai-team"));
    auto *hub = qobject_cast<MobileAiTeamPage *>(f.page());
    ASSERT_TRUE(hub);
    f.savePng(&f.window, QStringLiteral("mobile_ai_team"));
    // Pairs the title of each hub tile with the route that it has to push.
    const std::pair<const char *, const char *> leads[] = {{"员工管理", "/mobile/ai/employee/list"},
                                                           {"技能管理", "/mobile/ai/skill/list"},
                                                           {"项目管理", "/mobile/project/list"},
                                                           {"设备管理", "/mobile/devices"}};
    // Enters the hub through the route history, so that each back in the loop has the hub to
    // return to.
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem("/mobile/ai-team"));
    for (const auto &[title, route] : leads) {
        // Looked up again in each round, since the page shown after going back need not be the
        // object seen before. The ASSERT also proves that the last back did land on the hub.
        hub = qobject_cast<MobileAiTeamPage *>(f.page());
        ASSERT_TRUE(hub) << route;
        f.tap(hub->tile(QString::fromUtf8(title)));
        EXPECT_EQ(f.currentKey(), QString::fromUtf8(route));
        f.back();
    }
}

// Runs the screen tests in both themes; MobileRun and MobileAccessibility are plain tests and run
// once.
INSTANTIATE_TEST_SUITE_P(Themes, MobileMainScreen, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
