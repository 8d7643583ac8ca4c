#pragma once

#include <QWidget>

#include <functional>

namespace ui_kit {
class MvcController;
}

namespace tavrio {

class MobileTabFilters;

// What the notes tab needs of its task sub-tab, installed by the task pages:
// a controller that also serves the drawer, and the view over it.
struct MobileNoteTaskTab
{
    std::function<ui_kit::MvcController *(QObject *owner)> createController;
    std::function<MobileTabFilters *(ui_kit::MvcController *)> filters;
    std::function<QWidget *(ui_kit::MvcController *)> createView;
    // The task menu of the bar's "more" button, over the view made above.
    std::function<void(QWidget *view)> openMenu;

    static void install(MobileNoteTaskTab tab);
    static const MobileNoteTaskTab &installed();
};

} // namespace tavrio
