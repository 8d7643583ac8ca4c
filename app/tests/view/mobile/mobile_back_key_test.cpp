#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/main/mobile_back_key.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// As the window system hands a key on: to the active window's focused widget.
void press(Qt::Key key)
{
    QWidget *window = QApplication::activeWindow();
    ASSERT_TRUE(window) << "no window has the keyboard";
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
}

class MobileBackKeyTest : public ::testing::TestWithParam<Qt::Key>
{
protected:
    void SetUp() override
    {
        shell = std::make_unique<MobileShellFixture>(false);
        // The pages read the current space, as after a start.
        SpaceConfig space;
        space.uuid = QStringLiteral("space-1");
        space.storagePath = shell->home.file(QStringLiteral("space"));
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("space-1")));
        // As the router does on a phone.
        MobileBackKey::install(Routes::webRouter().view());
        shell->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shell->window, 5000));
    }
    void TearDown() override { shell.reset(); }

    std::unique_ptr<MobileShellFixture> shell;
};

// The phone's pages, each opened from the tabs as a person opens it; the
// system's back (Qt::Key_Back), and Escape that nothing on the page took,
// leave it as its 返回 does.
TEST_P(MobileBackKeyTest, LeavesEachPhonePageAsItsBackButtonDoes)
{
    const QStringList pages{
        QStringLiteral("/mobile/settings"),   QStringLiteral("/mobile/about"),        QStringLiteral("/mobile/theme"),
        QStringLiteral("/mobile/privacy"),    QStringLiteral("/mobile/terms"),        QStringLiteral("/mobile/search"),
        QStringLiteral("/mobile/space/list"), QStringLiteral("/mobile/sync/list"),    QStringLiteral("/mobile/devices"),
        QStringLiteral("/mobile/lan"),        QStringLiteral("/mobile/project/list"),
    };
    for (const QString &location : pages) {
        SCOPED_TRACE(location.toStdString());
        ASSERT_EQ(shell->currentKey(), QStringLiteral("/mobile"));
        QPointer<QWidget> tabs = shell->page();
        GlobalRouteHistoryService::instance().push(shell->page(), NavigationHelper::createPageItem(location));
        ASSERT_TRUE(shell->waitFor([&] { return shell->currentKey() == location && shell->page() != tabs; }));
        shell->settle();
        if (location == pages.front())
            shell->savePng(&shell->window, QStringLiteral("mobile_back_key_page"));
        press(GetParam());
        EXPECT_TRUE(shell->waitFor([&] { return shell->currentKey() == QStringLiteral("/mobile"); }))
            << shell->currentKey().toStdString();
        if (HasFailure())
            return;
        shell->settle();
    }
}

// A sheet open over a page takes the key itself: it closes, the page stays.
TEST_P(MobileBackKeyTest, ClosesASheetFirst)
{
    GlobalRouteHistoryService::instance().push(shell->page(),
                                               NavigationHelper::createPageItem(QStringLiteral("/mobile/about")));
    ASSERT_TRUE(shell->waitFor([&] { return shell->currentKey() == QStringLiteral("/mobile/about"); }));
    QPointer<BottomSheetHost> sheet = new BottomSheetHost(shell->page(), new QLabel(QStringLiteral("笔记操作")), 0.4);
    showDesktopDialog(sheet.data());
    ASSERT_TRUE(shell->waitFor([&] { return sheet && sheet->isActiveWindow(); }));
    press(GetParam());
    EXPECT_TRUE(shell->waitFor([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(shell->currentKey(), QStringLiteral("/mobile/about"));
    press(GetParam());
    EXPECT_TRUE(shell->waitFor([&] { return shell->currentKey() == QStringLiteral("/mobile"); }));
}

INSTANTIATE_TEST_SUITE_P(Keys, MobileBackKeyTest, ::testing::Values(Qt::Key_Back, Qt::Key_Escape),
                         [](const auto &info) { return info.param == Qt::Key_Back ? "Back" : "Escape"; });

} // namespace
} // namespace tavrio::test
