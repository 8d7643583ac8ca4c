#include "mindmap/widgets/line_path_painter.h"

#include <array>

namespace mindmap {

namespace {

using Cubic = std::array<QPointF, 4>;

QPointF pointAt(const Cubic &c, double t)
{
    const double u = 1 - t;
    return u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
}

// The stretch of `c` between t0 and t1, by de Casteljau.
Cubic segment(const Cubic &c, double t0, double t1)
{
    auto split = [](const Cubic &k, double t, bool keepLeft) {
        const QPointF a = k[0] + (k[1] - k[0]) * t, b = k[1] + (k[2] - k[1]) * t, d = k[2] + (k[3] - k[2]) * t;
        const QPointF e = a + (b - a) * t, f = b + (d - b) * t;
        const QPointF g = e + (f - e) * t;
        return keepLeft ? Cubic{k[0], a, e, g} : Cubic{g, f, d, k[3]};
    };
    const Cubic left = t1 < 1 ? split(c, t1, true) : c;
    return t0 > 0 ? split(left, t0 / t1, false) : left;
}

// Smallest t in [0, 1] where a predicate that turns from false to true once
// holds; 1 past the end when it never does.
template<typename P>
double firstTrue(P holds)
{
    if (holds(0.0))
        return 0;
    if (!holds(1.0))
        return 1;
    double a = 0, b = 1;
    for (int i = 0; i < 40; ++i) {
        const double m = (a + b) / 2;
        (holds(m) ? b : a) = m;
    }
    return b;
}

// The t range where a monotonic coordinate stays within [lo, hi].
template<typename F>
std::pair<double, double> rangeWithin(F f, double lo, double hi)
{
    if (f(1.0) >= f(0.0))
        return {firstTrue([&](double t) { return f(t) >= lo; }), firstTrue([&](double t) { return f(t) > hi; })};
    return {firstTrue([&](double t) { return f(t) <= hi; }), firstTrue([&](double t) { return f(t) < lo; })};
}

bool monotonic(double a, double b, double c, double d)
{
    return (a <= b && b <= c && c <= d) || (a >= b && b >= c && c >= d);
}

} // namespace

QPainterPath visibleLinePath(const LinePath &line, const QRectF &area)
{
    const QPointF lead(line.start.x() + 12 * line.scale, line.start.y());
    const QPointF tail(line.end.x() + 4 * line.scale, line.end.y());
    const double m = (line.start.x() + line.end.x()) / 2;
    const Cubic curve{lead, QPointF(m, lead.y()), QPointF(m, line.end.y()), line.end};
    // Both coordinates must run one way for the visible part to be one piece.
    if (!monotonic(curve[0].x(), curve[1].x(), curve[2].x(), curve[3].x()))
        return line.path();
    const auto [x0, x1] = rangeWithin([&](double t) { return pointAt(curve, t).x(); }, area.left(), area.right());
    const auto [y0, y1] = rangeWithin([&](double t) { return pointAt(curve, t).y(); }, area.top(), area.bottom());
    const double t0 = std::max(x0, y0), t1 = std::min(x1, y1);
    QPainterPath p;
    if (t0 >= t1)
        return p;
    const Cubic part = segment(curve, t0, t1);
    if (t0 == 0) {
        p.moveTo(line.start);
        p.lineTo(part[0]);
    } else {
        p.moveTo(part[0]);
    }
    // As short straight pieces: the stroker spends far longer on a long,
    // almost straight cubic than on the same stretch as a polyline.
    constexpr int pieces = 32;
    for (int i = 1; i <= pieces; ++i)
        p.lineTo(pointAt(part, double(i) / pieces));
    if (t1 == 1)
        p.lineTo(tail);
    return p;
}

void paintLinePaths(QPainter &painter, QSizeF canvas, const std::vector<LinePath> &lines)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen;
    // Far longer connectors (a root's, on a big map) are cut to the stretch
    // that shows: stroking the whole curve costs per pixel of its length.
    const QRectF area = QRectF(QPointF(), canvas).adjusted(-16, -16, 16, 16);
    for (const auto &line : lines) {
        const QRectF box = QRectF(line.start, line.end).normalized();
        if (box.right() <= 0 || canvas.width() <= box.left() || box.bottom() <= 0 || canvas.height() <= box.top())
            continue;
        QColor color = line.color;
        if (line.dragged)
            color.setAlpha(102);
        pen.setColor(color);
        pen.setWidthF(2 * line.scale);
        painter.setPen(pen);
        const bool huge = box.width() > 2 * area.width() || box.height() > 2 * area.height();
        painter.drawPath(huge ? visibleLinePath(line, area) : line.path());
    }
    painter.restore();
}

} // namespace mindmap
