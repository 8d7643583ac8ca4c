#pragma once

#include <QColor>

namespace ui_kit {

// The colour roles the kit's widgets paint with. The app's theme owns the real
// values and hands them in through each widget's style struct; these are the
// defaults used when nothing is handed in.
struct KitColors
{
    QColor primary;   // accent: active divider, focused tab indicator
    QColor splitColor; // resting divider line
    QColor grey;      // neutral marks: unfocused indicator, selected heat-map day
    QColor text;      // labels
    QColor surface;   // widget backgrounds
};

const KitColors &defaultKitColors();

} // namespace ui_kit
