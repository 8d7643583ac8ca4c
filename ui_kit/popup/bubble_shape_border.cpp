/*
 * Builds a speech bubble's outline as one closed clockwise path and strokes it. The body is the
 * rect less the arrow's height on one side, and the arrow is spliced into that side while the path
 * travels around the body. Painting does nothing without a side, and scaled() and copyWith()
 * return changed copies that leave the original as it was.
 */
#include "ui_kit/popup/bubble_shape_border.h"

#include <QPainter>

#include <cmath>

namespace ui_kit {

// The base values mark the point arrowRadius up the slanted edge from its foot, and the tip values
// a point on the same edge just short of the tip. With the defaults (height 12, half width 9,
// radius 3) the slant is 15 long, the base point lies 1.8 along and 2.4 across, and the tip point
// 2.4 along and 3.2 across.
BubbleBorderArrowProperties BubbleShapeBorder::arrowProperties() const
{
    BubbleBorderArrowProperties p;
    const double h = arrowHeight, r = arrowRadius;
    p.halfWidth = arrowWidth / 2;
    const double s = std::sqrt(h * h + p.halfWidth * p.halfWidth);
    // Without a positive width the insets stay zero, which avoids dividing by zero below.
    if (s <= 0 || p.halfWidth <= 0)
        return p;
    p.baseAlong = p.halfWidth * r / s;
    p.baseAcross = p.baseAlong * h / p.halfWidth;
    p.tipAlong = r * h / s;
    p.tipAcross = h * p.tipAlong / p.halfWidth;
    return p;
}

QRectF BubbleShapeBorder::body(const QRectF &rect) const
{
    QRectF b = rect;
    switch (arrowDirection) {
    case ArrowDirection::up: b.setTop(rect.top() + arrowHeight); break;
    case ArrowDirection::right: b.setRight(rect.right() - arrowHeight); break;
    case ArrowDirection::down: b.setBottom(rect.bottom() - arrowHeight); break;
    case ArrowDirection::left: b.setLeft(rect.left() + arrowHeight); break;
    }
    return b;
}

namespace {

// Short clockwise quarter arc from the path's current point around a corner.
void cornerArc(QPainterPath &path, const QRectF &ellipse, double startAngle)
{
    // When both radii are zero the ellipse's centre is the corner itself, so the line gives a
    // sharp corner.
    if (ellipse.width() <= 0 || ellipse.height() <= 0) {
        path.lineTo(ellipse.center());
        return;
    }
    // Qt counts angles counter-clockwise from three o'clock, so a sweep of -90 runs clockwise, in
    // step with the rest of the path.
    path.arcTo(ellipse, startAngle, -90);
}

} // namespace

QPainterPath BubbleShapeBorder::path(const QRectF &rect) const
{
    const double l0 = rect.left(), t0 = rect.top(), r0 = rect.right(), b0 = rect.bottom();
    const QRectF bd = body(rect);
    const double L = bd.left(), T = bd.top(), R = bd.right(), B = bd.bottom();
    const QSizeF tl = borderRadius.topLeft, tr = borderRadius.topRight;
    const QSizeF br = borderRadius.bottomRight, bl = borderRadius.bottomLeft;
    const BubbleBorderArrowProperties a = arrowProperties();
    const double hw = a.halfWidth, r = arrowRadius;
    const bool horizontalSide = arrowDirection == ArrowDirection::up || arrowDirection == ArrowDirection::down;
    const double length = horizontalSide ? R - L : B - T;
    // The tip's distance from the body's left or top end. arrowOffset wins over
    // arrowOffsetFromEnd, and with neither the arrow is centred: on a side 200 long, 30 from the
    // end gives 170. Nothing bounds it here, so the offset has to leave room for half the arrow,
    // its radius and the corner.
    const double p = arrowOffset ? *arrowOffset
                                 : arrowOffsetFromEnd ? length - *arrowOffsetFromEnd : length / 2;
    const double x0 = L + p, y0 = T + p;

    QPainterPath path;
    // The blocks below follow the clockwise order of the sides, and each arrow is drawn in the
    // direction of travel: up from left to right, down from right to left. Reordering them would
    // make the outline cross itself.
    path.moveTo(L + tl.width(), T);
    if (arrowDirection == ArrowDirection::up) {
        path.lineTo(x0 - hw - r, T);
        // The control point is the sharp corner where edge and arrow would meet, so the curve
        // rounds it off.
        path.quadTo(x0 - hw, T, x0 - hw + a.baseAlong, T - a.baseAcross);
        path.lineTo(x0 - a.tipAlong, t0 + a.tipAcross);
        // The curve bends towards the sharp tip without reaching it: with the default arrow its
        // top lies 1.6 below the rect's edge, half of tipAcross.
        path.quadTo(x0, t0, x0 + a.tipAlong, t0 + a.tipAcross);
        path.lineTo(x0 + hw - a.baseAlong, T - a.baseAcross);
        path.quadTo(x0 + hw, T, x0 + hw + r, T);
    }
    path.lineTo(R - tr.width(), T);
    cornerArc(path, QRectF(R - 2 * tr.width(), T, 2 * tr.width(), 2 * tr.height()), 90);
    if (arrowDirection == ArrowDirection::right) {
        path.lineTo(R, y0 - hw - r);
        path.quadTo(R, y0 - hw, R + a.baseAcross, y0 - hw + a.baseAlong);
        path.lineTo(r0 - a.tipAcross, y0 - a.tipAlong);
        path.quadTo(r0, y0, r0 - a.tipAcross, y0 + a.tipAlong);
        path.lineTo(R + a.baseAcross, y0 + hw - a.baseAlong);
        path.quadTo(R, y0 + hw, R, y0 + hw + r);
    }
    path.lineTo(R, B - br.height());
    cornerArc(path, QRectF(R - 2 * br.width(), B - 2 * br.height(), 2 * br.width(), 2 * br.height()), 0);
    if (arrowDirection == ArrowDirection::down) {
        path.lineTo(x0 + hw + r, B);
        path.quadTo(x0 + hw, B, x0 + hw - a.baseAlong, B + a.baseAcross);
        path.lineTo(x0 + a.tipAlong, b0 - a.tipAcross);
        path.quadTo(x0, b0, x0 - a.tipAlong, b0 - a.tipAcross);
        path.lineTo(x0 - hw + a.baseAlong, B + a.baseAcross);
        path.quadTo(x0 - hw, B, x0 - hw - r, B);
    }
    path.lineTo(L + bl.width(), B);
    cornerArc(path, QRectF(L, B - 2 * bl.height(), 2 * bl.width(), 2 * bl.height()), 270);
    if (arrowDirection == ArrowDirection::left) {
        path.lineTo(L, y0 + hw + r);
        path.quadTo(L, y0 + hw, L - a.baseAcross, y0 + hw - a.baseAlong);
        path.lineTo(l0 + a.tipAcross, y0 + a.tipAlong);
        path.quadTo(l0, y0, l0 + a.tipAcross, y0 - a.tipAlong);
        path.lineTo(L - a.baseAcross, y0 - hw + a.baseAlong);
        path.quadTo(L, y0 - hw, L, y0 - hw - r);
    }
    path.lineTo(L, T + tl.height());
    cornerArc(path, QRectF(L, T, 2 * tl.width(), 2 * tl.height()), 180);
    path.closeSubpath();
    return path;
}

void BubbleShapeBorder::paint(QPainter &painter, const QRectF &rect) const
{
    if (!side)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so half its width falls outside the outline.
    painter.setPen(QPen(side->color, side->width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(rect));
    painter.restore();
}

// Every length has to be scaled here, or the arrow and corners lose their proportions; colour and
// direction stay. By 0.5 the default arrow becomes 6 high and 9 wide with a radius of 1.5.
BubbleShapeBorder BubbleShapeBorder::scaled(double t) const
{
    BubbleShapeBorder b = *this;
    if (b.side)
        b.side->width *= t;
    for (QSizeF *c : {&b.borderRadius.topLeft, &b.borderRadius.topRight, &b.borderRadius.bottomRight,
                      &b.borderRadius.bottomLeft})
        *c *= t;
    b.arrowHeight *= t;
    b.arrowWidth *= t;
    b.arrowRadius *= t;
    if (b.arrowOffset)
        *b.arrowOffset *= t;
    if (b.arrowOffsetFromEnd)
        *b.arrowOffsetFromEnd *= t;
    return b;
}

BubbleShapeBorder BubbleShapeBorder::copyWith(std::optional<BorderSide> newSide) const
{
    BubbleShapeBorder b = *this;
    // An empty argument keeps the current side, so this call cannot remove one.
    if (newSide)
        b.side = newSide;
    return b;
}

} // namespace ui_kit
