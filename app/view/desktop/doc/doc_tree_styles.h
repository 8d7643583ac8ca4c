#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "ui_kit/popup/drop_menu.h"

#include <functional>

namespace tavrio {

// Looks and menu entries shared by the tree pane's rows, header and buttons.
namespace doc_tree_style {

// A round icon button: hover on the neutral soft surface, pressed on the pressed surface.
ButtonStyle roundIconButton(const DesktopLayoutTokens &tokens, int side, const QColor &foreground);

// Entries of the pane's drop menus; an action hides the menu first.
ui_kit::DropMenu menuEntry(const QString &text, const QString &glyph, std::function<void()> action,
                           bool danger = false);
ui_kit::DropMenu menuDivider();
// A row that only shows something (a progress circle, a status text).
ui_kit::DropMenu menuStatusRow(const QString &name, std::function<QWidget *()> content);

} // namespace doc_tree_style

} // namespace tavrio
