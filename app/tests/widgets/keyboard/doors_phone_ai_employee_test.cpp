/*
 * Opens the dialogs of the phone employee pages: the list, the config tab and the permission tab,
 * each with its own door table. A test first stores the employee it needs, then opens the route,
 * brings the page to the state where the buttons show and calls runPhoneDoors. No text field holds
 * the keys here, so the keys argument stays empty, unlike in the chat tests.
 */
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"

#include "agent/src/service/employee_manager.h"
#include "base/testing/wait.h"

namespace tavrio::test::doors {

namespace {

// Ends in the class qualifier, so the entries below append only the method and the call it makes.
const QString kPermissions = QStringLiteral(
    "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_view.cpp EmployeePermissionView::");

} // namespace

const DoorTable &phoneEmployeeListDoors()
{
    static const DoorTable doors{
        {"employee_menu", {}, tapNamed(QStringLiteral("更多操作"), "MobileIconButton"), barrierCloses()},
        {"delete_employee",
         {QStringLiteral("app/view/mobile/ai/employee/mobile_employee_list_page.cpp "
                         "MobileEmployeeListPage::confirmDeleteEmployee › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             // The card's own ⋮, not the page's: the lower of the two.
             QWidget *card = nullptr;
             // Compares heights in root coordinates, because the buttons may have different
             // parents. With one at y 20 and another at y 180, the second wins whatever the search
             // order; on a tie the first found stays.
             for (QWidget *w : t.root->findChildren<QWidget *>())
                 if (w->isVisible() && w->accessibleName() == QStringLiteral("更多操作")
                     && (!card || w->mapTo(t.root.get(), QPoint()).y() > card->mapTo(t.root.get(), QPoint()).y()))
                     card = w;
             // ASSERT_TRUE returns without a value and cannot be used in a lambda that returns a
             // widget, so the failure is recorded here and the null return follows by hand.
             EXPECT_TRUE(card);
             if (!card)
                 return nullptr;
             // The card's menu has to be open before 删除员工 can be tapped in it. The button that
             // began the path is returned, not the menu entry.
             click(card);
             tapInSheet(QStringLiteral("删除员工"))(t);
             return card;
         },
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneEmployeeConfigDoors()
{
    static const DoorTable doors{
        {"bind_device",
         {QStringLiteral("app/view/mobile/ai/employee/detail/config/mobile_employee_config_view.cpp "
                         "EmployeeConfigView::showBindDeviceDialog › showDesktopDialog")},
         tapNamed(QStringLiteral("更换设备")),
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneEmployeePermissionDoors()
{
    // The edit and delete entries need a rule on screen, which the test prepares before it runs
    // this table.
    static const DoorTable doors{
        {"add_rule",
         {kPermissions + QStringLiteral("showAddRuleSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("添加")),
         sheetCloses()},
        {"edit_rule",
         {kPermissions + QStringLiteral("showEditRuleSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("编辑")),
         sheetCloses()},
        {"delete_rule",
         {kPermissions + QStringLiteral("confirmDeleteRule › showDesktopDialog")},
         tapNamed(QStringLiteral("删除")),
         sheetCloses()},
    };
    return doors;
}

namespace {

// Has no SetUp of its own, since the permission test needs a different employee record from the
// other two.
class PhoneEmployeeDoorsTest : public PhoneAiDoorsTest
{
};

// The employee list: a card's ⋮ and its 删除员工 question.
TEST_P(PhoneEmployeeDoorsTest, TheEmployeeListsDoorsCloseEveryWay)
{
    storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    openPhone(QStringLiteral("/mobile/ai/employee/list"));
    if (HasFatalFailure())
        return;
    // Waits for the stored employee's name, so that its card is there when the doors look for the
    // lower button.
    ASSERT_TRUE(named(driver.root.get(), QStringLiteral("代码助手")));
    runPhoneDoors(phoneEmployeeListDoors(), {}, QStringLiteral("employees"));
}

// An employee's 配置 tab: 更换设备 asks which device runs it.
TEST_P(PhoneEmployeeDoorsTest, TheConfigTabsDeviceDialogClosesEveryWay)
{
    storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    openPhone(QStringLiteral("/mobile/ai/employee/detail/e-1"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneEmployeeConfigDoors(), {}, QStringLiteral("employee_config"));
}

// An employee's 权限 tab with one rule: 添加, the rule's 编辑 and 删除.
TEST_P(PhoneEmployeeDoorsTest, ThePermissionTabsDoorsCloseEveryWay)
{
    agent::AiEmployeeEntity e = storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"));
    // One exact whitelist rule for file_read, so the tab has a single rule to edit or delete.
    e.permissionConfig = QStringLiteral(
        R"({"whitelist":[{"tool":"file_read","pattern":"/a","mode":"exact"}],"blacklist":[]})");
    // Saving is asynchronous. Waiting for it here means the page opens with the rule already
    // stored.
    base::test::wait(agent::EmployeeManagerImpl::getInstance(a).saveEmployee(e));
    openPhone(QStringLiteral("/mobile/ai/employee/detail/e-1"));
    if (HasFatalFailure())
        return;
    // The order matters: the tab first, then the type, and only then does the rule's 编辑 show.
    tapNamed(QStringLiteral("权限"))(driver);
    // The type that holds the rule, opened.
    tapNamed(QStringLiteral("文件读取"), "DesktopPressable")(driver);
    ASSERT_TRUE(named(driver.root.get(), QStringLiteral("编辑")));
    runPhoneDoors(phoneEmployeePermissionDoors(), {}, QStringLiteral("employee_permissions"));
}

// Two sizes for each of the three tests, so six runs.
INSTANTIATE_TEST_SUITE_P(Widths, PhoneEmployeeDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)),
                         widthName);

} // namespace
} // namespace tavrio::test::doors
