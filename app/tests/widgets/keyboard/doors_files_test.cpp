/*
 * Checks that the file dialog opened from the settings' background dialog hands the keyboard back
 * to the button that opened it. The table's one row finds that button by name when it is pressed,
 * in the visible dialog that is not the settings window. The test therefore has to open settings,
 * then the background dialog, before it passes the table to runDoors.
 */
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// The dialog shown over the settings window, or the settings window itself.
DesktopDialogHost *shownDialog(bool settings)
{
    // Both kinds of window cast to DesktopDialogHost, so the second cast tells them apart: true
    // takes the settings host, false the other. Null while neither shows, which lets waitUntil
    // poll it.
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible()
                                                               && bool(qobject_cast<SettingsDialogHost *>(w)) == settings)
            found = host;
    return found;
}

std::function<QWidget *(AppDoorsTest &)> pressInBackgroundDialog(const QString &name)
{
    return [name](AppDoorsTest &) {
        QPointer<QWidget> control = named(shownDialog(false), name);
        click(control);
        return control.data();
    };
}

} // namespace

const DoorTable &appearanceFileDoors()
{
    static const DoorTable doors{
        {"background_file",
         {QStringLiteral("app/view/desktop/settings/appearance/appearance_settings_controller.cpp "
                         "AppearanceSettingsController::AppearanceSettingsController › FileDialogService::openFile")},
         pressInBackgroundDialog(QStringLiteral("选择新图片"))},
    };
    return doors;
}

namespace {

class FileDoorsTest : public AppDoorsTest
{
};

// 外观's 背景图 dialog: its 选择新图片 opens the app's file dialog, which,
// closed any way, gives the keys back to that button.
TEST_F(FileDoorsTest, TheBackgroundsFileDialogGivesTheKeysBackToItsButton)
{
    openApp(QStringLiteral("/note"));
    SettingsView::show(root.get(), std::nullopt);
    ASSERT_TRUE(waitUntil([] { return shownDialog(true) && shownDialog(true)->isActiveWindow(); }));
    click(named(shownDialog(true), QStringLiteral("外观")));
    click(named(shownDialog(true), QStringLiteral("选择背景图")));
    ASSERT_TRUE(waitUntil([] { return shownDialog(false) && shownDialog(false)->isActiveWindow(); }));
    runDoors(appearanceFileDoors(), {}, QStringLiteral("appearance"));
    if (HasFatalFailure())
        return;
    // Closing may delete the host, so the guard turning null counts as closed, just as a hidden
    // host does.
    QPointer<DesktopDialogHost> host = shownDialog(false);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }));
}

} // namespace
} // namespace tavrio::test::doors
