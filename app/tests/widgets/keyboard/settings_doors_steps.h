#pragma once

#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/settings/settings_dialog_host.h"

#include <QTabBar>

#include <functional>

// Where the settings window's doors are: its window, a pane, a control of it.
namespace tavrio::test::doors::settings_doors {

inline SettingsDialogHost *settingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<SettingsDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// The pane of `category`, and in it the tab `tab` when it has tabs.
inline std::function<void(AppDoorsTest &)> settingsPane(const QString &category, int tab = -1)
{
    return [category, tab](AppDoorsTest &) {
        SettingsDialogHost *host = settingsWindow();
        ASSERT_TRUE(host);
        click(named(host, category));
        if (tab < 0)
            return;
        QTabBar *tabs = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            tabs = nullptr;
            for (QTabBar *bar : host->findChildren<QTabBar *>())
                if (bar->isVisible())
                    tabs = bar;
            return tabs != nullptr;
        }));
        click(tabs, tabs->tabRect(tab).center());
        ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == tab; }));
    };
}

inline std::function<QWidget *(AppDoorsTest &)> pressInSettings(const QString &control)
{
    return [control](AppDoorsTest &) {
        QPointer<QWidget> found = named(settingsWindow(), control);
        click(found);
        return found.data();
    };
}

} // namespace tavrio::test::doors::settings_doors
