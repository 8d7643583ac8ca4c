/*
 * Lays out a parsed formula once and keeps the result as outlines and straight lines, so painting
 * needs neither fonts nor the tree. The TexFormula constructor calls parseTex() and hands the tree
 * to a Layouter, whose layout() picks a method by node kind; these methods lay out the children
 * first and then combine their boxes with TexBox::place(). Coordinates are relative to the
 * baseline with y growing downwards, so shifts upwards are negative. A source that does not parse
 * leaves _box null, which size(), baseline() and paint() test for.
 */
#include "editor/utils/tex/tex_renderer.h"

#include "editor/utils/tex/tex_parser.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace editor::tex {

// Geometry of a laid-out node: the origin is the left end of the baseline;
// ascent goes up, descent goes down. Drawing is kept as a path.
struct TexBox
{
    double width = 0;
    double ascent = 0;
    double descent = 0;
    QPainterPath path;
    // Rules (fraction bars, overlines, radical strokes) drawn with a pen.
    std::vector<QLineF> lines;
    double lineWidth = 1;

    // Merges a child into this box; a positive shift moves it down. With ascent 8, descent 2 and a
    // shift of -5, the child reaches 13 above the baseline and adds no descent. Width is left
    // alone: callers set it themselves, since children may overlap or be stacked.
    void place(const TexBox &child, double x, double baselineShift)
    {
        path.addPath(child.path.translated(x, baselineShift));
        for (const QLineF &l : child.lines)
            lines.push_back(l.translated(x, baselineShift));
        lineWidth = std::max(lineWidth, child.lineWidth);
        ascent = std::max(ascent, child.ascent - baselineShift);
        descent = std::max(descent, child.descent + baselineShift);
    }
};

namespace {

class Layouter
{
public:
    Layouter(QStringList families, double baseSize) : _families(std::move(families)), _baseSize(baseSize)
    {
        if (_families.isEmpty())
            _families = {QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif"), QStringLiteral("Noto Sans CJK SC"),
                         QStringLiteral("serif")};
    }

    // Size is in pixels and falls as the recursion goes into fractions and scripts. A BigOp
    // reached here has no scripts; one with scripts comes through scripts().
    TexBox layout(const TexNode &node, double size)
    {
        switch (node.kind) {
        case TexNode::Kind::Row: return row(node, size);
        case TexNode::Kind::Symbol: return glyphs(node.text, size, node.italic, 0);
        case TexNode::Kind::Text: return glyphs(node.text, size, false, 0.08);
        case TexNode::Kind::Space: {
            TexBox b;
            b.width = node.em * size;
            return b;
        }
        case TexNode::Kind::Frac: return fraction(node, size);
        case TexNode::Kind::Sqrt: return root(node, size);
        case TexNode::Kind::Scripts: return scripts(node, size);
        case TexNode::Kind::BigOp: return bigOperator(node, size, TexNode(), TexNode());
        case TexNode::Kind::Delimited: return delimited(node, size);
        case TexNode::Kind::Matrix: return matrix(node, size);
        case TexNode::Kind::Overline: return overline(node, size);
        }
        return {};
    }

private:
    static bool isRelation(const QString &t)
    {
        static const QString relations = QStringLiteral("=<>≤≥≠≈≡∼∝→←⇒⇐↔⇔↦∈∉∋⊂⊃⊆⊇");
        return t.size() == 1 && relations.contains(t[0]);
    }
    static bool isBinary(const QString &t)
    {
        static const QString binaries = QStringLiteral("+-×÷·±∓∪∩∧∨⊕⊗∘∗⋆");
        return t.size() == 1 && binaries.contains(t[0]);
    }

    QFont font(double size, bool italic) const
    {
        QFont f;
        f.setFamilies(_families);
        f.setPixelSize(std::max(1, int(std::lround(size))));
        f.setItalic(italic);
        return f;
    }

