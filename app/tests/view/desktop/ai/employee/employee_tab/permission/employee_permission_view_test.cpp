/*
 * Runs the permission tab as a user would, in a light and a dark theme: it builds the view on a
 * controller, clicks buttons and dialog controls, and checks the visible texts. Dialogs aren't
 * returned by the click that opens them, so a test looks for the open host afterwards. Stores go
 * to a scripted device and finish later, so a test waits for the recorded update or the toast
 * before it goes on. Some states are also saved as gallery pictures.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_view.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrio;
namespace text = employee_permission_text;

namespace {

// Searches the application's widgets for a dialog host. Hidden ones are skipped, so a host that
// has been closed but still exists isn't mistaken for the one just opened. Returns null when no
// dialog is showing.
DesktopDialogHost *openHost()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// A missing block gives an empty string, so the comparison in the test fails with a readable
// message instead of crashing on a null pointer.
QString shown(QWidget *root, const QString &name)
{
    auto *block = root->findChild<DesktopTextBlock *>(name);
    return block ? block->text() : QString();
}

// Searches below root only. Passing a section instead of the whole view picks the button belonging
// to that section. Null when there is none.
QAbstractButton *button(QWidget *root, const QString &name)
{
    return root->findChild<QAbstractButton *>(name);
}

// The parameter is the theme, true for dark.
class PermissionViewTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // The scripted device reports a failure unless told otherwise, so it is cleared here; a
        // test that wants a failing store sets one itself.
        device.failure.reset();
        AIDeviceClient::setFactory([this](const QString &) { return &device; });
    }
    void TearDown() override
    {
        // The factory hands out the address of the device member, so it is reset before the
        // fixture is destroyed.
        AIDeviceClient::setFactory({});
        base::setConsoleSinkForTesting({});
    }

    // Built with the fixture, ahead of the test body, so the theme is in force before any view is
    // created.
    test::ScopedKitTheme theme{GetParam()};
    test::ScriptedDevice device;
};

TEST_P(PermissionViewTest, TheTabShowsTypesRulesAndWarnsOfUnreadableEntries)
{
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    // Holds three readable whitelist rules plus one without tool, and two blacklist rules.
    employee.permissionConfig = QString::fromUtf8(
        R"({"whitelist":[{"tool":"file_read","arg":"path","pattern":"/workspace/src/.*\\.cpp","mode":"regex"},)"
        R"({"tool":"file_read","arg":"path","pattern":"/workspace/README.md","mode":"exact"},{"tool":"note_read","pattern":"","mode":"all"},)"
        R"({"pattern":"broken"}],"blacklist":[{"tool":"command_execute","arg":"command","pattern":"rm -rf /","mode":"exact"},)"
        R"({"tool":"web_fetch","pattern":"x"}]})");
    auto *controller = new EmployeePermissionController(employee);
    controller->setEmployee(employee);
    // One opened type has rules in the whitelist, the other in the blacklist; note_read stays
    // closed, although it has a rule.
    controller->togglePermissionExpanded(QStringLiteral("file_read"));
    controller->togglePermissionExpanded(QStringLiteral("command_execute"));
    EmployeePermissionView view(controller);
    view.resize(760, 1180);
    // The counts cover the rules that could be read, whether or not a row shows them: web_fetch
    // and the closed note_read are included, the broken entry is reported separately as 1.
    EXPECT_EQ(shown(&view, QStringLiteral("permissionCounts")), QStringLiteral("白名单 3 · 黑名单 2"));
    EXPECT_EQ(shown(&view, QStringLiteral("permissionUnreadable")), text::kUnreadable.arg(1));
    const auto rows = view.findChildren<PermissionRuleRow *>();
    // Two rows for file_read and one for command_execute. The closed note_read and web_fetch add
    // none.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->editButton()->accessibleName(), text::kEdit);
    auto *commandSection = view.findChild<QWidget *>(QStringLiteral("whitelistSection_command_execute"));
    ASSERT_TRUE(commandSection);
    // The command_execute rule is blacklisted, so the section of the same type on the whitelist
    // side has to stay without rows, though the type is open.
    EXPECT_TRUE(commandSection->findChildren<PermissionRuleRow *>().isEmpty());
    EXPECT_TRUE(
        test::saveGalleryPng(view, QStringLiteral("employee_permission_tab_") + (GetParam() ? "dark" : "light")));
    // Counts read whole.
    for (auto *badge : view.findChildren<EmployeeDetailBadge *>())
        EXPECT_EQ(badge->shownText(), badge->text()) << badge->text().toStdString() << " " << badge->width() << " "
                                                     << badge->sizeHint().width() << " " << badge->minimumWidth();
}

TEST_P(PermissionViewTest, TheRuleDialogAddsEditsAndRefusesAnEmptyPattern)
{
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    auto *controller = new EmployeePermissionController(employee);
    // Opened before the view is built, so that the section offers its add button and later shows
    // the new rule's row.
    controller->togglePermissionExpanded(QStringLiteral("file_write"));
    EmployeePermissionView view(controller);
    view.resize(760, 700);
    view.show();
    auto *section = view.findChild<QWidget *>(QStringLiteral("whitelistSection_file_write"));
    ASSERT_TRUE(section);
    button(section, QStringLiteral("permissionAddRule"))->click();
    DesktopDialogHost *host = openHost();
    ASSERT_TRUE(host);
    PermissionRuleDialogContent *content = PermissionRuleDialog::content(host);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->mode(), PermissionRuleMode::regex);
    EXPECT_EQ(content->patternField()->accessibleName(), QStringLiteral("匹配模式（正则表达式）"));
    // Wipes the last message, so the warning checked below must come from this click.
    Toast::show(nullptr, QString());
    PermissionRuleDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kPatternRequired);
    // A refused rule leaves the dialog open, and the same dialog is used for the next attempt.
    EXPECT_TRUE(host->isVisible());

    content->chip(PermissionRuleMode::exact)->click();
    EXPECT_EQ(content->patternField()->placeholderText(), text::kExactHint);
    // Typed with blanks at both ends, which the stored pattern no longer has.
    QTest::keyClicks(content->patternField(), QStringLiteral("  /workspace/a.txt "));
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_permission_rule_dialog_")
                                                          + (GetParam() ? "dark" : "light")));
    PermissionRuleDialog::primaryButton(host)->click();
    ASSERT_TRUE(test::waitUntil([&] { return device.updated.size() == 1; }));
    // Just the beginning is compared, up to the creation time, because this fixture doesn't fix
    // the clock.
    EXPECT_TRUE(device.updated.last().permissionConfig->startsWith(QStringLiteral(
        R"({"whitelist":[{"tool":"file_write","arg":"path","pattern":"/workspace/a.txt","mode":"exact",)")))
        << device.updated.last().permissionConfig->toStdString();

    // Edit to mode all: the field goes, the pattern becomes empty.
    auto *row = view.findChild<PermissionRuleRow *>();
    ASSERT_TRUE(row);
    row->editButton()->click();
    host = openHost();
    ASSERT_TRUE(host);
    content = PermissionRuleDialog::content(host);
    // The dialog opens with the pattern of the rule being edited.
    EXPECT_EQ(content->patternField()->text(), QStringLiteral("/workspace/a.txt"));
    content->chip(PermissionRuleMode::all)->click();
    // Asks whether the field is hidden within the content itself, regardless of whether the window
    // around it is on screen.
    EXPECT_FALSE(content->patternField()->isVisibleTo(content));
    PermissionRuleDialog::primaryButton(host)->click();
    // The addition made one store and the edit makes two more, the removal and then the changed
    // rule. Stopping at 2 would catch the state in between, with the rule gone.
    ASSERT_TRUE(test::waitUntil([&] { return device.updated.size() == 3; }));
    // Besides the empty pattern, the arg key that the exact rule had is gone as well.
    EXPECT_TRUE(device.updated.last().permissionConfig->startsWith(
        QStringLiteral(R"({"whitelist":[{"tool":"file_write","pattern":"","mode":"all",)")));
    ASSERT_EQ(controller->whitelist.size(), 1);
    EXPECT_EQ(controller->whitelist[0].mode(), PermissionRuleMode::all);
}

TEST_P(PermissionViewTest, ConfirmationsRunTheStoreAndToastItsOutcome)
{
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    auto *controller = new EmployeePermissionController(employee);
    EmployeePermissionView view(controller);
    view.resize(760, 700);
    view.show();
    button(&view, QStringLiteral("permissionAllowAll"))->click();
    // With no open host the cast gets null and returns null, so the assertion below reports it.
    auto *confirm = qobject_cast<DesktopConfirmDialog *>(openHost() ? openHost()->dialog() : nullptr);
    ASSERT_TRUE(confirm);
    if (!GetParam())
        EXPECT_TRUE(test::saveGalleryPng(*confirm, QStringLiteral("employee_permission_allow_all_confirm_light")));
    confirm->confirmButton()->click();
    // This toast comes after the store, so waiting for it also means the store is done.
    ASSERT_TRUE(test::waitUntil([] { return Toast::lastMessage() == EmployeePermissionController::kAllowedAllToast; }));
    EXPECT_EQ(shown(&view, QStringLiteral("permissionCounts")), QStringLiteral("白名单 14 · 黑名单 0"));

    // Set after the first store has succeeded, so only the clearing fails.
    device.failure = QStringLiteral("连接已断开");
    button(&view, QStringLiteral("permissionClear"))->click();
    confirm = qobject_cast<DesktopConfirmDialog *>(openHost() ? openHost()->dialog() : nullptr);
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(test::waitUntil(
        [] { return Toast::lastMessage() == QStringLiteral("同步权限配置到远程agent失败: 连接已断开"); }));
    // The view follows the lists, which stay cleared although the device refused the store.
    EXPECT_EQ(shown(&view, QStringLiteral("permissionCounts")), QStringLiteral("白名单 0 · 黑名单 0"));
}

// Names each run after its theme, so a failure shows dark or light instead of an index.
INSTANTIATE_TEST_SUITE_P(Themes, PermissionViewTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
