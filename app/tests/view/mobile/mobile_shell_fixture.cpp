/*
 * Hosts the router's page stack in a 390 by 844 window for widget tests and drives it by route,
 * back step and mouse click. Router, tabs and route history are process-wide, so the constructor
 * resets them before use and the destructor resets them again, and two fixtures must not be alive
 * at once. Moves and clicks end in settle(), so a test can read page() or currentKey() right after
 * them; waitFor() serves results that arrive later.
 */
#include "app/tests/view/mobile/mobile_shell_fixture.h"

#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/fake_tab_filters.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

MobileShellFixture::MobileShellFixture(bool dark_, const QString &start, bool fakeTabs) : dark(dark_)
{
    base::resetAllForTesting();
    // Blocks until the store is open on a file in the temporary home, before the theme and the
    // tabs are set up.
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    useTheme(dark);
    MobileTabs::resetForTesting();
    if (fakeTabs)
        FakeTabs::install();
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([] { return QStringLiteral("space-1"); });
    auto &history = GlobalRouteHistoryService::instance();
    history.initializeWithRoute(start);
    history.setNavigator(&Routes::webRouter());
    QWidget *view = Routes::webRouter().view();
    view->setParent(&window);
    window.resize(390, 844);
    view->setGeometry(0, 0, 390, 844);
    Routes::webRouter().goTo(start);
    window.show();
    // The result is dropped on purpose: a window not exposed within 5 s does not fail the test
    // here.
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
    settle();
}

MobileShellFixture::~MobileShellFixture()
{
    settle();
    // Queries the pages started (the "我的" tab's figures, lists) end before
    // the services they run on are reset.
    QElapsedTimer clock;
    clock.start();
    // Gives up after 10 s, so a stuck query delays the teardown but cannot hang it.
    while (content::runningDetached() > 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    // A QWidget deletes its children, and `window` is destroyed after this body, so the router's
    // view must leave it first.
    Routes::webRouter().view()->setParent(nullptr);
    Routes::resetForTesting();
    resetMobileMainPagesForTesting();
    MobileTabs::resetForTesting();
    base::resetAllForTesting();
}

QWidget *MobileShellFixture::page() const
{
    return Routes::webRouter().view()->currentWidget();
}

MobileMainPage *MobileShellFixture::mainPage() const
{
    QWidget *p = page();
    // findChild() looks at descendants only, so this is null on a route whose page holds no
    // MobileMainPage.
    return p ? p->findChild<MobileMainPage *>() : nullptr;
}

QString MobileShellFixture::currentKey() const
{
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

void MobileShellFixture::go(const QString &location, const QVariant &extra)
{
    Routes::webRouter().goTo(location, extra);
    settle();
}

void MobileShellFixture::back()
{
    Routes::webRouter().pop();
    settle();
}

void MobileShellFixture::tap(QWidget *widget)
{
    // ASSERT_TRUE returns from tap() only; the calling test goes on after a null widget, with the
    // failure recorded.
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

void MobileShellFixture::settle()
{
    // Handling one layout request can post another to the parent, hence the repeats. Four rounds
    // is a fixed bound, not a wait until idle.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

bool MobileShellFixture::waitFor(const std::function<bool()> &done, int ms)
{
    return waitUntil(done, ms);
}

QString MobileShellFixture::savePng(QWidget *widget, const QString &name) const
{
    settle();
    const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
    EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    return ui_kit::test::galleryPath(full);
}

} // namespace tavrio::test
