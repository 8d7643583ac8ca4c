/*
 * Runs the account pages in a real window with the real router, route history, config and user
 * service, against a fake cloud server and a fake image host. The constructor resets shared state,
 * points the services at the fakes and only then opens the start route; the destructor undoes this
 * in reverse. Tests sign in and serve a profile through the helpers, then use settle() for pending
 * layout and waitFor() for anything that takes time.
 */
#include "app/tests/view/desktop/user/account_pages_fixture.h"

#include "app/route/app_router.h"
#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/cloud_config_store.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/image/network_image_cache.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

using cloud_client::test::FakeCloudServer;

AccountPagesFixture::AccountPagesFixture(bool dark_, const QString &start) : dark(dark_)
{
    // Shared objects may still hold an earlier test's state, so they are reset before the config
    // is opened under `home` and the services are wired up.
    base::resetAllForTesting();
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    useTheme(dark);
    auto &users = cloud_client::UserServiceImpl::instance();
    users.setConfigStore(&CloudConfigStore::instance());
    users.setOfficialServerUrl(server.baseUrl());
    // The asset host ends in /files/, the prefix under which the new avatar is served below.
    ConfigServiceImpl::instance().writeConfig(CloudStorageDeployment::kAssetHostKey, QVariant(images.url("/files/")));
    server.imageHost = images.url("/img/");
    // The two pictures differ in size, 64 and 80 pixels, so a test can tell the old avatar from
    // the new one. The 7 in both paths is the id of the account added below.
    images.on("/img/7.png", {FakeImageHost::Mode::sized, 200, FakeImageHost::png(64, 64)});
    images.on("/files/user_7/avatar/new.png", {FakeImageHost::Mode::sized, 200, FakeImageHost::png(80, 80)});
    server.addAccount("a@example.com", "secret-pw", 7);

    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    DesktopPageWrapper::resetForTesting();
    Routes::webRouter().setSpaceProvider([] { return QStringLiteral("space-1"); });
    auto &history = GlobalRouteHistoryService::instance();
    // The history gets its first entry before the router is attached as navigator, and the router
    // is then sent to the same route by goTo().
    history.initializeWithRoute(start);
    history.setNavigator(&Routes::webRouter());
    QWidget *view = Routes::webRouter().view();
    // No layout manages the view, so it is given the window's size by hand.
    view->setParent(&window);
    view->setGeometry(0, 0, 1100, 760);
    window.resize(1100, 760);
    Routes::webRouter().goTo(start);
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
    settle();
}

AccountPagesFixture::~AccountPagesFixture()
{
    // Dialogs are closed and their events handled while the router and the services still exist.
    for (DesktopDialogHost *host : shownHosts())
        host->dismiss();
    settle();
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    // The window is a member and is destroyed after this body. A view that was still its child
    // would be deleted with it, so it is handed back before the routes are reset.
    Routes::webRouter().view()->setParent(nullptr);
    Routes::resetForTesting();
    base::resetAllForTesting();
}

QWidget *AccountPagesFixture::page() const
{
    return Routes::webRouter().view()->currentWidget();
}

QString AccountPagesFixture::currentKey() const
{
    // An empty key means that the history has no current route.
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

QString AccountPagesFixture::storedLogin() const
{
    return ConfigServiceImpl::instance()
        .readConfig<QString>(cloud_client::UserServiceImpl::kLoginInfoKey)
        .value_or(QString());
}

void AccountPagesFixture::signIn(const QString &email, const QString &password)
{
    // Goes through the account flow directly, with the login dialog's rules but without showing a
    // dialog.
    const auto outcome = base::test::wait(AccountFlows::instance().signIn(kLoginDialogRules, email, password, false));
    ASSERT_TRUE(outcome.ok);
}

void AccountPagesFixture::serveProfile(const QString &nickname, const QString &signature, const QString &avatar)
{
    profile = {{"id", 3}, {"uuid", "6f1c1d2e-0000-4000-8000-000000000001"}, {"userId", 7},
               {"nickname", nickname.toStdString()}, {"signature", signature.toStdString()},
               {"avatar", avatar.toStdString()}, {"deleted", false}};
    // The handlers capture `this` and read `profile` at each call, so an accepted update shows up
    // in the next getUserInfo answer.
    server.on("zoltUser", "getUserInfo", [this](const FakeCloudServer::Call &) { return FakeCloudServer::json(profile); });
    server.on("zoltUser", "updateUserInfo", [this](const FakeCloudServer::Call &call) {
        // Each request is recorded, refused or not, so tests can check what was sent in both
        // cases.
        updates << call.body["userInfo"];
        // Only an answer with code 200 changes the profile. An answer without a code counts as 0
        // and leaves it alone, so a refused save can be checked by reading the profile again.
        // Nickname and signature are taken over, and one missing from the request becomes empty.
        if (updateAnswer.value("code", 0) == 200) {
            profile["nickname"] = call.body["userInfo"].value("nickname", "");
            profile["signature"] = call.body["userInfo"].value("signature", "");
        }
        return FakeCloudServer::json(updateAnswer);
    });
}

bool AccountPagesFixture::waitFor(const std::function<bool()> &done, int ms)
{
    return waitUntil(done, ms);
}

void AccountPagesFixture::settle()
{
    // Handling one layout request can post another for a parent or child, so a few rounds are
    // made. No time is spent waiting, so replies from the fake server need waitFor().
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

void AccountPagesFixture::savePng(QWidget *widget, const QString &name) const
{
    settle();
    EXPECT_TRUE(ui_kit::test::saveGallery(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))))
        << name.toStdString();
}

QList<DesktopDialogHost *> AccountPagesFixture::shownHosts()
{
    QList<DesktopDialogHost *> hosts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            hosts.prepend(host);
    }
    return hosts;
}

QWidget *AccountPagesFixture::hostDialog(DesktopDialogHost *host)
{
    return host->dialog();
}

} // namespace tavrio::test
