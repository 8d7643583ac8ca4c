/*
 * Opens the mobile device list in a space that has no device host to reach, and checks what the
 * user sees and what is logged, in both themes. The fixture resets the shared device services
 * around each test and collects console lines, and the test makes a space current before it opens
 * the page.
 */
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_manager_service.h"
#include "app/tests/view/mobile/devices/mobile_devices_fixture.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/devices/mobile_device_list_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

class MobileDeviceListOffline : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MobileShellFixture>(GetParam());
        resetMobileDeviceLayer();
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
    }
    void TearDown() override
    {
        // Pending loads end while the shell still exists. The sink is cleared last, since it
        // captures this fixture and would otherwise outlive it.
        drainMobileShell();
        resetMobileDeviceLayer();
        f.reset();
        base::setConsoleSinkForTesting({});
    }
    // Null when another page is open, which the test asserts against before using the list.
    MobileDeviceListPage *list() const { return qobject_cast<MobileDeviceListPage *>(f->page()); }
    QStringList texts() const
    {
        QStringList out;
        for (auto *t : list()->emptyState()->findChildren<MobileText *>())
            out << t->text();
        return out;
    }

    std::unique_ptr<MobileShellFixture> f;
    QStringList console;
};

TEST_P(MobileDeviceListOffline, WithoutALanConnectionTheEmptyStateSaysSo)
{
    SpaceConfig space;
    space.uuid = QStringLiteral("offline-space");
    space.storagePath = f->home.file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("offline-space")));
    f->go(QStringLiteral("/mobile/devices"));
    ASSERT_TRUE(list());
    // The failed refresh must have ended first; until then the empty state and the log line may
    // not be there.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !list()->controller()->isLoading(); }, 15000));
    MobileShellFixture::settle();
    ASSERT_TRUE(list()->emptyState());
    // The stack shows the wrapper around the empty state, so the parent is compared.
    EXPECT_EQ(list()->body()->currentWidget(), list()->emptyState()->parentWidget());
    EXPECT_TRUE(texts().contains(MobileDeviceListPage::kNotConnected));
    EXPECT_TRUE(texts().contains(MobileDeviceListPage::kNotConnectedHint));
    // contains() on a string list matches a whole line, not a part of one.
    EXPECT_TRUE(console.contains(QStringLiteral("[MobileDevice] refreshDevices error: 未连接到服务器")))
        << console.join(u'\n').toStdString();
    f->savePng(&f->window, QStringLiteral("mobile_device_list_offline"));
}

// The names replace the index in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDeviceListOffline, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
