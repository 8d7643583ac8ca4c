/*
 * Holds three colours that default to the kit's palette each time a style is built.
 */
#pragma once

#include "ui_kit/utils/style/kit_colors.h"

namespace ui_kit {

struct HeatMapStyle
{
    QColor selectedBorder = defaultKitColors().grey;
    QColor labelText = defaultKitColors().text;
    QColor background = defaultKitColors().surface;
};

} // namespace ui_kit
