#include "app/tests/view/mobile/ai/sessions/mobile_sessions_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/ai/message_tab/mobile_ai_message_page.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_button.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_fab.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pager.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_texts.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_page.h"
#include "app/view/mobile/ai/session_list/mobile_session_tile.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
namespace T = mobile_message_tab_texts;

// What the employee list module's page is to the tab: a view over its own
// controller, built with the inputs the tab hands it.
struct EmbeddedEmployees
{
    // Compared as a whole map later, so an additional input from the tab would fail the check as
    // well.
    QVariantMap inputs;
    // A QPointer turns null when the controller is destroyed, so a test can tell a live embedded
    // list from one that has gone.
    QPointer<ui_kit::MvcController> controller;
};

class MobileMessageTab : public MobileSessionsTest
{
protected:
    void SetUp() override
    {
        MobileSessionsTest::SetUp();
        // The hand-over case depends on this: it expects isLanConfigured to be true on a list that
        // reads the setting for itself.
        setLanEnabled(true);
    }
    // Call this before openTab(), so that the builder is in place when the tab asks for its
    // employee side.
    void standInForEmployeeList()
    {
        registerEmployeePage([this](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
            auto *controller = new ui_kit::MvcController;
            // The route's own visit ("/mobile/ai/employee/list") is no embedded list.
            if (in.inputs.value(QStringLiteral("embedded")).toBool()) {
                // Recording only embedded builds keeps the tab's own controller here. The button
                // on sub-tab 0 opens the list route, which runs this builder again; if that visit
                // were recorded too, the later comparison on sub-tab 1 would be made against the
                // wrong controller.
                employees.inputs = in.inputs;
                employees.controller = controller;
            }
            return ui_kit::MvcView<ui_kit::MvcController>::create(controller);
        });
    }
    // The short pause lets the event loop handle the return before the next step looks up widgets
    // on the tab.
    void back()
    {
        GlobalRouteHistoryService::instance().goBack(nullptr);
        settle(50);
    }
    // Returns once the pager's position equals the index, so later checks do not meet a pager that
    // is still sliding. A failed ASSERT ends only this helper: the calling test is marked as
    // failed but runs on.
    void showSubTab(int index)
    {
        tap(tab()->tabButton(index));
        ASSERT_TRUE(waitUntil([&] { return tab()->pager()->position() == index; }, 3000));
    }

    // Filled by the builder from standInForEmployeeList(); it stays empty in the cases that never
    // call it.
    EmbeddedEmployees employees;
};

TEST_F(MobileMessageTab, SwitchTabKeepsOnlyTheTwoSubTabs)
{
    MobileAiMessageController c;
    // One controller serves all the rows, so each row starts from the value the last one stored.
    // The second {1, 1} sets up the final row: -1 has to turn a stored 1 into 0, which shows that
    // an index out of range selects sub-tab 0 and does not just leave the choice alone.
    for (const auto &[given, stored] : QList<std::pair<int, int>>{{1, 1}, {0, 0}, {2, 0}, {7, 0}, {1, 1}, {-1, 0}}) {
        c.switchTab(given);
        EXPECT_EQ(c.currentTab(), stored) << given;
    }
}

TEST_F(MobileMessageTab, AFreshControllerTakesOverTheSubControllersAndTheSubTab)
{
    auto *old = new MobileAiMessageController(1);
    // Tracked with a QPointer because the old controller is deleted below; had the list died with
    // it, this would read as null instead of dangling.
    QPointer<mobile::SessionListController> sessions = old->sessionListController();
    // Lives on the stack and is declared before fresh, so it outlives that controller. The message
    // controllers may refer to it but must not delete it.
    ui_kit::MvcController employeeList;
    old->setEmployeeListController(&employeeList);
    sessions->sessions = {ChatSession(QStringLiteral("e-1"), QStringLiteral("sp"), QStringLiteral("一号"))};
    sessions->isLanConfigured = true;

    MobileAiMessageController fresh;
    QPointer<mobile::SessionListController> own = fresh.sessionListController();
    // The hand-over has to come before the delete, while the old controller still has its
    // sub-controllers to give away.
    fresh.onReplace(nullptr, old);
    delete old;
    ASSERT_TRUE(sessions) << "the hand-over keeps the old controller's sessions alive";
    EXPECT_EQ(fresh.sessionListController(), sessions.data());
    EXPECT_EQ(fresh.employeeListController(), &employeeList);
    EXPECT_EQ(fresh.currentTab(), 1);
    // Running the event loop first means that a deferred deletion of the unused list counts too.
    settle(20);
    EXPECT_FALSE(own) << "the fresh controller's own session list goes";

    // A fresh session list takes over what the old one showed and reads the LAN setting again.
    mobile::SessionListController next;
    next.onReplace(*sessions);
    ASSERT_EQ(next.sessions.size(), 1);
    EXPECT_EQ(next.sessions.first().id, QStringLiteral("e-1"));
    EXPECT_TRUE(next.isLanConfigured) << "device a's LAN client is enabled";
    EXPECT_EQ(next.connectionState, AIDeviceClient::ConnectionState::connected);
}