    // Height above the baseline on which fraction bars, large operators and matrices are centred,
    // so that they line up in a row.
    double axis(double size) const { return size * 0.25; }
    // Keeps strokes at least one pixel wide: size 10 gives 1, not 0.6.
    double rule(double size) const { return std::max(1.0, size * 0.06); }

    TexBox glyphs(const QString &text, double size, bool italic, double sideEm)
    {
        TexBox b;
        const QFont f = font(size, italic);
        const QFontMetricsF fm(f);
        const double side = sideEm * size;
        QString shown = text;
        if (shown == QLatin1String("-"))
            shown = QStringLiteral("−");
        b.path.addText(side, 0, f, shown);
        b.width = fm.horizontalAdvance(shown) + 2 * side + (italic ? size * 0.04 : 0);
        // These font-wide values hold only for text without ink, such as a blank; otherwise the
        // outline below decides, with half the font value as the least ascent.
        b.ascent = fm.ascent() * 0.8;
        b.descent = fm.descent() * 0.6;
        const QRectF ink = b.path.boundingRect();
        if (!ink.isEmpty()) {
            b.ascent = std::max(b.ascent * 0.5, -ink.top());
            b.descent = std::max(0.0, ink.bottom());
        }
        return b;
    }

    // Space around a relation or binary operator, in em. Scripts get none,
    // and a sign that starts a group or follows an operator is unary.
    double operatorSpace(const TexNode &row, size_t i, double size) const
    {
        const TexNode &child = row.children[i];
        // With a base of 20 a fraction part at 16 keeps operator space, while a script at 14 gets
        // none.
        if (child.kind != TexNode::Kind::Symbol || size < _baseSize * 0.75)
            return 0;
        if (isRelation(child.text))
            return 0.28;
        if (!isBinary(child.text) || i == 0)
            return 0;
        const TexNode &previous = row.children[i - 1];
        // In a=-b the minus follows a relation and gets no space. In x^2-1 it follows a Scripts
        // node, which counts as an operand, and gets 0.22 em on each side.
        const bool afterOperand = !(previous.kind == TexNode::Kind::Symbol
                                    && (isRelation(previous.text) || isBinary(previous.text)
                                        || previous.text == QLatin1String("(") || previous.text == QLatin1String("[")
                                        || previous.text == QLatin1String(",")));
        return afterOperand ? 0.22 : 0;
    }

    TexBox row(const TexNode &node, double size)
    {
        TexBox b;
        b.ascent = size * 0.5;
        for (size_t i = 0; i < node.children.size(); ++i) {
            const TexNode &child = node.children[i];
            const double space = operatorSpace(node, i, size);
            // A spaced operator bypasses layout(), which would draw the symbol without side space.
            TexBox c = space > 0 ? glyphs(child.text, size, child.italic, space) : layout(child, size);
            b.place(c, b.width, 0);
            // Width is the pen position for the next child, so a negative Space pulls that child
            // back.
            b.width += c.width;
        }
        return b;
    }

    // Stacks the two parts around the math axis. At size 20 the bar lies at -5 and the gap is 3,
    // so the numerator's box ends at -8 and the denominator's begins at -2. Nested fractions
    // shrink by 0.8 each time, down to a floor of 6 pixels.
    TexBox fraction(const TexNode &node, double size)
    {
        const double inner = std::max(size * 0.8, 6.0);
        TexBox num = layout(node.children[0], inner);
        TexBox den = layout(node.children[1], inner);
        const double pad = size * 0.12;
        const double w = std::max(num.width, den.width) + 2 * pad;
        const double gap = size * 0.15;
        const double bar = -axis(size);
        TexBox b;
        b.lineWidth = rule(size);
        b.place(num, (w - num.width) / 2, bar - gap - num.descent);
        b.place(den, (w - den.width) / 2, bar + gap + den.ascent);
        if (node.bar)
            b.lines.emplace_back(pad * 0.5, bar, w - pad * 0.5, bar);
        b.width = w;
        return b;
    }

