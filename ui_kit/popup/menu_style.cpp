/*
 * Layers the optional properties of up to three menu styles into one and turns the result into
 * geometry: an outline path, a padding and a pair of size limits. The two default builders make a
 * style to use as the last layer, and the padding and size functions take a property or a whole
 * style together with a density passed separately. Nothing is kept between calls; every function
 * returns a new value.
 */
#include "ui_kit/popup/menu_style.h"

#include <algorithm>
#include <cmath>

namespace ui_kit {

QPainterPath menuShapePath(const MenuShape &shape, const QRectF &rect)
{
    // What is not a bubble is taken as a rounded shape, and std::get throws on anything else. A
    // third alternative in MenuShape would need its own branch here and in the two functions
    // below.
    if (const auto *bubble = std::get_if<BubbleShapeBorder>(&shape))
        return bubble->path(rect);
    QPainterPath path;
    const double r = std::get<RoundedMenuShape>(shape).radius;
    path.addRoundedRect(rect, r, r);
    return path;
}

std::optional<BorderSide> menuShapeSide(const MenuShape &shape)
{
    if (const auto *bubble = std::get_if<BubbleShapeBorder>(&shape))
        return bubble->side;
    return std::get<RoundedMenuShape>(shape).side;
}

MenuShape menuShapeWithSide(const MenuShape &shape, const BorderSide &side)
{
    if (const auto *bubble = std::get_if<BubbleShapeBorder>(&shape))
        return bubble->copyWith(side);
    RoundedMenuShape rounded = std::get<RoundedMenuShape>(shape);
    rounded.side = side;
    return rounded;
}

MenuStyle MenuStyle::resolve(const MenuStyle &a, const MenuStyle &t, const MenuStyle &d)
{
    MenuStyle r;
    // Only presence counts, so a property that is set to zero or to an invalid colour still beats
    // the later layers. A value is taken whole: a size from the first style is never mixed with
    // one from the second. A new field needs its own line below, or it stays empty in the result.
    auto pick = [](const auto &x, const auto &y, const auto &z) { return x ? x : y ? y : z; };
    r.backgroundColor = pick(a.backgroundColor, t.backgroundColor, d.backgroundColor);
    r.shadowColor = pick(a.shadowColor, t.shadowColor, d.shadowColor);
    r.surfaceTintColor = pick(a.surfaceTintColor, t.surfaceTintColor, d.surfaceTintColor);
    r.elevation = pick(a.elevation, t.elevation, d.elevation);
    r.padding = pick(a.padding, t.padding, d.padding);
    r.minimumSize = pick(a.minimumSize, t.minimumSize, d.minimumSize);
    r.fixedSize = pick(a.fixedSize, t.fixedSize, d.fixedSize);
    r.maximumSize = pick(a.maximumSize, t.maximumSize, d.maximumSize);
    r.side = pick(a.side, t.side, d.side);
    r.shape = pick(a.shape, t.shape, d.shape);
    r.mouseCursor = pick(a.mouseCursor, t.mouseCursor, d.mouseCursor);
    r.visualDensity = pick(a.visualDensity, t.visualDensity, d.visualDensity);
    r.alignment = pick(a.alignment, t.alignment, d.alignment);
    return r;
}

// Sizes, side and cursor stay unset, so menuSizeConstraints leaves a menu with these defaults
// between 0 and infinity.
MenuStyle MenuStyle::menuDefaults(const AppThemeData &theme)
{
    MenuStyle s;
    s.elevation = 3.0;
    s.shape = RoundedMenuShape{4, std::nullopt};
    s.alignment = Alignment::topEnd();
    s.backgroundColor = theme.surfaceContainer.isValid() ? theme.surfaceContainer : theme.surface;
    s.shadowColor = theme.shadow.isValid() ? theme.shadow : QColor(Qt::black);
    s.surfaceTintColor = QColor(Qt::transparent);
    s.padding = QMarginsF(0, 8, 0, 8);
    s.visualDensity = QPointF(0, 0);
    return s;
}

MenuStyle MenuStyle::menuBarDefaults(const AppThemeData &theme)
{
    MenuStyle s = menuDefaults(theme);
    s.alignment = Alignment::bottomStart();
    s.padding = QMarginsF(4, 0, 4, 0);
    return s;
}

QMarginsF densityAdjustedPadding(const std::optional<QMarginsF> &padding, const QPointF &density)
{
    // With padding (0, 8, 0, 8) and density (-1, -1), dx is 0 and dy is -4, which gives (0, 4, 0,
    // 4). At a vertical density of -3, 8 - 12 would be negative and becomes 0.
    const QMarginsF p = padding.value_or(QMarginsF());
    const double dx = std::max(0.0, density.x() * 4), dy = density.y() * 4;
    return QMarginsF(std::max(0.0, p.left() + dx), std::max(0.0, p.top() + dy), std::max(0.0, p.right() + dx),
                     std::max(0.0, p.bottom() + dy));
}

MenuSizeConstraints menuSizeConstraints(const MenuStyle &style, const QPointF &density)
{
    MenuSizeConstraints c;
    if (style.minimumSize) {
        c.minWidth = style.minimumSize->width();
        c.minHeight = style.minimumSize->height();
    }
    if (style.maximumSize) {
        c.maxWidth = style.maximumSize->width();
        c.maxHeight = style.maximumSize->height();
    }
    // The maximum must be in place first, as it is the upper bound here and wins over a larger
    // minimum; std::clamp needs it to be at least 0. A minimum width of 100 at density -2 becomes
    // 92, and with a maximum of 80 it ends at 80.
    c.minWidth = std::clamp(c.minWidth + density.x() * 4, 0.0, c.maxWidth);
    c.minHeight = std::clamp(c.minHeight + density.y() * 4, 0.0, c.maxHeight);
    // A fixed size yields to the limits: 50 against a minimum of 92 pins both ends to 92. An
    // infinite width or height leaves that axis as it was, so one axis can be fixed alone.
    if (style.fixedSize) {
        const double w = std::clamp(style.fixedSize->width(), c.minWidth, c.maxWidth);
        const double h = std::clamp(style.fixedSize->height(), c.minHeight, c.maxHeight);
        if (std::isfinite(style.fixedSize->width()))
            c.minWidth = c.maxWidth = w;
        if (std::isfinite(style.fixedSize->height()))
            c.minHeight = c.maxHeight = h;
    }
    return c;
}

} // namespace ui_kit
