/*
 * Sets up and tears down the world the mobile account tests run in: the user service pointed at a
 * loopback server, a routed shell window and a recorder for toasts. The services are process-wide
 * singletons, so the destructor has to bring pages and background work to rest before the members
 * go. In between, the helpers open routes, type into fields, and read back the route, the stored
 * login and the requests the server received.
 */
#include "app/tests/view/mobile/account/mobile_account_fixture.h"

#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/cloud_config_store.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "cloud_client/src/user_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

using cloud_client::test::FakeCloudServer;

MobileAccountFixture::MobileAccountFixture(bool dark) : shell(dark, QStringLiteral("/mobile/terms"))
{
    auto &users = cloud_client::UserServiceImpl::instance();
    users.setConfigStore(&CloudConfigStore::instance());
    users.setOfficialServerUrl(server.baseUrl());
    // Account pictures stay on loopback too; the fake has none, so the letter shows.
    server.imageHost = server.baseUrl() + QStringLiteral("/img/");
    server.addAccount(QStringLiteral("a@example.com"), QStringLiteral("secret-pw"), 7);
    // The sender is a singleton that outlives the fixture and the lambda holds `this`, so the
    // connection is kept for the destructor to cut.
    toastFeed = QObject::connect(&ToastEvents::instance(), &ToastEvents::shown,
                                 [this](const QString &message) { toasts << message; });
}

MobileAccountFixture::~MobileAccountFixture()
{
    // Dialogs are windows of their own, so leaving the page would not necessarily close them.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            host->dismiss();
    }
    // Work the pages started (profile reads, figures from the space's
    // database) ends before the services are reset under it.
    Routes::webRouter().goTo(QStringLiteral("/mobile/terms"));
    QElapsedTimer clock;
    clock.start();
    // Events are pumped for at least 300 ms, and for up to 10 s while detached work remains. Work
    // done after 120 ms still waits out the 300; work done after 2 s ends the loop then.
    while (clock.elapsed() < 300 || (content::runningDetached() > 0 && clock.elapsed() < 10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    MobileShellFixture::settle();
    QObject::disconnect(toastFeed);
}

void MobileAccountFixture::open(const QString &route, const QVariantMap &extra)
{
    // An empty map is passed as no extra at all, so a page opened without arguments sees none.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(route, extra.isEmpty() ? std::nullopt : std::optional(extra)));
    MobileShellFixture::settle();
}

QString MobileAccountFixture::path() const
{
    return Routes::webRouter().currentState().path;
}

QStringList MobileAccountFixture::backKeys() const
{
    QStringList keys;
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList())
        keys << item.key;
    return keys;
}

QString MobileAccountFixture::storedLogin() const
{
    // With no login stored this gives an empty string, which tests compare against to show that
    // nobody is signed in.
    return ConfigServiceImpl::instance()
        .readConfig<QString>(cloud_client::UserServiceImpl::kLoginInfoKey)
        .value_or(QString());
}

void MobileAccountFixture::signIn()
{
    const auto outcome = base::test::wait(AccountFlows::instance().signIn(
        kLoginPageRules, QStringLiteral("a@example.com"), QStringLiteral("secret-pw"), true));
    // ASSERT_TRUE in a helper leaves only the helper; the calling test runs on after a failure.
    ASSERT_TRUE(outcome.ok);
}

void MobileAccountFixture::serveProfile(const QString &nickname, const QString &signature)
{
    profile = {{"id", 3},
               {"uuid", "6f1c1d2e-0000-4000-8000-000000000001"},
               {"userId", 7},
               {"nickname", nickname.toStdString()},
               {"signature", signature.toStdString()},
               {"avatar", ""},
               {"deleted", false}};
    // The handler reads `profile` when a call arrives, so later changes to it show up in the next
    // answer.
    server.on("zoltUser", "getUserInfo",
              [this](const FakeCloudServer::Call &) { return FakeCloudServer::json(profile); });
    server.on("zoltUser", "updateUserInfo", [this](const FakeCloudServer::Call &call) {
        updates << call.body["userInfo"];
        // The update is recorded whatever the answer, but the profile changes only on code 200.
        // Setting another code in `updateAnswer` plays a refusal that leaves the old data in
        // place.
        if (updateAnswer.value("code", 0) == 200) {
            profile["nickname"] = call.body["userInfo"].value("nickname", "");
            profile["signature"] = call.body["userInfo"].value("signature", "");
        }
        return FakeCloudServer::json(updateAnswer);
    });
}

QList<FakeCloudServer::Call> MobileAccountFixture::callsTo(const QString &group, const QString &method) const
{
    QList<FakeCloudServer::Call> found;
    for (const auto &call : server.calls) {
        if (call.group == group && call.method == method)
            found << call;
    }
    return found;
}

void MobileAccountFixture::type(QWidget *field, const QString &text)
{
    ASSERT_TRUE(field);
    field->setFocus();
    // Keys are added to what the field already holds; clear it first to replace the text.
    QTest::keyClicks(field, text);
    MobileShellFixture::settle();
}

} // namespace tavrio::test