    // Draws the sign as four strokes: a short rise, the way down, the long way up and the bar over
    // the body. Lines do not count in place(), so the ascent is raised by hand to include the bar.
    TexBox root(const TexNode &node, double size)
    {
        TexBox body = layout(node.children[0], size);
        const double gap = size * 0.12;
        const double top = body.ascent + gap;
        const double bottom = body.descent;
        const double tick = size * 0.55;
        TexBox b;
        b.lineWidth = rule(size);
        double x = 0;
        if (node.children.size() > 1) {
            TexBox index = layout(node.children[1], size * 0.55);
            b.place(index, 0, -top * 0.45);
            // The index may overlap the first 45% of the tick; only a wider one pushes the sign
            // right. At size 20 the tick is 11, so an index 8 wide moves it by 3.05.
            x = std::max(0.0, index.width - tick * 0.45);
        }
        const double h = top + bottom;
        b.lines.emplace_back(x, -h * 0.35 + bottom, x + tick * 0.25, -h * 0.45 + bottom);
        b.lines.emplace_back(x + tick * 0.25, -h * 0.45 + bottom, x + tick * 0.55, bottom);
        b.lines.emplace_back(x + tick * 0.55, bottom, x + tick, -top);
        b.lines.emplace_back(x + tick, -top, x + tick + body.width + gap, -top);
        b.place(body, x + tick + gap * 0.5, 0);
        b.ascent = std::max(b.ascent, top + b.lineWidth);
        b.width = x + tick + body.width + gap;
        return b;
    }

    TexBox scripts(const TexNode &node, double size)
    {
        const TexNode &base = node.children[0];
        // Operators place their own scripts, since these may go above and below rather than to the
        // right.
        if (base.kind == TexNode::Kind::BigOp)
            return bigOperator(base, size, node.hasSup ? node.children[1] : TexNode(), node.hasSub ? node.children[2] : TexNode(),
                               node.hasSup, node.hasSub);
        TexBox b = layout(base, size);
        const double small = std::max(size * 0.7, 6.0);
        const double x = b.width + size * 0.03;
        double w = 0;
        if (node.hasSup) {
            TexBox sup = layout(node.children[1], small);
            // The script rises with a tall base but by no less than 0.4 em. At size 20, a base
            // ascent of 30 and a script ascent of 10 give a shift of -26.
            b.place(sup, x, -std::max(size * 0.4, b.ascent - sup.ascent * 0.4) );
            w = std::max(w, sup.width);
        }
        if (node.hasSub) {
            TexBox sub = layout(node.children[2], small);
            b.place(sub, x, std::max(size * 0.2, b.descent + sub.ascent * 0.3));
            w = std::max(w, sub.width);
        }
        b.width = x + w;
        return b;
    }

