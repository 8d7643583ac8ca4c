#pragma once

#include "ui_kit/popup/alignment.h"
#include "ui_kit/popup/bubble_shape_border.h"
#include "ui_kit/utils/app_color.h"

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <limits>
#include <optional>
#include <variant>

namespace ui_kit {

struct RoundedMenuShape
{
    double radius = 4;
    std::optional<BorderSide> side;
    friend bool operator==(const RoundedMenuShape &, const RoundedMenuShape &) = default;
};

using MenuShape = std::variant<RoundedMenuShape, BubbleShapeBorder>;

QPainterPath menuShapePath(const MenuShape &shape, const QRectF &rect);
std::optional<BorderSide> menuShapeSide(const MenuShape &shape);
MenuShape menuShapeWithSide(const MenuShape &shape, const BorderSide &side);

// A menu's look and placement, each property optional so that styles layer:
// the anchor's, then the theme's, then the defaults.
struct MenuStyle
{
    std::optional<QColor> backgroundColor;
    std::optional<QColor> shadowColor;
    std::optional<QColor> surfaceTintColor;
    std::optional<double> elevation;
    std::optional<QMarginsF> padding;
    std::optional<QSizeF> minimumSize;
    std::optional<QSizeF> fixedSize;
    std::optional<QSizeF> maximumSize;
    std::optional<BorderSide> side;
    std::optional<MenuShape> shape;
    std::optional<Qt::CursorShape> mouseCursor;
    // Density steps (horizontal, vertical); each step is 4 pixels.
    std::optional<QPointF> visualDensity;
    std::optional<Alignment> alignment;

    // Each property from the first style that has it.
    static MenuStyle resolve(const MenuStyle &anchor, const MenuStyle &theme, const MenuStyle &defaults);
    // Defaults of a menu panel, and of a root menu's placement.
    static MenuStyle menuDefaults(const AppThemeData &theme);
    static MenuStyle menuBarDefaults(const AppThemeData &theme);
};

// Padding grown by the density: horizontal never shrinks, every side at least 0.
QMarginsF densityAdjustedPadding(const std::optional<QMarginsF> &padding, const QPointF &density);

struct MenuSizeConstraints
{
    double minWidth = 0;
    double minHeight = 0;
    double maxWidth = std::numeric_limits<double>::infinity();
    double maxHeight = std::numeric_limits<double>::infinity();
};
MenuSizeConstraints menuSizeConstraints(const MenuStyle &style, const QPointF &density);

} // namespace ui_kit
