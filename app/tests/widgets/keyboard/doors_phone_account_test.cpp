/*
 * Runs the two dialogs of the signed-in user page, at two phone sizes, against a fake cloud server
 * owned by the fixture. SetUp starts the server, points the user service singleton at it and signs
 * in, then the test opens the page and hands the door table to runPhoneDoors. A table entry pairs
 * a door's name with its source call sites, the action that opens it and the way it is closed.
 */
#include "app/service/user/account_flow_rules.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

namespace tavrio::test::doors {

const DoorTable &phoneUserDoors()
{
    static const DoorTable doors{
        {"change_password",
         {QStringLiteral(
             "app/view/mobile/user/mobile_user_page.cpp MobileUserPage::showChangePasswordDialog › showDesktopDialog")},
         tapNamed(QStringLiteral("修改密码")),
         sheetCloses()},
        {"logout",
         {QStringLiteral(
             "app/view/mobile/user/mobile_user_page.cpp MobileUserPage::confirmLogout › showDesktopDialog")},
         tapNamed(QStringLiteral("退出登录")),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneAccountDoorsTest : public PhoneDoorsTest
{
public:
    void SetUp() override
    {
        PhoneDoorsTest::SetUp();
        server = std::make_unique<cloud_client::test::FakeCloudServer>();
        auto &users = cloud_client::UserServiceImpl::instance();
        users.setConfigStore(&CloudConfigStore::instance());
        // The URL comes from the running server, so the server is built first, and the URL and the
        // account are both in place before signIn.
        users.setOfficialServerUrl(server->baseUrl());
        server->imageHost = server->baseUrl() + QStringLiteral("/img/");
        server->addAccount(QStringLiteral("a@example.com"), QStringLiteral("secret-pw"), 7);
        const auto outcome = base::test::wait(AccountFlows::instance().signIn(
            kLoginPageRules, QStringLiteral("a@example.com"), QStringLiteral("secret-pw"), true));
        ASSERT_TRUE(outcome.ok);
    }
    void TearDown() override
    {
        // The base fixture comes down while the server still exists.
        PhoneDoorsTest::TearDown();
        server.reset();
    }
    std::unique_ptr<cloud_client::test::FakeCloudServer> server;
};

// Signed in, the "我的" page's 修改密码 and 退出登录 ask over the page.
TEST_P(PhoneAccountDoorsTest, TheUserPagesDialogsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/user/info"));
    // A fatal assertion inside openPhone leaves only that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(named(root.get(), QStringLiteral("修改密码"), 10000));
    runPhoneDoors(phoneUserDoors(), {}, QStringLiteral("user"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneAccountDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
