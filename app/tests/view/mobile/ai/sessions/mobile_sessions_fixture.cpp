/*
 * Sets up and drives the phone's main screen for the session list tests. SetUp installs FakeTabs,
 * puts the message tab's own pages back and starts recording route changes in pushes; openTab then
 * brings up the main page and clears that record, so a test sees what its own steps caused. The
 * tab, page and tile helpers look the widgets up afresh on each call and give null, empty or false
 * while a page is missing. The popup helpers and png search the application's top-level widgets,
 * because a sheet or dialog is not a child of the page.
 */
#include "app/tests/view/mobile/ai/sessions/mobile_sessions_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/lan_config_service.h"
#include "app/tests/view/mobile/fake_tab_filters.h"
#include "app/tests/widgets/dialog/delete_dialog_hosts.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/ai/message_tab/mobile_ai_message_page.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pages.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_page.h"
#include "app/view/mobile/ai/session_list/mobile_session_tile.h"
#include "app/view/mobile/main/mobile_bottom_nav.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_nav_item_button.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

using agent::test::waitUntil;

void MobileSessionsTest::SetUp()
{
    AiTeamPageTest::SetUp();
    MobileTabs::resetForTesting();
    FakeTabs::install();
    // The router registered the tabs before the reset above.
    registerMobileMessageTabPages();
    window.resize(390, 844);
    auto &history = GlobalRouteHistoryService::instance();
    // A change that leaves the key as it was adds nothing, and the comparison is with the last
    // entry alone: A, A, B, A is recorded as A, B, A. With window as the context object the
    // connection ends when the window does.
    QObject::connect(&history, &GlobalRouteHistoryService::changed, &window, [this] {
        const auto &current = GlobalRouteHistoryService::instance().current();
        if (current && (pushes.isEmpty() || pushes.last().key != current->key))
            pushes.append({current->key, current->params, anyPopupShown()});
    });
}

void MobileSessionsTest::registerEmployeePage(PageRegistry::Builder builder)
{
    if (!_savedEmployeePage)
        _savedEmployeePage = PageRegistry::find(MobileAiMessagePage::kEmployeeListPage);
    PageRegistry::registerPage(MobileAiMessagePage::kEmployeeListPage, std::move(builder));
}

void MobileSessionsTest::TearDown()
{
    if (_savedEmployeePage)
        PageRegistry::registerPage(MobileAiMessagePage::kEmployeeListPage, *_savedEmployeePage);
    // Popups go first and the event loop gets 50 ms, so what they leave queued runs before the
    // base fixture is taken down. The page and tab registrations are reset last.
    test::deleteDialogHosts();
    agent::test::settle(50);
    AiTeamPageTest::TearDown();
    resetMobileMainPagesForTesting();
    MobileTabs::resetForTesting();
}

void MobileSessionsTest::setLanEnabled(bool enabled)
{
    LanConfigService().saveClientConfig(a, enabled, QStringLiteral("127.0.0.1"), host().hostPort(),
                                        QStringLiteral("t"));
}

MobileAiMessagePage *MobileSessionsTest::openTab()
{
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(QStringLiteral("/mobile")));
    pushes.clear();
    MobileMainPage *main = Routes::webRouter().view()->findChild<MobileMainPage *>();
    if (!main)
        return nullptr;
    tap(main->bottomNav()->button(MobileTabs::message));
    return tab();
}

MobileAiMessagePage *MobileSessionsTest::tab() const
{
    MobileMainPage *main = Routes::webRouter().view()->findChild<MobileMainPage *>();
    return main ? qobject_cast<MobileAiMessagePage *>(main->tabPage(MobileTabs::message)) : nullptr;
}

MobileSessionListPage *MobileSessionsTest::sessions() const
{
    MobileAiMessagePage *page = tab();
    return page ? page->sessionListPage() : nullptr;
}

QStringList MobileSessionsTest::tileIds() const
{
    QStringList out;
    if (MobileSessionListPage *page = sessions())
        for (MobileSessionTile *t : page->tiles())
            out << t->sessionId();
    return out;
}

bool MobileSessionsTest::tileShown(const QString &id) const
{
    // False stands alike for no list page, no tile of that id and a tile still hidden.
    MobileSessionListPage *page = sessions();
    MobileSessionTile *t = page ? page->tile(id) : nullptr;
    return t && t->isVisible();
}

bool MobileSessionsTest::allTilesShown() const
{
    MobileSessionListPage *page = sessions();
    if (!page)
        return false;
    // A list without tiles counts as shown, so a test that needs cards has to check their number
    // too.
    for (MobileSessionTile *t : page->tiles())
        if (!t->isVisible())
            return false;
    return true;
}

void MobileSessionsTest::tap(QWidget *widget)
{
    // A null widget fails the test but leaves this helper alone; the caller runs on.
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    agent::test::settle(20);
}

BottomSheetHost *MobileSessionsTest::shownSheet(int ms)
{
    // A timeout gives null without failing the test, and of several visible sheets the last one
    // found wins.
    BottomSheetHost *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<BottomSheetHost *>(w); h && h->isVisible())
                found = h;
        return found != nullptr;
        },
        ms);
    return found;
}

DesktopDialogHost *MobileSessionsTest::shownDialog(int ms)
{
    DesktopDialogHost *found = nullptr;
    waitUntil(
        [&] {
        // A sheet host passes the cast to DesktopDialogHost as well, so sheets have to be ruled
        // out explicitly.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w);
                h && h->isVisible() && !qobject_cast<BottomSheetHost *>(w))
                found = h;
        return found != nullptr;
        },
        ms);
    return found;
}

bool MobileSessionsTest::anyPopupShown()
{
    // Answers at once, without waiting: the handler in SetUp needs the state at the moment of the
    // route change.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<DesktopDialogHost *>(w) && w->isVisible())
            return true;
    return false;
}

MobileActionSheetRow *MobileSessionsTest::sheetRow(const QString &title)
{
    BottomSheetHost *host = shownSheet();
    auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr;
    if (sheet)
        for (MobileActionSheetRow *row : sheet->rows())
            if (row->text() == title)
                return row;
    return nullptr;
}

void MobileSessionsTest::png(const QString &name, std::optional<bool> only)
{
    for (const bool dark : {false, true}) {
        // With only set to true the light round is skipped and <name>_dark is written without
        // touching the theme, so the caller must have switched to dark already.
        if (only && *only != dark)
            continue;
        if (!only)
            useTheme(dark);
        agent::test::settle(30);
        // An open sheet or dialog is its own window over the page: draw both.
        QPixmap picture = window.grab();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<DesktopDialogHost *>(w) && w->isVisible()) {
                // Both positions are global, so their difference is the place inside the picture:
                // a sheet at (100, 500) over a window at (100, 100) is drawn at (0, 400).
                QPainter painter(&picture);
                painter.drawPixmap(w->geometry().topLeft() - window.geometry().topLeft(), w->grab());
            }
        const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(picture.save(ui_kit::test::galleryPath(full))) << full.toStdString();
    }
    if (only)
        return;
    useTheme(false);
    agent::test::settle(30);
}

} // namespace tavrio::test
