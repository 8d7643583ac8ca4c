/*
 * Carries a view's settings into the controller, which copies the callback, position and default
 * size during onBuildLayout.
 */
#pragma once

#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QColor>

#include <optional>

class QWidget;

namespace ui_kit {

struct SplitLayoutConfig
{
    QWidget *primary = nullptr;
    QWidget *secondary = nullptr;
    double initialSize = 0;
    double defaultSize = 0;
    double secondaryMinSize = 0;
    PrimaryPosition position = PrimaryPosition::left;
    std::optional<QColor> dividerColor;
    bool drawerGesture = false;
    // When set, this pane fills the area; empty means a normal split.
    std::optional<Pane> pane;
    bool keepRatio = false;
    std::function<void()> onChanged;
};

} // namespace ui_kit
