#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace ui_kit {
class MvcController;
}

namespace tavrio {

// The four tabs of the main screen. The owner of each tab installs how its
// controller and page are made; a tab nobody installed shows a placeholder.
class MobileTabs final
{
public:
    enum Index { note = 0, doc = 1, message = 2, user = 3 };

    struct Tab
    {
        // Made once per main screen and kept for its life.
        std::function<ui_kit::MvcController *()> controller;
        std::function<QWidget *(ui_kit::MvcController *controller)> page;
    };

    static void install(int index, Tab tab);
    // The app's own page of a tab, unless one was installed already (tests install fakes first).
    static void installDefault(int index, Tab tab);
    static Tab find(int index);
    static void resetForTesting();

    // The tab's title as the bottom navigation labels it.
    static QString label(int index);
};

} // namespace tavrio
