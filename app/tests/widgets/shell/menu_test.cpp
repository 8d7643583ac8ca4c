#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrio;

namespace {

enum class ServerAnswer { confirmed, refused, unreachable };

class LogoutTest : public ::testing::TestWithParam<ServerAnswer>
{
protected:
    void SetUp() override
    {
        base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
        Toast::show(nullptr, QString());
        Routes::resetForTesting();
        Routes::webRouter().setSpaceProvider([] { return QStringLiteral("s1"); });
        // The menu goes through the page history, which leads the router.
        GlobalRouteHistoryService::resetForTesting();
        GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    }
    void TearDown() override
    {
        DesktopMenuBar::setSignOutForTesting({});
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        Routes::resetForTesting();
        cloud_client::UserServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        test::resetAppSingletonsForTesting();
    }
    base::test::TempHome home;
};

TEST_P(LogoutTest, LocalSessionIsClearedAndAFailedServerSignOutIsTold)
{
    auto &users = cloud_client::UserServiceImpl::instance();
    base::test::wait(users.saveCurrentLoginInfo(base::Json{{"email", "a@b.cn"}}));
    ASSERT_EQ(users.currentUserEmail(), QStringLiteral("a@b.cn"));
    const ServerAnswer answer = GetParam();
    // A confirmed sign-out clears the login itself, as the account service does.
    DesktopMenuBar::setSignOutForTesting([answer, &users]() -> QCoro::Task<bool> {
        if (answer == ServerAnswer::unreachable)
            throw std::runtime_error("connection refused");
        if (answer == ServerAnswer::confirmed)
            co_await users.clearCurrentLoginInfo();
        co_return answer == ServerAnswer::confirmed;
    });
    DesktopMenuBar menu;
    const bool accepted = base::test::wait(menu.performLogout());
    EXPECT_EQ(accepted, answer == ServerAnswer::confirmed);
    EXPECT_FALSE(users.currentUserEmail().value_or(QString()).size());
    EXPECT_EQ(Toast::lastMessage() == DesktopMenuBar::kLogoutFailed, answer != ServerAnswer::confirmed);
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/login"));
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key, QStringLiteral("/login"));
}

INSTANTIATE_TEST_SUITE_P(Menu, LogoutTest,
                         ::testing::Values(ServerAnswer::confirmed, ServerAnswer::refused, ServerAnswer::unreachable));

} // namespace
