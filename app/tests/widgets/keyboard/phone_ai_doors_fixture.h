#pragma once

#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"

namespace tavrio::test::doors {

// The phone's AI pages in the app's window, 390 or 480 wide, over two devices
// of the space on a loopback LAN host, this one a, as the phone reaches its
// agents; the doors are run by the window's own door runner.
class PhoneAiDoorsTest : public EmployeeLanTest, public ::testing::WithParamInterface<QSize>
{
public:
    void SetUp() override;
    void TearDown() override;

    void openPhone(const QString &route);
    QString page() const;
    void runPhoneDoors(const DoorTable &doors, const KeysPlace &keys, const QString &page);

    // The window's door runner: it opens the app and drives the doors in it.
    struct Driver final : AppDoorsTest
    {
        void TestBody() override {}
    } driver;

private:
    QByteArray _realHome;
    std::unique_ptr<OwnWindows> _windows;
};

} // namespace tavrio::test::doors
