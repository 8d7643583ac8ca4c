/*
 * Drives the path from a click on the drawer's user card to the account dialog. The click closes
 * the drawer at once, and a modal host over the same frame follows only after the drawer's close
 * delay. The helper that looks for the visible host is polled twice, for the dialog's arrival and
 * for its departure. The size of the route history is taken before the click and compared
 * afterwards.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/note_frame_options.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/shell_pages.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_controller.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

DesktopDialogHost *shownUserInfoHost()
{
    // The host is a window of its own, so it is sought among the top-level widgets; the type of
    // the dialog inside tells it from other hosts.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && qobject_cast<UserInfoDialog *>(host->dialog()))
            return host;
    }
    return nullptr;
}

// The signed-in card opens the account dialog over the page once the drawer
// has slid away, instead of leaving the page for another route.
TEST(DrawerUserCard, SignedInCardClosesTheDrawerThenOpensTheAccountDialog)
{
    base::test::TempHome home;
    // History and wrapper state are static and outlive a test, so both are reset before the frame
    // is built.
    GlobalRouteHistoryService::resetForTesting();
    DesktopPageWrapper::resetForTesting();
    test::useTheme(false);
    registerKitViewOpeners();

    DesktopPageWrapper frame(test::noteFrameOptions());
    frame.resize(1000, 700);
    frame.show();

    ZoltDrawerView *drawer = frame.drawer();
    cloud_client::UserInfo user;
    user.id = 7;
    user.userName = QStringLiteral("linxiao");
    user.email = QStringLiteral("linxiao@example.com");
    // Setting the user by hand and refreshing the view gives a signed-in card without any login.
    drawer->controller()->userInfo = user;
    drawer->controller()->updateView();
    frame.openDrawer();
    // Jumping to the animation's end puts the drawer in its open place without a real wait, so the
    // card can take the click.
    frame.drawerAnimation()->setCurrentTime(DesktopPageWrapper::kDrawerSlideMs);
    auto *card = drawer->findChild<QWidget *>(QStringLiteral("drawerUserCard"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->accessibleName(), QStringLiteral("linxiao"));
    const auto historyBefore = GlobalRouteHistoryService::instance().backList().size();

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_FALSE(frame.isDrawerOpen());
    EXPECT_FALSE(shownUserInfoHost()) << "the dialog waits for the drawer to close";

    ASSERT_TRUE(test::waitUntil([] { return shownUserInfoHost() != nullptr; }, 10'000));
    // Timers may fire slightly early, so up to 20 ms less than the delay is accepted.
    EXPECT_GE(clock.elapsed(), ZoltDrawerView::kCloseDelayMs - 20);
    DesktopDialogHost *host = shownUserInfoHost();
    EXPECT_TRUE(host->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), host);
    EXPECT_EQ(host->parentWidget() ? host->parentWidget()->window() : nullptr, &frame);
    // No page was pushed: the user stays where they were.
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), historyBefore);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui_kit::test::saveGallery(host, QStringLiteral("drawer_user_card_dialog")));

    // The signal is only a request; the host has to answer it by going away.
    Q_EMIT qobject_cast<UserInfoDialog *>(host->dialog())->closeRequested();
    ASSERT_TRUE(test::waitUntil([] { return shownUserInfoHost() == nullptr; }, 10'000));
}

} // namespace