TEST_F(MobileMessageTab, TheTabOpensOnTheRememberedSubTabAndHostsTheEmbeddedEmployeeList)
{
    standInForEmployeeList();
    // The two functions belong together: the second casts to the type that the first creates, so
    // the static_cast holds only while they are installed as a pair. Installing them before
    // openTab() makes the tab start on index 1.
    MobileTabs::install(MobileTabs::message,
                        {[]() -> ui_kit::MvcController * { return new MobileAiMessageController(1); },
                         [](ui_kit::MvcController *c) -> QWidget * {
                             return new MobileAiMessagePage(static_cast<MobileAiMessageController *>(c));
                         }});
    MobileAiMessagePage *page = openTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pager()->currentIndex(), 1);
    // Closeness is 1.0 for the sub-tab at rest in view and 0.0 for the other one.
    EXPECT_DOUBLE_EQ(page->tabButton(1)->closeness(), 1.0);
    EXPECT_DOUBLE_EQ(page->tabButton(0)->closeness(), 0.0);
    EXPECT_TRUE(page->employeePage()->isVisible());
    EXPECT_FALSE(page->sessionListPage()->isVisible());
    EXPECT_EQ(employees.inputs, (QVariantMap{{QStringLiteral("embedded"), true}}));
    EXPECT_EQ(page->controller()->employeeListController(), employees.controller.data());

    // The buttons remember the sub-tab; a swipe only shows the other one.
    showSubTab(0);
    EXPECT_EQ(page->controller()->currentTab(), 0);
    QWidget *surface = page->sessionListPage();
    // The finger goes left from x = 300 to x = 100 in ten moves of 20 pixels, which carries the
    // pager from position 0 to 1.
    const QPoint from(300, 400);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    for (int dx = 20; dx <= 200; dx += 20)
        QTest::mouseMove(surface, from - QPoint(dx, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from - QPoint(200, 0));
    ASSERT_TRUE(waitUntil([&] { return page->pager()->position() == 1.0; }, 3000));
    EXPECT_EQ(page->controller()->currentTab(), 0) << "a swipe does not change the remembered sub-tab";
    // The button's label follows the pager and not the remembered sub-tab: currentTab() is still 0
    // here, yet the button already offers to create an employee.
    EXPECT_EQ(page->fab()->accessibleName(), T::kCreateEmployee);
}

TEST_F(MobileMessageTab, SearchFabAndSessionsOpenTheirPagesFromEachSubTab)
{
    standInForEmployeeList();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeConversation(QStringLiteral("e-chat"), QStringLiteral("客服助手"), 2, now - 1000);
    MobileAiMessagePage *page = openTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tileShown(QStringLiteral("e-chat")); }, 10000));
    png(QStringLiteral("mobile_message_tab_sessions"));

    // A card opens its chat, keyed by the session (the employee) id.
    QTest::mouseClick(page->sessionListPage()->tile(QStringLiteral("e-chat")), Qt::LeftButton, {}, QPoint(80, 30));
    settle(30);
    ASSERT_FALSE(pushes.isEmpty());
    EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/ai/chat/e-chat"));
    // The session id is part of the path, so no params are expected beside it.
    EXPECT_FALSE(pushes.last().params);
    back();

    for (const int sub : {0, 1}) {
        SCOPED_TRACE(sub);
        // The page is fetched again after each return, so no pointer from before a navigation is
        // used.
        page = tab();
        showSubTab(sub);
        EXPECT_EQ(page->controller()->currentTab(), sub);
        // The search page knows no "消息" kind: neither sub-tab names one.
        tap(page->searchButton());
        ASSERT_FALSE(pushes.isEmpty());
        EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/search"));
        // Passes both when there are no params and when there are some without a type; the first
        // half guards the dereference.
        EXPECT_FALSE(pushes.last().params && pushes.last().params->contains(QStringLiteral("type")));
        back();

        tap(tab()->fab());
        // The same button acts by sub-tab: 0 opens the employee list with nothing attached, 1
        // opens the creation page and passes the embedded list's controller as the route's extra.
        if (sub == 0) {
            EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/ai/employee/list"));
            EXPECT_FALSE(Routes::webRouter().currentState().extra.isValid());
        } else {
            EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/ai/employee/create"));
            EXPECT_EQ(Routes::webRouter().currentState().path, QStringLiteral("/mobile/ai/employee/create"));
            // Without this check, a missing controller and a missing extra would compare as equal
            // null pointers and the next line would pass.
            ASSERT_TRUE(employees.controller);
            EXPECT_EQ(Routes::webRouter().currentState().extra.value<QObject *>(), employees.controller.data())
                << "the creation page works on the tab's own list";
        }
        back();
    }

    // Without a MobileMainController above it, the drawer button does nothing; with one, it opens the drawer.
    tap(tab()->menuButton());
    MobileMainPage *main = Routes::webRouter().view()->findChild<MobileMainPage *>();
    ASSERT_TRUE(main);
    EXPECT_TRUE(waitUntil([&] { return main->edgeDrawer()->isOpen(); }, 3000));
}

