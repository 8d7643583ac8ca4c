#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"

#include <QTabBar>
#include <QTest>

namespace tavrio::test::doors {

namespace {

SettingsDialogHost *settingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<SettingsDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// The pane of `category`, and in it the tab `tab` when it has tabs.
std::function<void(AppDoorsTest &)> settingsPane(const QString &category, int tab = -1)
{
    return [category, tab](AppDoorsTest &) {
        SettingsDialogHost *host = settingsWindow();
        ASSERT_TRUE(host);
        click(named(host, category));
        if (tab < 0)
            return;
        QTabBar *tabs = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (tabs = host->findChild<QTabBar *>()) && tabs->isVisible(); }));
        click(tabs, tabs->tabRect(tab).center());
        ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == tab; }));
    };
}

std::function<QWidget *(AppDoorsTest &)> pressInSettings(const QString &control)
{
    return [control](AppDoorsTest &) {
        QPointer<QWidget> found = named(settingsWindow(), control);
        click(found);
        return found.data();
    };
}

} // namespace

const DoorTable &settingsWindowDoors()
{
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

class SettingsDoorsTest : public AppDoorsTest
{
};

// In the settings window, each dialog and drop-down a pane opens: closed any
// way, the keys are back where they were, never on the window's 关闭.
TEST_F(SettingsDoorsTest, ThePanesDoorsGiveTheKeysBackInTheSettingsWindow)
{
    openApp(QStringLiteral("/ai/chat"));
    SettingsView::show(root.get(), std::nullopt);
    ASSERT_TRUE(waitUntil([] { return settingsWindow() && settingsWindow()->isActiveWindow(); }));
    runDoors(settingsWindowDoors(), {}, QStringLiteral("settings"));
}

} // namespace
} // namespace tavrio::test::doors
