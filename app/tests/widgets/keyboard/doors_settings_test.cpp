/*
 * Checks that keyboard focus survives the dialogs and menus of the settings window. A table pairs
 * each of them with the press that opens it and the pane that has to be showing first, and one
 * test hands that table to runDoors. The other test leaves the table aside and types its way
 * through the AI configuration form key by key. Both start at the chat route, show the settings
 * over the root widget and wait until that window is active, because typed keys belong to the
 * active window.
 */
#include "app/tests/widgets/keyboard/settings_doors_steps.h"
#include "app/view/desktop/settings/settings_view.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace tavrio::test::doors {

using namespace settings_doors;

// A row reads: id, the call that opens the door, the step that presses a control and returns it, a
// slot left empty throughout this table, and the step that brings up the pane holding the control.
const DoorTable &settingsWindowDoors()
{
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const DoorTable doors{
        {"language",
         {QStringLiteral(
             "app/view/desktop/settings/blocks/settings_drop_down.cpp SettingsDropDown::openMenu › showDropMenu")},
         pressInSettings(QStringLiteral("语言")),
         {},
         settingsPane(QStringLiteral("通用"))},
        {"create_ai_config",
         {QStringLiteral("app/view/desktop/settings/ai/dialogs/ai_config_dialog.cpp AIConfigDialog::showCreate › "
                         "showDesktopDialog")},
         pressInSettings(QStringLiteral("新建配置")),
         {},
         settingsPane(QStringLiteral("AI"), 0)},
        {"mcp_config",
         {QStringLiteral(
             "app/view/desktop/settings/ai/dialogs/mcp_config_dialog.cpp MCPConfigDialog::show › showDesktopDialog")},
         pressInSettings(QStringLiteral("编辑配置")),
         {},
         settingsPane(QStringLiteral("AI"), 1)},
        {"create_space",
         {QStringLiteral("app/view/desktop/settings/space/dialogs/create_space_dialog.cpp CreateSpaceDialog::show › "
                         "showDesktopDialog")},
         pressInSettings(QStringLiteral("创建配置")),
         {},
         settingsPane(QStringLiteral("空间"))},
        {"pattern_picker",
         {QStringLiteral("app/view/desktop/settings/appearance/appearance_settings_view.cpp "
                         "AppearanceSettingsView::showPatternPicker › showDesktopDialog")},
         pressInSettings(QStringLiteral("无花纹")),
         {},
         settingsPane(QStringLiteral("外观"))},
        {"background_picker",
         {QStringLiteral("app/view/desktop/settings/appearance/widgets/background_image_picker_dialog.cpp "
                         "BackgroundImagePickerDialog::show › showDesktopDialog")},
         pressInSettings(QStringLiteral("选择背景图")),
         {},
         settingsPane(QStringLiteral("外观"))},
        {"theme_picker",
         {QStringLiteral("app/view/desktop/settings/appearance/widgets/desktop_theme_picker.cpp "
                         "DesktopThemePicker::show › showDesktopDialog")},
         pressInSettings(QStringLiteral("默认")),
         {},
         settingsPane(QStringLiteral("外观"))},
        {"file_management",
         {QStringLiteral("app/view/desktop/settings/files/file_management_view.cpp FileManagementView::show › "
                         "showDesktopDialog")},
         pressInSettings(QStringLiteral("打开文件管理")),
         {},
         settingsPane(QStringLiteral("文件"))},
        {"export_logs",
         {QStringLiteral("app/view/desktop/settings/logs/logs_controller.cpp LogsController::exportLogs › "
                         "FileDialogService::saveFile")},
         pressInSettings(QStringLiteral("导出日志")),
         {},
         settingsPane(QStringLiteral("日志"))},
        {"log_detail",
         {QStringLiteral("app/view/desktop/settings/logs/widgets/log_detail_dialog.cpp LogDetailDialog::show › "
                         "showDesktopDialog")},
         [](AppDoorsTest &) -> QWidget * {
             // The row is found by its class name as the meta-object spells it, namespace
             // included; renaming or moving that class makes this search time out. Wrapping the
             // name in QByteArray compares the characters, where two bare char pointers would
             // compare addresses.
             QWidget *row = nullptr;
             EXPECT_TRUE(waitUntil([&] {
                 for (QWidget *w : settingsWindow()->findChildren<QWidget *>())
                     if (!row && w->isVisible() && QByteArray(w->metaObject()->className()) == "tavrio::LogListItem")
                         row = w;
                 // The pane needs at least one visible log row for this to end early; the null
                 // check on row above keeps the first match when there are several.
                 return row != nullptr;
             }));
             // Taken before the click, so if the press leads to the row being destroyed, the step
             // returns null and not a dangling pointer.
             QPointer<QWidget> pressed = row;
             click(row);
             return pressed.data();
         },
         {},
         settingsPane(QStringLiteral("日志"))},
        {"server_config",
         {QStringLiteral("app/view/desktop/settings/space/dialogs/server_config_dialog.cpp ServerConfigDialog::show › "
                         "showDesktopDialog")},
         pressInSettings(QStringLiteral("配置同步")),
         {},
         settingsPane(QStringLiteral("空间"))},
    };
    return doors;
}

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SettingsDoorsTest : public AppDoorsTest
{
};

