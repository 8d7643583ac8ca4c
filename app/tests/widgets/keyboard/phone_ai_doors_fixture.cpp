/*
 * Runs the phone layout's AI pages on top of the LAN fixture, while a separate driver object holds
 * the window and works the doors. SetUp prepares the environment and starts watching for stray
 * windows, openPhone shows a route and gives the driver its outside tap, and runPhoneDoors passes
 * the table to the runner shared with the other phone tests. openPhone has to come first, since
 * the tap reads driver.root.
 */
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"

#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"

#include <QFile>
#include <QTest>

namespace tavrio::test::doors {

void PhoneAiDoorsTest::SetUp()
{
    qputenv("TAVRIO_PLATFORM", "mobile");
    EmployeeLanTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is asked for here
    // before more is built on it.
    if (HasFatalFailure())
        return;
    installChatSelectors();
    _windows = std::make_unique<OwnWindows>();
    // The file pickers start in the home folder: the test's.
    _realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(_home->path()));
}

void PhoneAiDoorsTest::TearDown()
{
    // Null when SetUp stopped early.
    if (_windows)
        EXPECT_EQ(_windows->shown(), QString()) << "windows of their own on the phone";
    _windows.reset();
    driver.closeApp();
    ChatSelectorFactory::install({}, {});
    EmployeeLanTest::TearDown();
    qunsetenv("TAVRIO_PLATFORM");
    qputenv("HOME", _realHome);
}

void PhoneAiDoorsTest::openPhone(const QString &route)
{
    driver.openApp(route, GetParam());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return page() == route; })) << page().toStdString();
    driver.outside = [this] {
        const QList<QPoint> quiet = quietPoints(driver.root.get());
        ASSERT_FALSE(quiet.isEmpty()) << "no quiet point on the page";
        QTest::mouseClick(driver.root->windowHandle(), Qt::LeftButton, {}, quiet.back());
    };
}

QString PhoneAiDoorsTest::page() const
{
    const auto &current = GlobalRouteHistoryService::instance().current();
    return current ? current->key : QString();
}

void PhoneAiDoorsTest::runPhoneDoors(const DoorTable &doors, const KeysPlace &keys, const QString &name)
{
    runPhoneTable(driver, GetParam(), doors, keys, name);
}

} // namespace tavrio::test::doors