    TexBox bigOperator(const TexNode &node, double size, const TexNode &sup, const TexNode &sub, bool hasSup = false,
                       bool hasSub = false)
    {
        const bool symbolic = node.text.size() == 1;
        TexBox op = symbolic ? glyphs(node.text, size * 1.5, false, 0) : glyphs(node.text, size, false, 0);
        if (symbolic) {
            // Centre the large glyph on the math axis.
            const double centre = (op.descent - op.ascent) / 2;
            TexBox shifted;
            // With size 20, ascent 24 and descent 6 the centre is at -9, the shift is 4, and the
            // new centre lies at -5, on the axis.
            shifted.place(op, 0, -axis(size) - centre);
            shifted.width = op.width;
            op = shifted;
        }
        const double small = std::max(size * 0.7, 6.0);
        TexBox b;
        if (node.limits) {
            TexBox upper = hasSup ? layout(sup, small) : TexBox();
            TexBox lower = hasSub ? layout(sub, small) : TexBox();
            const double w = std::max({op.width, upper.width, lower.width});
            b.place(op, (w - op.width) / 2, 0);
            const double gap = size * 0.1;
            // Without the flags an empty box would still add the gap to the operator's height.
            if (hasSup)
                b.place(upper, (w - upper.width) / 2, -op.ascent - gap - upper.descent);
            if (hasSub)
                b.place(lower, (w - lower.width) / 2, op.descent + gap + lower.ascent);
            b.width = w + size * 0.1;
            return b;
        }
        b.place(op, 0, 0);
        double w = 0;
        if (hasSup) {
            TexBox s = layout(sup, small);
            // The tops of script and sign line up here.
            b.place(s, op.width, -op.ascent + s.ascent);
            w = std::max(w, s.width);
        }
        if (hasSub) {
            TexBox s = layout(sub, small);
            b.place(s, op.width * 0.8, op.descent);
            w = std::max(w, s.width + op.width * 0.2);
        }
        b.width = op.width + w + size * 0.1;
        return b;
    }

    // Stretches a glyph outline to the height of the content instead of choosing a larger font. If
    // 50 is wanted and the ink is 25 high, the vertical factor is 2 and the horizontal one 1.15,
    // so strokes thicken only a little. The factor is at least 1, so a glyph is never squeezed.
    TexBox delimiter(const QString &glyph, double size, double ascent, double descent)
    {
        TexBox b;
        if (glyph.isEmpty()) {
            b.width = size * 0.1;
            return b;
        }
        const QFont f = font(size, false);
        QPainterPath p;
        p.addText(0, 0, f, glyph);
        const QRectF ink = p.boundingRect();
        const double want = ascent + descent + size * 0.1;
        const double sy = std::max(1.0, want / std::max(ink.height(), 1.0));
        QTransform t;
        // Qt applies the call made last first: the ink is moved to the origin, then scaled, then
        // shifted into place. Another order would scale the offsets too.
        t.translate(size * 0.05, 0);
        t.translate(0, -ascent - size * 0.05);
        t.scale(1.0 + (sy - 1.0) * 0.15, sy);
        t.translate(-ink.left(), -ink.top());
        b.path = t.map(p);
        b.width = ink.width() * (1.0 + (sy - 1.0) * 0.15) + size * 0.15;
        b.ascent = ascent + size * 0.05;
        b.descent = descent + size * 0.05;
        return b;
    }

    TexBox delimited(const TexNode &node, double size)
    {
        TexBox body = layout(node.children[0], size);
        // Both delimiters get the same extent, with a minimum that keeps parentheses around a
        // small letter at full height.
        const double a = std::max(body.ascent, size * 0.7);
        const double d = std::max(body.descent, size * 0.2);
        TexBox open = delimiter(node.open, size, a, d);
        TexBox close = delimiter(node.close, size, a, d);
        TexBox b;
        b.place(open, 0, 0);
        b.place(body, open.width, 0);
        b.place(close, open.width + body.width, 0);
        b.width = open.width + body.width + close.width;
        return b;
    }

