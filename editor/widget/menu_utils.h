#pragma once

#include "ui_kit/popup/drop_menu.h"

#include <QPointF>

#include <vector>

namespace ui_kit {
class PopupWindowWidget;
}

namespace editor {

class YsEditController;

// The editor's right-click menu: copies, cut, pastes, the table sub-menu while
// the caret is in a table, undo and redo, and an
// empty paragraph above or below.
struct MenuUtils
{
    // The entries for the controller's state now; enabled flags and dimming
    // are taken once here.
    static std::vector<ui_kit::DropMenu> buildContextMenu(YsEditController &controller);
    // Opens the menu at `point` (the editor view's coordinates); needs the
    // view context. The editor gets the focus back however the menu closes.
    static ui_kit::PopupWindowWidget *showContextMenu(YsEditController &controller, const QPointF &point);
};

} // namespace editor
