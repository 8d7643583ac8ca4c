/*
 * Computes where an anchored menu goes, as plain geometry that keeps nothing between calls. The
 * position starts from an aligned point on the anchor plus the offset, then each axis is corrected
 * against the usable area, which is the overlay with the avoid areas cut out. Sideways, nesting
 * decides between clamping and flipping; vertically, the other side of the anchor is tried before
 * an edge.
 */
#include "ui_kit/popup/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace ui_kit {

QSizeF MenuLayout::maxMenuSize(const QSizeF &overlay)
{
    // An overlay smaller than 16 gives 0, not a negative size.
    return {std::max(0.0, overlay.width() - 16), std::max(0.0, overlay.height() - 16)};
}

QRectF MenuLayout::usableArea(const QSizeF &overlay) const
{
    const QRectF whole(QPointF(0, 0), overlay);
    if (avoidAreas.isEmpty())
        return whole;
    QList<QRectF> screens{whole};
    // Each area cuts the pieces left by the ones before it. In an 800 x 600 overlay, a full-height
    // area from x 390 to 410 leaves 0..390 and 410..800.
    for (const QRectF &f : avoidAreas) {
        QList<QRectF> next;
        for (const QRectF &s : screens) {
            if (s.top() >= f.top() && s.bottom() <= f.bottom()) {
                // A feature spanning the screen's height splits it into left and right.
                if (s.left() < f.left())
                    next.append(QRectF(QPointF(s.left(), s.top()), QPointF(f.left(), s.bottom())));
                if (s.right() > f.right())
                    next.append(QRectF(QPointF(f.right(), s.top()), QPointF(s.right(), s.bottom())));
            } else if (s.left() >= f.left() && s.right() <= f.right()) {
                if (s.top() < f.top())
                    next.append(QRectF(QPointF(s.left(), s.top()), QPointF(s.right(), f.top())));
                if (s.bottom() > f.bottom())
                    next.append(QRectF(QPointF(s.left(), f.bottom()), QPointF(s.right(), s.bottom())));
            } else {
                // An area that spans neither the piece's full height nor its full width leaves it
                // whole.
                next.append(s);
            }
        }
        screens = next;
    }
    if (screens.isEmpty())
        return whole;
    const QPointF c = anchorBounds.center();
    // Measured between centres, not edges; on a tie the earlier piece stays.
    auto distance = [&](const QRectF &r) { return std::hypot(r.center().x() - c.x(), r.center().y() - c.y()); };
    QRectF best = screens.first();
    for (const QRectF &s : screens)
        if (distance(s) < distance(best))
            best = s;
    return best;
}

QPointF MenuLayout::position(const QSizeF &overlay, const QSizeF &menu) const
{
    const QRectF &a = anchorBounds;
    const double w = menu.width(), h = menu.height();
    const double ax = alignment.resolvedX(rightToLeft);
    // Maps -1..1 onto the anchor: with left 100 and width 40, ax -1 gives 100, 0 gives 120 and 1
    // gives 140.
    const QPointF aligned(a.left() + (ax + 1) / 2 * a.width(), a.top() + (alignment.y + 1) / 2 * a.height());
    QPointF offset = menuOffset;
    if (alignment.directional && rightToLeft)
        offset.setX(-offset.x());
    double x = aligned.x() + offset.x();
    double y = aligned.y() + offset.y();
    // Right to left, the aligned point is the menu's top right corner.
    if (rightToLeft)
        x -= w;

    const QRectF u = usableArea(overlay);
    // Tested first, so the branches below can rely on the menu being narrower than the area.
    if (w >= u.width()) {
        x = u.left();
    } else if (x < u.left()) {
        if (!nested) {
            x = u.left();
        } else {
            const double tried = a.right() + menuOffset.x();
            x = tried + w <= u.right() ? tried : u.left();
        }
    } else if (x + w > u.right()) {
        if (!nested) {
            x = u.right() - w;
        } else {
            // Flips to the anchor's left: anchor left 500, width 200 and offset 0 give 300, kept
            // if still inside the area.
            const double tried = a.left() - w - menuOffset.x();
            x = tried >= u.left() ? tried : u.right() - w;
        }
    }

    if (h >= u.height()) {
        y = u.top();
    } else if (y < u.top()) {
        const double tried = a.bottom();
        y = tried + h <= u.bottom() ? tried : u.top();
    } else if (y + h > u.bottom()) {
        // Flips above: for an anchor at 500..540, height 200 and area bottom 600, y 540 would end
        // at 740, so 300 is tried; an offset of 8 makes it 292 when not nested.
        const double tried = a.top() - h;
        if (tried < u.top())
            y = u.bottom() - h;
        else
            y = nested ? tried : tried - menuOffset.y();
    }
    return {x, y};
}

bool menuOpensBelow(const QRectF &anchor, const QRectF &menu)
{
    return !(anchor.top() > menu.top());
}

} // namespace ui_kit
