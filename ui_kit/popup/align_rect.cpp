/*
 * Works out where a popup child goes using plain arithmetic on rectangles, with no state kept
 * between calls. The child's size comes first from popupChildSize, popupStackOffset needs that
 * size, and placePopupChild takes both results. The last step replaces the stack offset only when
 * an anchor rectangle and an alignment are both set.
 */
#include "ui_kit/popup/align_rect.h"

#include <algorithm>

namespace ui_kit {

QPointF alignRect(const Alignment &a, const QRectF &anchor, const QSizeF &size,
                  std::optional<VerticalAlignment> vertical)
{
    const double l = anchor.left(), t = anchor.top(), r = anchor.right(), b = anchor.bottom();
    const double cx = anchor.center().x(), cy = anchor.center().y();
    const double w = size.width(), h = size.height();
    // Only the centerLeft and centerRight cases use this. For an anchor from y 100 to 140 and a
    // box 60 high, top gives 100, bottom gives 80 and unset gives 90.
    auto sideY = [&] {
        if (vertical == VerticalAlignment::top)
            return t;
        if (vertical == VerticalAlignment::bottom)
            return b - h;
        return cy - h / 2;
    };
    if (a == Alignment::topLeft())
        return {l, t - h};
    if (a == Alignment::topCenter())
        return {cx - w / 2, t - h};
    if (a == Alignment::topRight())
        return {r - w, t - h};
    if (a == Alignment::centerLeft())
        return {l - w, sideY()};
    if (a == Alignment::centerRight())
        return {r, sideY()};
    if (a == Alignment::bottomLeft())
        return {l, b};
    if (a == Alignment::bottomCenter())
        return {cx - w / 2, b};
    if (a == Alignment::bottomRight())
        return {r - w, b};
    return {cx, cy};
}

QSizeF popupChildSize(const PopupPosition &p, const QSizeF &preferred, const QSizeF &stack)
{
    // Given sizes are the inner box's; a preferred size is the child's own.
    const double bandW = p.insets.left() + p.insets.right(), bandH = p.insets.top() + p.insets.bottom();
    double w = preferred.width(), h = preferred.height();
    // A fixed size wins over opposite edges, and those win over the preferred size. Only the fixed
    // size gets the band added: with left 10 and right 20 in a stack 200 wide, the whole child is
    // 170 wide.
    if (p.width)
        w = std::max(0.0, *p.width) + bandW;
    else if (p.left && p.right)
        w = std::max(0.0, stack.width() - *p.left - *p.right);
    if (p.height)
        h = std::max(0.0, *p.height) + bandH;
    else if (p.top && p.bottom)
        h = std::max(0.0, stack.height() - *p.top - *p.bottom);
    return {std::max(0.0, w), std::max(0.0, h)};
}

QPointF popupStackOffset(const PopupPosition &p, const QSizeF &child, const QSizeF &stack,
                         bool rightToLeft)
{
    double x = rightToLeft ? stack.width() - child.width() : 0;
    double y = 0;
    if (p.left)
        x = *p.left;
    else if (p.right)
        x = stack.width() - *p.right - child.width();
    if (p.top)
        y = *p.top;
    else if (p.bottom)
        y = stack.height() - *p.bottom - child.height();
    return {x, y};
}

namespace {

int overflowScore(const QPointF &o, const QSizeF &c, const QSizeF &s)
{
    // Counts the axes that stick out, not by how much, so the score is 0 to 2. Touching an edge
    // exactly is no overflow.
    int score = 0;
    if (o.x() < 0 || o.x() + c.width() > s.width())
        ++score;
    if (o.y() < 0 || o.y() + c.height() > s.height())
        ++score;
    return score;
}

QPointF clampInside(QPointF o, const QSizeF &c, const QSizeF &s)
{
    // min first, then max: a child larger than the stack sits at 0.
    o.setX(std::max(std::min(o.x(), s.width() - c.width()), 0.0));
    o.setY(std::max(std::min(o.y(), s.height() - c.height()), 0.0));
    return o;
}

} // namespace

QPointF placePopupChild(const PopupPosition &p, const QPointF &stackOffset, const QSizeF &child,
                        const QSizeF &stack)
{
    if (!p.anchorRect)
        return p.keepInside ? clampInside(stackOffset, child, stack) : stackOffset;
    // An anchor without an alignment keeps the stack offset as it is, even when keepInside is set.
    if (!p.alignment)
        return stackOffset;
    const QRectF &a = *p.anchorRect;
    // The inner box is aligned; the band lies around it.
    const QSizeF inner(child.width() - p.insets.left() - p.insets.right(),
                       child.height() - p.insets.top() - p.insets.bottom());
    const QPointF band(p.insets.left(), p.insets.top());
    // Taking off the band turns the inner box's corner into the child's. With a top inset of 8 and
    // an anchor bottom at 50, bottomLeft puts the child's top at 42.
    QPointF offset = alignRect(*p.alignment, a, inner, p.verticalAlignment) - band;
    if (p.fallbackAlignment) {
        const QPointF fallback = alignRect(*p.fallbackAlignment, a, inner, p.verticalAlignment) - band;
        // The fallback must overflow on strictly fewer axes, so a tie keeps the main alignment.
        // Both scores use the child's full size, band included.
        if (overflowScore(fallback, child, stack) < overflowScore(offset, child, stack))
            offset = fallback;
    }
    // Strict comparisons make an anchor that only touches the stack's edge count as out of view.
    const bool anchorVisible = stack.width() > a.left() && a.right() > 0
                               && stack.height() > a.top() && a.bottom() > 0;
    // An anchor scrolled out of view takes its popup along instead of pinning it.
    if (p.keepInside && anchorVisible)
        offset = clampInside(offset, child, stack);
    return offset;
}

} // namespace ui_kit
