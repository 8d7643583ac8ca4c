#pragma once

#include "editor/widget/edit_surface.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QString>

namespace editor::test {

// The entry labelled `label` in the first panel of the surface's drop menu;
// null while no menu is open.
inline ui_kit::DropMenuEntryView *dropMenuEntry(EditSurface &surface, const QString &label)
{
    auto *menu = surface.findChild<ui_kit::DropMenuWidget *>();
    if (!menu)
        return nullptr;
    for (auto *view : menu->panel(0)->findChildren<ui_kit::DropMenuEntryView *>())
        if (view->entry()->text.trimmed() == label)
            return view;
    return nullptr;
}

} // namespace editor::test
