#pragma once

#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"

#include <QWidget>

namespace ui_kit {
class DropMenuEntryView;
}

namespace tavrio {
class DesktopAiEmployeePage;
}

namespace tavrio::test {

// The AI team page in a window over the router, with device a's real agent
// stores behind it: employees, their sessions and unread messages.
class AiTeamPageTest : public EmployeeLanTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens "/ai/employee" through the page history, as the module tab and
    // the back button do.
    DesktopAiEmployeePage *open(const QVariantMap &params = {});
    // An employee on device a with its session, `unread` unread replies and
    // its newest message at `lastAt` ms.
    void storeConversation(const QString &id, const QString &name, int unread, qint64 lastAt, bool pinned = false);
    // The visible menu entry named `label`, once it shows.
    ui_kit::DropMenuEntryView *menuEntry(const QString &label);
    void pictures(const QString &name);

    QWidget window;
};

} // namespace tavrio::test
