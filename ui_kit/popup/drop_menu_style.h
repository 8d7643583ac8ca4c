#pragma once

#include "ui_kit/utils/app_color.h"

#include <QColor>

namespace ui_kit {

// The look of drop-down menu panels and entries; colours name theme roles.
struct DropMenuStyle
{
    QColor cardBackground;   // surface
    QColor cardShadow;       // shadow
    QColor cardOutline;      // divider: the edge where the shadow is faint, on top
    QColor highlight;        // primary at 20 %
    QColor text;             // body text
    QColor arrow;            // body text
    QColor arrowDisabled;    // hint
    int cardRadius = 4;
    int entryRadius = 5;
    int arrowSize = 16;

    static DropMenuStyle fromTheme(const AppColor &colors = appColor());
};

} // namespace ui_kit
