/*
 * Paints a box from its Look in a fixed order: shadow, fill, outline, then edge hairlines. The
 * constructor reserves room for the shadow as contents margins, and paintEvent takes
 * contentsRect() as the box's shape, so the two must agree on blur and offset. Child widgets are
 * painted later, on top of all this.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// Traces the outline clockwise from the end of the top-left corner. Qt measures angles
// counter-clockwise from three o'clock, hence the sweeps of -90. Radii are capped at half the
// shorter side so opposite corners can't overlap: a radius of 10 on a box 8 high becomes 4.
QPainterPath roundedPath(const QRectF &r, const std::array<double, 4> &radii)
{
    const auto clampR = [&](double v) { return std::min(v, std::min(r.width(), r.height()) / 2); };
    const double tl = clampR(radii[0]), tr = clampR(radii[1]), br = clampR(radii[2]), bl = clampR(radii[3]);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

MockupBox::MockupBox(Look look, QWidget *parent) : QWidget(parent), _look(std::move(look))
{
    if (_look.shadowBlur > 0) {
        const int b = _look.shadowBlur;
        // Blur 12 with an offset of 4 gives margins of 12, 8, 12 and 16. A fixed size set on such
        // a box therefore includes its shadow.
        setContentsMargins(b, std::max(0, b - _look.shadowDy), b, b + _look.shadowDy);
    }
}

MockupBox::MockupBox(QColor fill, QColor border, double borderWidth, double radius, QWidget *parent)
    : MockupBox(Look{fill, {}, border, borderWidth, round(radius), {}, 0, 0, {}, {}, {}}, parent)
{
}

// Moves the outline's colour and width into the bottom line, or back again. Repeating a call
// changes nothing, because the first one clears what the condition tests.
void MockupBox::setBottomBorderOnly(bool bottomOnly)
{
    if (bottomOnly && _look.borderWidth > 0) {
        _look.bottomLine = _look.border;
        _look.lineWidth = _look.borderWidth;
        _look.borderWidth = 0;
    } else if (!bottomOnly && _look.bottomLine.isValid()) {
        _look.border = _look.bottomLine;
        _look.borderWidth = _look.lineWidth;
        _look.bottomLine = QColor();
    }
    update();
}

void MockupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(contentsRect());
    if (_look.shadowBlur > 0 && _look.shadow.isValid()) {
        // Layers growing outwards, each fainter: a cheap blur.
        const int b = _look.shadowBlur;
        for (int i = b; i >= 1; --i) {
            QColor c = _look.shadow;
            // The weights add up to 1: with a blur of 4 the layers get 0.1, 0.2, 0.3 and 0.4 of
            // the shadow's alpha, from the outermost inwards.
            c.setAlphaF(float(_look.shadow.alphaF() * (b - i + 1) / (b * (b + 1) / 2.0)));
            auto radii = _look.radii;
            for (double &v : radii)
                v += i;
            p.fillPath(roundedPath(shape.translated(0, _look.shadowDy).adjusted(-i, -i, i, i), radii), c);
        }
    }
    const QPainterPath path = roundedPath(shape, _look.radii);
    if (_look.fillEnd.isValid()) {
        QLinearGradient g(shape.topLeft(), shape.topRight());
        g.setColorAt(0, _look.fill);
        g.setColorAt(1, _look.fillEnd);
        p.fillPath(path, g);
    } else if (_look.fill.isValid()) {
        p.fillPath(path, _look.fill);
    }
    if (_look.borderWidth > 0 && _look.border.isValid()) {
        // A pen straddles its path, so insetting by half the width keeps the stroke inside the
        // shape. Radius 14 with a 1 px outline is drawn at 13.5, and its outer edge comes out at
        // 14.
        const double h = _look.borderWidth / 2;
        auto radii = _look.radii;
        for (double &v : radii)
            v = std::max(0.0, v - h);
        p.setPen(QPen(_look.border, _look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(shape.adjusted(h, h, -h, -h), radii));
    }
    // Without antialiasing the hairlines stay crisp instead of spreading over two pixel rows.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (_look.bottomLine.isValid())
        p.fillRect(QRectF(shape.left(), shape.bottom() - _look.lineWidth, shape.width(), _look.lineWidth),
                   _look.bottomLine);
    if (_look.topLine.isValid())
        p.fillRect(QRectF(shape.left(), shape.top(), shape.width(), 1), _look.topLine);
    if (_look.rightLine.isValid())
        p.fillRect(QRectF(shape.right() - 1, shape.top(), 1, shape.height()), _look.rightLine);
}

} // namespace tavrio
