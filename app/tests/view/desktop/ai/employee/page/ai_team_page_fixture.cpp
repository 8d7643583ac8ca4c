/*
 * Hosts the app's router view in a real window so that tests can open the AI team page by route,
 * and fills device a's stores with employees, sessions and messages for it to show. Router and
 * route history are shared by the whole process, so they are reset both before and after each
 * test. Data should be stored before open() is called, so that the page finds it when it is built.
 */
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/dialog/delete_dialog_hosts.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/drop_menu_entry_view.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/session_manager.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio::test {

void AiTeamPageTest::SetUp()
{
    EmployeeLanTest::SetUp();
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([] { return std::optional<QString>(QStringLiteral("sp")); });
    GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    // Adding the view to the layout makes it a child of the window, which is why TearDown has to
    // detach it.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Routes::webRouter().view());
    window.resize(1180, 720);
    window.show();
}

void AiTeamPageTest::TearDown()
{
    test::deleteDialogHosts();
    // The history lets go of the router before the router is reset, so it keeps no pointer to it.
    // The view is detached so that the window does not delete it as a child.
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    Routes::webRouter().view()->setParent(nullptr);
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    EmployeeLanTest::TearDown();
}

// Empty parameters are passed on as no parameters at all. The result is null if the route did not
// lead to an employee page.
DesktopAiEmployeePage *AiTeamPageTest::open(const QVariantMap &params)
{
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(QStringLiteral("/ai/employee"),
                                                  params.isEmpty() ? std::nullopt : std::optional(params)));
    return qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
}

// Writes unread + 1 messages, timed so that the last falls on lastAt. With unread 2 and lastAt
// 1000, the question is at 998 with seq 1, and two unread replies follow at 999 and 1000 with seq
// 2 and 3.
void AiTeamPageTest::storeConversation(const QString &id, const QString &name, int unread, qint64 lastAt, bool pinned)
{
    storeEmployee(a, id, name, QStringLiteral("负责") + name);
    agent::AiEmployeeSessionEntity session = agent::AiEmployeeSessionEntity::create(lastAt, id, lastAt);
    session.title = name;
    session.isPinned = pinned ? 1 : 0;
    base::test::wait(agent::SessionManagerImpl::getInstance(a).save(session));
    QList<agent::SummaryInput> inputs;
    for (int i = 0; i <= unread; ++i) {
        agent::SummaryInput in;
        in.employeeId = id;
        in.deviceId = a;
        // The first one is the user's own question, read; then the replies.
        in.role = i == 0 ? QStringLiteral("user") : QStringLiteral("assistant");
        in.isRead = i == 0;
        in.messageId = id + QStringLiteral("-m%1").arg(i);
        in.createTime = lastAt - unread + i;
        in.seq = i + 1;
        in.content = i == 0 ? QStringLiteral("你好") : QStringLiteral("  %1 的第 %2 条回复 ").arg(name).arg(i);
        inputs << in;
    }
    base::test::wait(agent::SessionSummaryStore(agent::DatabaseManager::getInstance(a)).onMessagesAdded(inputs));
}

// Polls for up to 3 s, since a menu may still be opening, and returns null if no visible entry has
// that label.
ui_kit::DropMenuEntryView *AiTeamPageTest::menuEntry(const QString &label)
{
    ui_kit::DropMenuEntryView *entry = nullptr;
    agent::test::waitUntil(
        [&] {
        for (auto *e : window.findChildren<ui_kit::DropMenuEntryView *>())
            if (e->isVisible() && e->accessibleName() == label)
                entry = e;
        return entry != nullptr;
        },
        3000);
    return entry;
}

// Saves a light and a dark picture, then returns to the light theme so that later steps do not run
// in the dark one.
void AiTeamPageTest::pictures(const QString &name)
{
    for (const bool dark : {false, true}) {
        useTheme(dark);
        saveEmployeePicture(window, QStringLiteral("team-") + name
                                        + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
    useTheme(false);
}

} // namespace tavrio::test
