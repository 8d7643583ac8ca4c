#include "app/route/app_router.h"
#include "app/route/route_table.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/widgets/app/placeholder_page.h"
#include "base/testing/temp_home.h"

#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class RouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        TaskController::clearCache();
        router().setSpaceProvider([this] { return space; });
    }
    void TearDown() override
    {
        Routes::resetForTesting();
        test::resetAppSingletonsForTesting();
    }
    static AppRouter &router() { return Routes::webRouter(); }
    const PlaceholderPage *page() const { return qobject_cast<PlaceholderPage *>(router().currentPage()); }

    base::test::TempHome home;
    std::optional<QString> space = QStringLiteral("space-1");
};

TEST_F(RouteTest, TableHoldsEveryRouteAndTheFirstMatchWins)
{
    EXPECT_EQ(RouteTable::entries().size(), 85u);
    const std::pair<const char *, const char *> cases[] = {
        {"/mobile/ai/employee/detail/skill-edit", "MobileEmployeeSkillEditPage"},
        {"/mobile/ai/employee/detail/mcp-edit", "MobileMcpServerEditPage"},
        {"/mobile/ai/employee/detail/e7", "MobileEmployeeDetailPage"},
        {"/mobile/ai/chat/full-content", "FullContentPage"},
        {"/mobile/ai/chat/s1", "MobileAiChatPage"},
        {"/mobile/doc/repo/r1/search", "MobileDocRepoSearchPage"},
        {"/note", "NoteDetailPage"},
        {"/terminal/fullscreen/x", "TerminalFullScreenView"},
        {"/desktop/import/progress/p", "DesktopImportProgressPage"},
    };
    for (const auto &[path, name] : cases) {
        const auto match = RouteTable::match(QString::fromUtf8(path));
        ASSERT_TRUE(match) << path;
        EXPECT_EQ(match->entry->pageName, QString::fromUtf8(name)) << path;
    }
    EXPECT_FALSE(RouteTable::match(QStringLiteral("/nowhere")));
    EXPECT_FALSE(RouteTable::match(QStringLiteral("/note/detail")));
}

TEST_F(RouteTest, GlobalRedirectKeepsUsersWithoutASpaceOnTheWelcomePage)
{
    const QString welcome = QStringLiteral("/desktop/user/welcome");
    struct Case
    {
        const char *path;
        bool hasSpace;
        std::optional<QString> target;
    };
    const Case cases[] = {
        {"/", true, QStringLiteral("/note")},
        {"/", false, welcome},
        {"/login", false, std::nullopt},
        {"/mobile/login", false, std::nullopt},
        {"/desktop/space/create", false, std::nullopt},
        {"/user/welcome", false, std::nullopt},
        {"/mobile/note", false, welcome},
        {"/note", true, std::nullopt},
        {"/loginx", false, welcome},
    };
    for (const Case &c : cases) {
        const auto spaceId = c.hasSpace ? std::optional<QString>(QStringLiteral("s")) : std::nullopt;
        EXPECT_EQ(RouteTable::globalRedirect(QString::fromUtf8(c.path), spaceId), c.target) << c.path;
    }
    EXPECT_EQ(RouteTable::globalRedirect(QStringLiteral("/task"), QString()), welcome);
}

TEST_F(RouteTest, RouterResolvesRedirectsAndShowsThePlaceholder)
{
    router().goTo(QStringLiteral("/"));
    EXPECT_EQ(router().currentState().path, QStringLiteral("/note"));
    // "/note" has its own page now: the note workspace.
    ASSERT_TRUE(qobject_cast<NoteDetailPage *>(router().currentPage()));

    router().goTo(QStringLiteral("/mobile/task"));
    EXPECT_EQ(router().currentState().path, QStringLiteral("/mobile"));

    router().goTo(QStringLiteral("/no/such/page"));
    EXPECT_EQ(router().currentPage()->objectName(), QStringLiteral("notFoundPage"));
    EXPECT_EQ(router().view()->count(), 1);

    space.reset();
    router().goTo(QStringLiteral("/mobile/note"));
    EXPECT_EQ(router().currentState().path, QStringLiteral("/desktop/user/welcome"));
    router().goTo(QStringLiteral("/login"));
    EXPECT_EQ(router().currentState().path, QStringLiteral("/login"));
}

