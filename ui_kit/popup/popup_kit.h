#pragma once

#include <QPointF>

namespace ui_kit {

// The options that tell the kit's two copies apart: the pages' kit and the
// block editor's. Popups remember their kit, so one kit's hideDropMenu never
// closes the other's popups.
struct PopupKit
{
    enum class Id { pages, editor };
    Id id = Id::pages;
    // Offset of anchored menus from their aligned point; none: the anchor's own.
    bool fixedMenuOffset = false;
    QPointF menuOffset;
    // Popups go to the nearest overlay host instead of the window's root overlay.
    bool nearestOverlay = false;
    // A shown popup takes the keyboard focus.
    bool autofocus = true;

    static const PopupKit &pages();
    static const PopupKit &editor();
};

} // namespace ui_kit