TEST_F(MobileMessageTab, EveryControlIsNamedAndReachedWithTab)
{
    storeConversation(QStringLiteral("e-key"), QStringLiteral("键盘助手"), 1, QDateTime::currentMSecsSinceEpoch());
    MobileAiMessagePage *page = openTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tileShown(QStringLiteral("e-key")); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "building the cards leaves the window active";
    page->menuButton()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // The name is noted before Tab is pressed, so the menu button counts as the first of seven
    // stops, one for each name expected below. Only membership is checked, not the order.
    for (int i = 0; i < 7; ++i) {
        QWidget *focused = window.focusWidget();
        ASSERT_NE(focused, nullptr) << i;
        reached << focused->accessibleName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (const QString &name :
         {T::kDrawer, T::kMessages, T::kEmployees, T::kSearch, T::kMenu, QStringLiteral("键盘助手"), T::kStartChat})
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " not in " << reached.join(u',').toStdString();

    // Space on a focused card opens its chat, as a tap does.
    MobileSessionTile *card = page->sessionListPage()->tile(QStringLiteral("e-key"));
    card->setFocus(Qt::TabFocusReason);
    // The key goes to whatever the window has in focus, so the card must be shown to hold the
    // focus first.
    ASSERT_EQ(window.focusWidget(), card);
    QTest::keyClick(window.focusWidget(), Qt::Key_Space);
    settle(30);
    ASSERT_FALSE(pushes.isEmpty());
    EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/ai/chat/e-key"));
}

TEST_F(MobileMessageTab, WithoutTheEmployeeListModuleTheSubTabSaysSoAndCreatesWithoutAList)
{
    // An empty builder stands for having no employee list module.
    registerEmployeePage({});
    MobileAiMessagePage *page = openTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->embeddedEmployeeController(), nullptr);
    EXPECT_EQ(page->employeePage()->objectName(), QStringLiteral("mobileEmployeeListPlaceholder"));
    showSubTab(1);
    EXPECT_TRUE(page->employeePage()->isVisible());
    png(QStringLiteral("mobile_message_tab_employees_unavailable"));
    tap(page->fab());
    EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/ai/employee/create"));
    EXPECT_FALSE(Routes::webRouter().currentState().extra.isValid());
}

TEST_F(MobileMessageTab, EachSettingsEntryClosesTheSheetBeforeItsPageOpens)
{
    MobileAiMessagePage *page = openTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->settingsButton()->toolTip(), T::kMenu);
    struct Entry
    {
        QString title;
        QString subtitle;
        QString route;
    };
    // The order matters: entry i is compared with row i of the sheet.
    const QList<Entry> entries{{T::kLan, T::kLanHint, QStringLiteral("/mobile/lan")},
                               {T::kDevices, T::kDevicesHint, QStringLiteral("/mobile/devices")},
                               {T::kProjects, T::kProjectsHint, QStringLiteral("/mobile/project/list")},
                               {T::kSkills, T::kSkillsHint, QStringLiteral("/mobile/ai/skill/list")}};
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        SCOPED_TRACE(e.title.toStdString());
        // Choosing a row closes the sheet, so each round opens it again.
        tap(tab()->settingsButton());
        BottomSheetHost *host = shownSheet();
        ASSERT_NE(host, nullptr);
        auto *sheet = qobject_cast<MobileActionSheet *>(host->dialog());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->accessibleName(), T::kSettingsTitle);
        ASSERT_EQ(sheet->rows().size(), entries.size());
        EXPECT_EQ(sheet->rows()[i]->text(), e.title);
        EXPECT_EQ(sheet->rows()[i]->accessibleDescription(), e.subtitle);
        if (i == 0)
            png(QStringLiteral("mobile_message_tab_settings_sheet"));
        // Cleared just before the tap, so the wait below ends on this row's push and not on one
        // left from an earlier round.
        pushes.clear();
        tap(sheet->rows()[i]);
        // The push comes only after the sheet has closed, so it has to be waited for. popupOpen is
        // read from the recorded push, so it is not affected by what happens afterwards.
        ASSERT_TRUE(waitUntil([&] { return !pushes.isEmpty(); }, 3000));
        EXPECT_EQ(pushes.last().key, e.route);
        EXPECT_FALSE(pushes.last().popupOpen) << "the sheet closes first";
        back();
    }
    // Whatever the employee list module registered, embedded.
    showSubTab(1);
    png(QStringLiteral("mobile_message_tab_employees"));
}

} // namespace
} // namespace tavrio::test