TEST_F(RouteTest, BuildersHandOverInputsKeysAndHistory)
{
    NavigationHelper::initialize();
    router().goTo(QStringLiteral("/task/detail/t1?taskItemId=i9"));
    auto *detail = qobject_cast<TaskDetailPage *>(router().currentPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->controller()->taskId, QStringLiteral("t1"));
    EXPECT_EQ(detail->controller()->initialTaskItemId, QStringLiteral("i9"));
    const auto &current = GlobalRouteHistoryService::instance().current();
    ASSERT_TRUE(current && current->params);
    EXPECT_EQ(current->params->value(QStringLiteral("taskId")), QStringLiteral("t1"));
    EXPECT_EQ(current->params->value(QStringLiteral("taskItemId")), QStringLiteral("i9"));

    // Routes whose pages are built: the registered page, not a placeholder.
    router().goTo(QStringLiteral("/mobile/task/detail/t1/progress"));
    EXPECT_STREQ(router().currentPage()->metaObject()->className(), "tavrio::MobileTaskProgressPage");
    router().goTo(QStringLiteral("/mobile/devices/file-explorer"));
    EXPECT_STREQ(router().currentPage()->metaObject()->className(), "tavrio::MobileRemoteFileExplorerPage");

    auto chatPage = [] { return qobject_cast<mobile::MobileAiChatPage *>(Routes::webRouter().currentPage()); };
    router().goTo(QStringLiteral("/mobile/ai/chat/abc"));
    ASSERT_TRUE(chatPage());
    EXPECT_EQ(chatPage()->controller()->employeeId, QStringLiteral("abc"));
    EXPECT_EQ(chatPage()->controller()->sessionId, QStringLiteral("abc"));
    router().goTo(QStringLiteral("/mobile/ai/chat/abc"), QStringLiteral("emp"));
    ASSERT_TRUE(chatPage());
    EXPECT_EQ(chatPage()->controller()->employeeId, QStringLiteral("emp"));

    router().goTo(QStringLiteral("/ai/employee?sessionId=q1&tab=x"),
                  QVariantMap{{QStringLiteral("tab"), 2}, {QStringLiteral("sessionId"), QStringLiteral("x2")}});
    auto *employeePage = qobject_cast<DesktopAiEmployeePage *>(router().currentPage());
    ASSERT_TRUE(employeePage);
    EXPECT_EQ(employeePage->routeInputs().inputs.value(QStringLiteral("tab")), 2);
    EXPECT_EQ(employeePage->routeInputs().inputs.value(QStringLiteral("sessionId")), QStringLiteral("x2"));
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("tab")), 2);
}

TEST_F(RouteTest, TaskListKeepsItsControllerUntilAskedForAFreshOne)
{
    auto controllerOf = [] {
        return qobject_cast<TaskController *>(
            Routes::webRouter().currentPage()->property("taskController").value<QObject *>());
    };
    router().goTo(QStringLiteral("/task"), QVariantMap{{QStringLiteral("search"), QStringLiteral("周报")}});
    TaskController *first = controllerOf();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->searchText(), QStringLiteral("周报"));
    router().goTo(QStringLiteral("/task"), QVariantMap{{QStringLiteral("date"), QStringLiteral("not a date")}});
    EXPECT_EQ(controllerOf(), first);
    EXPECT_EQ(first->searchText(), QStringLiteral("周报"));
    EXPECT_FALSE(first->selectedDate);
    router().goTo(QStringLiteral("/task"), QVariantMap{{QStringLiteral("date"), QStringLiteral("2026-03-04")}});
    EXPECT_EQ(first->selectedDate, QDate(2026, 3, 4));
    EXPECT_EQ(first->pageController()->dateFilter, QStringLiteral("2026-03-04"));

    router().goTo(QStringLiteral("/task"), QVariantMap{{QStringLiteral("refresh"), true}});
    EXPECT_NE(controllerOf(), first);
    EXPECT_EQ(TaskController::cached(), controllerOf());
}

TEST_F(RouteTest, PagesAreKeptWhileTheirKeysMatch)
{
    NavigationHelper::initialize();
    struct Step
    {
        const char *location;
        bool kept;
    };
    // Each step against the page the step before it left on show.
    const Step steps[] = {
        {"/note/detail/a", false},
        {"/note/detail/a", true},  // same view key
        {"/note/detail/b", false}, // view key changed
        {"/note", false},          // same view, its entry key
        {"/note", true},
        {"/task/detail/t1?taskItemId=i1", false},
        {"/task/detail/t1?taskItemId=i2", true}, // same page key, new inputs
        {"/task/detail/t2", false},
        {"/mobile/task/detail/t2", false}, // another page view with the same key
        {"/login", false},
        {"/login", true}, // no keys: the same page takes the visit over
        {"/sign", false},
        {"/nowhere", false},
        {"/nowhere", false}, // the not-found page is never kept
    };
    QPointer<QWidget> before;
    for (const Step &step : steps) {
        router().goTo(QString::fromUtf8(step.location));
        EXPECT_EQ(router().currentPage() == before.data(), step.kept) << step.location;
        EXPECT_EQ(Routes::context(), router().currentPage()) << step.location;
        before = router().currentPage();
        if (step.kept && page())
            EXPECT_EQ(page()->location(), QString::fromUtf8(step.location)) << step.location;
    }
    router().goTo(QStringLiteral("/task/detail/t1?taskItemId=i1"));
    auto *kept = qobject_cast<TaskDetailPage *>(router().currentPage());
    ASSERT_TRUE(kept);
    const TaskDetailController *first = kept->controller();
    router().goTo(QStringLiteral("/task/detail/t1?taskItemId=i2"));
    // The same task's page stays; a new controller takes it over.
    EXPECT_EQ(router().currentPage(), kept);
    EXPECT_NE(kept->controller(), first);
    EXPECT_EQ(kept->controller()->taskId, QStringLiteral("t1"));
    EXPECT_EQ(router().view()->count(), 1);
}

TEST_F(RouteTest, TaskListKeepsItsPageAndHandsItTheFreshController)
{
    router().goTo(QStringLiteral("/task"));
    QWidget *first = router().currentPage();
    auto *cached = TaskController::cached();
    router().goTo(QStringLiteral("/task"));
    EXPECT_EQ(router().currentPage(), first);
    EXPECT_EQ(TaskController::cached(), cached);
    router().goTo(QStringLiteral("/task"), QVariantMap{{QStringLiteral("refresh"), true}});
    EXPECT_EQ(router().currentPage(), first);
    EXPECT_NE(TaskController::cached(), cached);
    EXPECT_EQ(first->property("taskController").value<QObject *>(), TaskController::cached());
}

} // namespace