// In the settings window, each dialog and drop-down a pane opens: closed any
// way, the keys are back where they were, never on the window's 关闭.
TEST_F(SettingsDoorsTest, ThePanesDoorsGiveTheKeysBackInTheSettingsWindow)
{
    openApp(QStringLiteral("/ai/chat"));
    SettingsView::show(root.get(), std::nullopt);
    // The window is tested for null first because early polls may run before it exists. The
    // assertion stops the test here, since steps such as the log row's use settingsWindow()
    // unchecked.
    ASSERT_TRUE(waitUntil([] { return settingsWindow() && settingsWindow()->isActiveWindow(); }));
    runDoors(settingsWindowDoors(), {}, QStringLiteral("settings"));
}

// The key typed into 创建AI配置's API 密钥, then Tab and more keys, as a person
// moves on to the address: the keys met on the way (显示, 清除) never reach
// the hidden key, and Tab goes on to API地址.
TEST_F(SettingsDoorsTest, TabOutOfTheSecretKeyTypesNothingIntoIt)
{
    openApp(QStringLiteral("/ai/chat"));
    SettingsView::show(root.get(), std::nullopt);
    ASSERT_TRUE(waitUntil([] { return settingsWindow() && settingsWindow()->isActiveWindow(); }));
    // settingsPane only builds the step; the second pair of parentheses runs it on this fixture.
    settingsPane(QStringLiteral("AI"), 0)(*this);
    // Has to be taken before the click: newTaker looks for what was not there earlier, and a list
    // made afterwards would already hold the dialog.
    const QList<QPointer<QWidget>> before = shownTakers();
    click(named(settingsWindow(), QStringLiteral("新建配置")));
    QWidget *dialog = newTaker(before);
    ASSERT_TRUE(dialog);
    // A platform of one's own asks for both.
    click(named(dialog, QStringLiteral("自定义平台")));
    // Matches on the start of the accessible name, so a label followed by further text still
    // counts, and skips fields that exist but are hidden. Returns null when none fits.
    auto field = [&](const QString &name) -> QLineEdit * {
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (edit->isVisible() && edit->accessibleName().startsWith(name))
                return edit;
        return nullptr;
    };
    QLineEdit *key = nullptr;
    QLineEdit *address = nullptr;
    // Both fields are looked up again on each poll, so the two pointers kept come from the same
    // pass, after the platform choice has taken effect.
    ASSERT_TRUE(waitUntil([&] {
        key = field(QStringLiteral("API 密钥"));
        address = field(QStringLiteral("API地址"));
        return key && address;
    })) <<
        [&] {
        // Runs only when the assertion fails, and lists the visible fields' names to show what the
        // form offered instead.
        std::string all;
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (edit->isVisible())
                all += " [" + edit->accessibleName().toStdString() + "]";
        return all;
    }();
    click(key);
    // Without this wait the first characters could be typed before the field has the focus.
    ASSERT_TRUE(waitUntil([&] { return key->hasFocus(); }));
    type(QStringLiteral("sk-test"));
    // Emptied so that the comparison at the end sees just what was typed; any prefilled address
    // would otherwise be mixed into it. Clearing from code leaves the focus on the key.
    address->clear();
    int tabs = 0;
    // Six Tabs at most, so a focus trap ends in a failed assertion and not an endless loop. With
    // two controls in between, "xy" is typed on each of them and the third Tab reaches the
    // address, leaving tabs at 3.
    while (!address->hasFocus() && tabs < 6) {
        press(Qt::Key_Tab);
        ++tabs;
        // Asked again after the Tab: typing on arrival would put "xy" in front of the address and
        // break the comparison below.
        if (!address->hasFocus())
            type(QStringLiteral("xy"));
    }
    // Checked before the address is typed, so a stray "xy" in the key is reported even when Tab
    // never gets to the address.
    EXPECT_EQ(key->text(), QStringLiteral("sk-test"));
    ASSERT_TRUE(address->hasFocus()) << keyboardPlace();
    type(QStringLiteral("http://127.0.0.1:18401/v1"));
    EXPECT_EQ(address->text(), QStringLiteral("http://127.0.0.1:18401/v1"));
    // Checked a second time to show that typing the address did not reach the key either.
    EXPECT_EQ(key->text(), QStringLiteral("sk-test"));
    press(Qt::Key_Escape);
}

} // namespace
} // namespace tavrio::test::doors
