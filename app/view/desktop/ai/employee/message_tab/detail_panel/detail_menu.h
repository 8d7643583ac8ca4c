#pragma once

#include "ui_kit/popup/drop_menu.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tavrio {

// The detail panel's drop-down menus: glyph and text entries that close the
// menu first and then act, shown under an anchor's bottom right.
namespace detail_menu {

struct Look
{
    int itemHeight = 36;
    int width = 140;
    int iconPx = 14;
    int textPx = 12;
};

ui_kit::DropMenu entry(const QString &text, const QString &glyph, const Look &look, bool danger,
                       std::function<void()> action);
void show(QWidget *anchor, std::vector<ui_kit::DropMenu> entries, const Look &look);

} // namespace detail_menu
} // namespace tavrio
