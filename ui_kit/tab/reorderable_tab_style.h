#pragma once

#include "ui_kit/utils/style/kit_colors.h"

namespace ui_kit {

struct ReorderableTabStyle
{
    QColor accent = defaultKitColors().primary;   // indicator while the view has focus
    QColor unfocused = defaultKitColors().grey;   // indicator otherwise
    QColor titleText = defaultKitColors().text;   // default title labels
    double tabHeight = 36;
    double indicatorThickness = 2;
};

} // namespace ui_kit
