/*
 * Turns a pattern type, a cell size and an area into a list of filled or stroked paths, without
 * using a painter. patternShapes() checks its input, lays a background sheet where the pattern
 * doesn't cover the area itself, and then appends shapes built by small path helpers, in most
 * cases cell by cell. The list order matters, since later shapes are drawn over earlier ones.
 */
#include "app/widgets/container/pattern_geometry.h"

#include <cmath>
#include <functional>

namespace tavrio {

namespace {

using Ink = PatternShape::Ink;

// The cell size s with the area's width w and height h. Counts round up so that a partly visible
// last row or column is still drawn: s = 20 and h = 50 give 3 rows. Both need a positive, finite
// s, which patternShapes() checks before calling them.
struct Frame
{
    double s;
    double w;
    double h;
    int rows() const { return int(std::ceil(h / s)); }
    int columns() const { return int(std::ceil(w / s)); }
};

PatternShape fill(QPainterPath path, Ink ink = Ink::pattern)
{
    return {std::move(path), ink, true, 0};
}

// The width is in painter units and doesn't grow with the cell size, unlike the path coordinates
// the callers compute.
PatternShape stroke(QPainterPath path, double width)
{
    return {std::move(path), Ink::pattern, false, width};
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// Goes row by row from the top left and hands over each cell's corner and centre: with s = 20, row
// 1 and column 2 give corner (40, 20) and centre (50, 30). The callback is used only during the
// call, so callers can capture their locals by reference.
void eachCell(const Frame &f, const std::function<void(double x, double y, double cx, double cy)> &draw)
{
    for (int r = 0; r < f.rows(); ++r) {
        for (int c = 0; c < f.columns(); ++c) {
            const double x = c * f.s;
            const double y = r * f.s;
            draw(x, y, x + f.s / 2, y + f.s / 2);
        }
    }
}

// Needs at least one point, because the first is read before the loop.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    auto it = points.begin();
    p.moveTo(*it);
    for (++it; it != points.end(); ++it)
        p.lineTo(*it);
    p.closeSubpath();
    return p;
}

// The last four numbers are fractions of the radius, the petal sizes being full widths and
// heights. With radius 5 and 0.15, 0.5, 0.8, 0.6, the middle circle has radius 0.75 and the petals
// have half-axes 1.25 and 2, centred 3 units out. Petals are moved around the centre but not
// rotated.
void addFlower(QList<PatternShape> &out, double cx, double cy, double radius, double centre, double petalW,
               double petalH, double distance)
{
    out << stroke(circle(cx, cy, centre * radius), 1.5);
    QPainterPath petals;
    for (int k = 0; k < 5; ++k) {
        // Subtracting a quarter turn puts the first petal at the top, as y grows downwards; the
        // others follow in steps of 72 degrees.
        const double a = 2 * M_PI * k / 5 - M_PI / 2;
        const QPointF at(cx + distance * radius * std::cos(a), cy + distance * radius * std::sin(a));
        petals.addEllipse(at, petalW * radius / 2, petalH * radius / 2);
    }
    out << stroke(petals, 1.5);
}

} // namespace

QList<PatternShape> patternShapes(PatternType type, double s, const QSizeF &size)
{
    QList<PatternShape> out;
    const Frame f{s, size.width(), size.height()};
    // Written as !(x > 0) so that NaN is rejected too. This has to precede the row and column
    // counts, since converting a non-finite double to int is undefined.
    if (!(s > 0) || !std::isfinite(s) || !(f.w > 0) || !(f.h > 0) || !std::isfinite(f.w) || !std::isfinite(f.h))
        return out;
    // These three types fill the whole area with both inks themselves and need no sheet
    // underneath.
    const bool painted = type != PatternType::checkered && type != PatternType::horizontalStripes
                         && type != PatternType::verticalStripes;
    if (painted)
        out << fill(rect(0, 0, f.w, f.h), Ink::background);

    switch (type) {
    case PatternType::checkered:
        eachCell(f, [&](double x, double y, double, double) {
            // Recovers column and row from the corner; rounding keeps a quotient just below a
            // whole number from being cut to the one before. Column 2 in row 1 sums to 3, so it
            // takes the pattern ink, while the top-left cell is background.
            const bool odd = (int(std::lround(x / s)) + int(std::lround(y / s))) % 2 == 1;
            out << fill(rect(x, y, s, s), odd ? Ink::pattern : Ink::background);
        });
        break;
    case PatternType::dots:
        eachCell(f, [&](double, double, double cx, double cy) { out << fill(circle(cx, cy, 0.2 * s)); });
        break;
    case PatternType::horizontalStripes:
        for (int r = 0; r < f.rows(); ++r)
            out << fill(rect(0, r * s, f.w, s), r % 2 ? Ink::pattern : Ink::background);
        break;
    case PatternType::verticalStripes:
        for (int c = 0; c < f.columns(); ++c)
            out << fill(rect(c * s, 0, s, f.h), c % 2 ? Ink::pattern : Ink::background);
        break;
    case PatternType::grid:
        // Runs to columns() inclusive to reach the right edge, and the second test drops a line
        // beyond it. With s = 20, a width of 40 gets lines at 0, 20 and 40, and so does a width of
        // 50, where 60 is refused.
        for (int k = 0; k <= f.columns() && k * s <= f.w; ++k) {
            QPainterPath line;
            line.moveTo(k * s, 0);
            line.lineTo(k * s, f.h);
            out << stroke(line, 1.0);
        }
        for (int k = 0; k <= f.rows() && k * s <= f.h; ++k) {
            QPainterPath line;
            line.moveTo(0, k * s);
            line.lineTo(f.w, k * s);
            out << stroke(line, 1.0);
        }
        break;
    case PatternType::cloud:
        eachCell(f, [&](double, double, double cx, double cy) {
            QPainterPath p;
            // The radius equals the spacing, so each circle passes through its neighbour's centre.
            for (double dx : {-0.15 * s, 0.0, 0.15 * s})
                p.addEllipse(QPointF(cx + dx, cy), 0.15 * s, 0.15 * s);
            out << stroke(p, 1.5);
        });
        break;
    case PatternType::meander:
        eachCell(f, [&](double x, double y, double, double) {
            const double q = s / 4;
            // With s = 20, q is 5: two bars from x 5 to 15 fill the top and bottom 5 units of the
            // cell, joined by a line at x 10 that the outline follows down and then back up. The
            // bars touch the cell's upper and lower edges, so shapes in a column meet.
            out << stroke(polygon({{x + q, y}, {x + 3 * q, y}, {x + 3 * q, y + q}, {x + 2 * q, y + q},
                                   {x + 2 * q, y + 3 * q}, {x + 3 * q, y + 3 * q}, {x + 3 * q, y + 4 * q},
                                   {x + q, y + 4 * q}, {x + q, y + 3 * q}, {x + 2 * q, y + 3 * q},
                                   {x + 2 * q, y + q}, {x + q, y + q}}),
                          1.5);
        });
        break;
    case PatternType::swastika:
        eachCell(f, [&](double, double, double cx, double cy) {
            // Both lengths are measured from the cell centre: with s = 20 they are 6 and 3, so the
            // path stays 4 units inside the cell's edges.
            const double d = 0.3 * s;
            const double e = 0.15 * s;
            out << stroke(polygon({{cx, cy - d}, {cx, cy - e}, {cx - e, cy - e}, {cx - e, cy}, {cx - d, cy},
                                   {cx - d, cy + e}, {cx - e, cy + e}, {cx - e, cy + d}, {cx, cy + d},
                                   {cx, cy + e}, {cx + e, cy + e}, {cx + e, cy}, {cx + d, cy}, {cx + d, cy - e},
                                   {cx + e, cy - e}, {cx + e, cy - d}}),
                          2.0);
        });
        break;
    case PatternType::wave:
        for (int r = 0; r < f.rows(); ++r) {
            const double yc = r * s + s / 2;
            QPainterPath p;
            p.moveTo(0, yc);
            for (double x = 0; x < f.w; x += s) {
                // A quadratic curve rises half as far as its control point: with s = 20 the
                // control lies 6 units off the line and the crest 3. Each period starts and ends
                // on yc, so the periods join up.
                p.quadTo(x + s / 4, yc - 0.3 * s, x + s / 2, yc);
                p.quadTo(x + 3 * s / 4, yc + 0.3 * s, x + s, yc);
            }
            out << stroke(p, 1.5);
        }
        break;
    case PatternType::bamboo:
        for (int c = 0; c < f.columns(); ++c) {
            const double xc = c * s + s / 2;
            QPainterPath p;
            p.moveTo(xc, 0);
            // Joints fall at 0.6 s and then every 0.7 s: 12, 26 and 40 for s = 20.
            for (double y = 0; y < f.h; y += 0.7 * s) {
                p.lineTo(xc, y + 0.6 * s);
                p.moveTo(xc - 0.15 * s, y + 0.6 * s);
                p.lineTo(xc + 0.15 * s, y + 0.6 * s);
                // Returns the pen to the stem; otherwise the next segment would start slanting
                // from the right end of the crossbar.
                p.moveTo(xc, y + 0.6 * s);
            }
            out << stroke(p, 1.5);
        }
        break;
    case PatternType::lantern:
        eachCell(f, [&](double, double, double cx, double cy) {
            QPainterPath body;
            body.addEllipse(QRectF(QPointF(cx - 0.35 * s, cy - 0.3 * s), QPointF(cx + 0.35 * s, cy + 0.3 * s)));
            out << stroke(body, 1.5);
            // With s = 20 this cap is 9.1 by 2.4 and ends 0.4 above the 14 by 12 body.
            out << stroke(rect(cx - 0.2275 * s, cy - 0.44 * s, 0.455 * s, 0.12 * s), 1.5);
            QPainterPath tassel;
            // Hangs from the lowest point of the body and reaches the bottom edge of the cell.
            tassel.moveTo(cx, cy + 0.3 * s);
            tassel.lineTo(cx - 0.14 * s, cy + 0.38 * s);
            tassel.lineTo(cx, cy + 0.5 * s);
            tassel.lineTo(cx + 0.14 * s, cy + 0.38 * s);
            out << stroke(tassel, 1.5);
        });
        break;
    case PatternType::chineseKnot:
        eachCell(f, [&](double, double, double cx, double cy) {
            // With s = 20 the four rings have radius 2 and sit 3.2 from the centre, around the
            // small cross.
            const double o = 0.16 * s;
            for (const QPointF &at : {QPointF(cx, cy - o), QPointF(cx, cy + o), QPointF(cx - o, cy), QPointF(cx + o, cy)})
                out << stroke(circle(at.x(), at.y(), 0.1 * s), 1.5);
            QPainterPath cross;
            cross.moveTo(cx - 0.1 * s, cy - 0.1 * s);
            cross.lineTo(cx + 0.1 * s, cy + 0.1 * s);
            cross.moveTo(cx + 0.1 * s, cy - 0.1 * s);
            cross.lineTo(cx - 0.1 * s, cy + 0.1 * s);
            out << stroke(cross, 1.5);
        });
        break;
    case PatternType::plumBlossom:
        eachCell(f, [&](double, double, double cx, double cy) { addFlower(out, cx, cy, 0.25 * s, 0.15, 0.5, 0.8, 0.6); });
        break;
    case PatternType::bambooLeaf:
        eachCell(f, [&](double, double, double cx, double cy) {
            const double l = 0.4 * s;
            QPainterPath p;
            p.addEllipse(QPointF(cx, cy), 0.15 * l, l / 2);
            // This line has the ellipse's full height, since l / 2 equals 0.2 s, so it ends at
            // both tips.
            p.moveTo(cx, cy - 0.2 * s);
            p.lineTo(cx, cy + 0.2 * s);
            p.moveTo(cx - 0.04 * s, cy - 0.08 * s);
            p.lineTo(cx + 0.04 * s, cy + 0.08 * s);
            p.moveTo(cx + 0.04 * s, cy - 0.08 * s);
            p.lineTo(cx - 0.04 * s, cy + 0.08 * s);
            out << stroke(p, 1.5);
        });
        break;
    case PatternType::peachBlossom:
        // With s = 20 the petals reach at most 6.9 units from the centre, within the cell's 10.
        eachCell(f, [&](double, double, double cx, double cy) { addFlower(out, cx, cy, 0.3 * s, 0.2, 0.6, 0.9, 0.7); });
        break;
    }
    return out;
}

} // namespace tavrio
