/*
 * Supplies the divider's colours, taken from the kit defaults unless overridden; the hover colour
 * is the accent at 20 % opacity.
 */
#pragma once

#include "ui_kit/utils/style/kit_colors.h"

namespace ui_kit {

struct SplitLayoutStyle
{
    QColor line = defaultKitColors().splitColor;    // resting divider
    QColor activeLine = defaultKitColors().primary; // divider while dragging
    QColor handleHover = [] {
        QColor c = defaultKitColors().primary;
        c.setAlphaF(0.2f);
        return c;
    }();
};

} // namespace ui_kit