    // Rows may differ in length: column widths grow to the longest row and missing cells stay
    // blank.
    TexBox matrix(const TexNode &node, double size)
    {
        std::vector<std::vector<TexBox>> cells;
        std::vector<double> widths;
        for (const TexNode &row : node.children) {
            std::vector<TexBox> boxes;
            for (const TexNode &cell : row.children)
                boxes.push_back(layout(cell, size));
            if (widths.size() < boxes.size())
                widths.resize(boxes.size(), 0);
            for (size_t i = 0; i < boxes.size(); ++i)
                widths[i] = std::max(widths[i], boxes[i].width);
            cells.push_back(std::move(boxes));
        }
        const double columnGap = size * 0.8;
        const double rowGap = size * 0.3;
        std::vector<double> ascents, descents;
        double total = 0;
        for (const auto &boxes : cells) {
            double a = size * 0.7, d = size * 0.25;
            for (const TexBox &box : boxes) {
                a = std::max(a, box.ascent);
                d = std::max(d, box.descent);
            }
            ascents.push_back(a);
            descents.push_back(d);
            total += a + d;
        }
        // The max() keeps the unsigned subtraction from wrapping around when there are no rows.
        total += rowGap * double(std::max<size_t>(cells.size(), 1) - 1);
        TexBox b;
        // Starts at the top edge so that the middle falls on the axis. Two rows of 14 + 5 at size
        // 20 with a gap of 6 total 44, so y runs from -27 to 17, with baselines at -13 and 12.
        double y = -axis(size) - total / 2;
        for (size_t r = 0; r < cells.size(); ++r) {
            y += ascents[r];
            double x = size * 0.2;
            for (size_t c = 0; c < cells[r].size(); ++c) {
                b.place(cells[r][c], x + (widths[c] - cells[r][c].width) / 2, y);
                x += widths[c] + columnGap;
            }
            y += descents[r] + rowGap;
        }
        double w = size * 0.4;
        for (double cw : widths)
            w += cw;
        w += columnGap * double(std::max<size_t>(widths.size(), 1) - 1);
        b.width = w;
        // Cells lower than the row minimum would leave the box short, so the whole block is
        // claimed here.
        b.ascent = std::max(b.ascent, axis(size) + total / 2);
        b.descent = std::max(b.descent, total / 2 - axis(size));
        return b;
    }

    TexBox overline(const TexNode &node, double size)
    {
        TexBox body = layout(node.children[0], size);
        TexBox b;
        b.lineWidth = rule(size);
        b.place(body, 0, 0);
        const double y = -body.ascent - size * 0.1;
        b.lines.emplace_back(0, y, body.width, y);
        b.ascent = std::max(b.ascent, -y + b.lineWidth);
        b.width = body.width;
        return b;
    }

    QStringList _families;
    double _baseSize;
};

} // namespace

TexFormula::TexFormula(const QString &source, double fontSize, QStringList families)
{
    const TexParseResult parsed = parseTex(source);
    if (!parsed.ok()) {
        _error = parsed.error;
        return;
    }
    _box = std::make_unique<TexBox>(Layouter(std::move(families), fontSize).layout(*parsed.root, fontSize));
}

// Defaulted here, where TexBox is complete, because the unique_ptr to it needs that for deletion.
// A moved-from formula has no box and reports itself invalid.
TexFormula::~TexFormula() = default;
TexFormula::TexFormula(TexFormula &&) noexcept = default;
TexFormula &TexFormula::operator=(TexFormula &&) noexcept = default;

bool TexFormula::isValid() const { return _box != nullptr; }

QString TexFormula::error() const { return _error; }

QSizeF TexFormula::size() const
{
    return _box ? QSizeF(_box->width, _box->ascent + _box->descent) : QSizeF();
}

double TexFormula::baseline() const { return _box ? _box->ascent : 0; }

// Shrinks but does not enlarge: 400 x 100 within 200 x 200 becomes 200 x 50. paint() draws at
// natural size, so a caller using this result has to scale the painter.
QSizeF TexFormula::sizeWithin(const QSizeF &maximum) const
{
    const QSizeF natural = size();
    if (natural.isEmpty() || (natural.width() <= maximum.width() && natural.height() <= maximum.height()))
        return natural;
    return natural.scaled(maximum, Qt::KeepAspectRatio);
}

void TexFormula::paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const
{
    if (!_box)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin from the top left corner to the baseline, the reference of all stored
    // geometry.
    painter.translate(topLeft.x(), topLeft.y() + _box->ascent);
    painter.fillPath(_box->path, color);
    QPen pen(color, _box->lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const QLineF &line : _box->lines)
        painter.drawLine(line);
    painter.restore();
}

} // namespace editor::tex
