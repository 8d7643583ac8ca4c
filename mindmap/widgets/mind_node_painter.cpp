/*
 * Paints a single node box, its formula and its expand control, and works out where the label and
 * the links button sit inside the box. The rectangle helpers work in unscaled units with the
 * origin at the box's top left, and paintMindNode moves and scales the painter to match, so layout
 * is independent of zoom. paintExpandControl instead stays in canvas units and multiplies its pen
 * widths and font size by the scale. Nothing is kept between paints except the formula cache.
 */
#include "mindmap/widgets/mind_node_painter.h"

#include "editor/utils/tex/tex_renderer.h"

#include <QHash>

#include <memory>

#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/style/mind_style.h"
#include "mindmap/utils/colors.h"

#include "mindmap/widgets/node_links_menu.h"
#include <cmath>

#include <QPainterPath>

namespace mindmap {

namespace {

// Side of the square cell that each icon takes from the label's width, in unscaled units.
constexpr double kIcon = 32;
constexpr double kMargin = 2;

// Asked by both nodeTextRect and nodeLinkButtonRect, so the label gives up width exactly when the
// button exists.
bool hasLinksRow(const MindNode &node, bool captureMode)
{
    return !captureMode && (node.info->link || node.info->note);
}

// The margin lies outside the filled box and the padding inside it. Padding depends on the node's
// depth, so the same size gives different inner rectangles at different levels.
QRectF innerRect(const MindNode &node, QSizeF size, bool withStyle)
{
    const auto m = MindStyle::metricsForDepth(node.depth);
    QRectF r(QPointF(), size);
    if (!withStyle)
        return r;
    return r.adjusted(kMargin + m.horizontalPadding, kMargin + m.verticalPadding, -kMargin - m.horizontalPadding,
                      -kMargin - m.verticalPadding);
}

// Leaves its font and pen set on the painter; paintMindNode sets its own before drawing text and
// restores the painter at the end.
void drawIcon(QPainter &p, const QRectF &r, const QString &glyph, const QColor &color)
{
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, glyph);
}

// Drawn rather than taken from a font: emoji glyphs are not everywhere.
void paintLinksIcon(QPainter &p, const QRectF &cell, LinksIcon icon, const QColor &color)
{
    p.save();
    // Puts the origin at the cell's centre, so the shapes below use offsets from it and the link
    // turns about its own middle.
    p.translate(cell.center());
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case LinksIcon::Link:
        p.rotate(-45);
        // The two links span -10 to 1 and -1 to 10, so they overlap by 2 units and read as a
        // chain.
        p.drawRoundedRect(QRectF(-10, -4, 11, 8), 4, 4);
        p.drawRoundedRect(QRectF(-1, -4, 11, 8), 4, 4);
        break;
    case LinksIcon::Note:
        p.drawRect(QRectF(-8, -9, 13, 17));
        p.drawLine(QPointF(-5, -4), QPointF(2, -4));
        p.drawLine(QPointF(-5, 0), QPointF(0, 0));
        p.drawLine(QPointF(2, 6), QPointF(9, -3));
        break;
    case LinksIcon::More:
        p.drawEllipse(QPointF(), 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (double x : {-4.5, 0.0, 4.5})
            p.drawEllipse(QPointF(x, 0), 1.5, 1.5);
        break;
    }
    p.restore();
}

} // namespace

QFont nodeFont(const MindMapController &controller, const MindNode &node)
{
    QFont font;
    if (!controller.textStyle.family.isEmpty())
        font.setFamily(controller.textStyle.family);
    // The pixel size drops any fraction of the metric. Eliding in paintMindNode measures with this
    // same font, so a change here moves both measuring and drawing.
    font.setPixelSize(int(MindStyle::metricsForDepth(node.depth).fontSize));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QRectF nodeTextRect(const MindNode &node, QSizeF size, bool captureMode)
{
    QRectF r = innerRect(node, size, true);
    if (node.info->isTodo == true)
        r.setLeft(r.left() + kIcon);
    if (node.isZoltLink())
        r.setLeft(r.left() + kIcon);
    if (hasLinksRow(node, captureMode))
        r.setRight(r.right() - kIcon);
    return r;
}

QRectF nodeLinkButtonRect(const MindNode &node, QSizeF size, bool captureMode)
{
    if (!hasLinksRow(node, captureMode))
        return {};
    const QRectF r = innerRect(node, size, true);
    // Flush with the inner right edge and centred vertically, filling the strip nodeTextRect
    // leaves free.
    return {r.right() - kIcon, r.center().y() - kIcon / 2, kIcon, kIcon};
}

namespace {

// Formulas are laid out once per source and reused on every paint.
const editor::tex::TexFormula &formulaFor(const QString &source)
{
    static QHash<QString, std::shared_ptr<editor::tex::TexFormula>> cache;
    // Clearing comes before the lookup, so the formula returned is never the one just dropped. The
    // reference holds only until a later call clears the cache, so use it at once and don't store
    // it.
    if (cache.size() > 256)
        cache.clear();
    auto it = cache.find(source);
    if (it == cache.end())
        it = cache.insert(source, std::make_shared<editor::tex::TexFormula>(source, kFormulaFontSize));
    return *it.value();
}

} // namespace

void paintFormula(QPainter &p, const QString &source, const QRectF &box, const QColor &color)
{
    const editor::tex::TexFormula &formula = formulaFor(source);
    if (!formula.isValid()) {
        // A source outside the supported subset still shows as its text.
        QFont f = p.font();
        f.setPixelSize(int(kFormulaFontSize));
        p.setFont(f);
        p.setPen(color);
        p.drawText(box, Qt::AlignCenter, source);
        return;
    }
    const QSizeF natural = formula.size();
    const QSizeF shown = formula.sizeWithin(box.size());
    // Also keeps the division below from meeting a zero width.
    if (natural.isEmpty() || shown.isEmpty())
        return;
    // One factor from the widths serves both axes: a natural 200 by 50 shown at 100 by 25 gives
    // 0.5. This relies on sizeWithin keeping the proportions.
    const double factor = shown.width() / natural.width();
    p.save();
    p.translate(box.center() - QPointF(shown.width() / 2, shown.height() / 2));
    p.scale(factor, factor);
    formula.paint(p, QPointF(0, 0), color);
    p.restore();
}

void paintMindNode(QPainter &p, MindMapController &controller, const MindNode &node, const QRectF &box, double scale,
                   const NodePaintFlags &flags)
{
    const MindStyle *style = controller.style();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Translate before scale, as the box's corner is already in canvas units and would otherwise
    // be scaled a second time.
    p.translate(box.topLeft());
    p.scale(scale, scale);
    if (flags.dimmed)
        p.setOpacity(0.4);
    // Back to unscaled units: a 200 by 80 box at scale 2 is laid out as 100 by 40.
    const QSizeF size = box.size() / scale;
    const QRectF full(QPointF(), size);

    if (style) {
        // A box as dark (or light) as the canvas behind it, the black root on a
        // dark canvas, gets an outline in its text colour so it keeps its shape.
        const QColor fill = style->getBackgroundColor(node);
        // Lightness runs from 0 to 255, so a fill of 0 on a canvas of 30 gets the outline and on
        // one of 60 does not. The canvas colour is read from the painter's background brush, which
        // must therefore match what lies behind the node.
        const bool blends = std::abs(fill.lightness() - p.background().color().lightness()) < 48;
        QColor outline = style->getFontColor(node);
        outline.setAlphaF(0.45f);
        p.setPen(blends ? QPen(outline, 1.5) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawRoundedRect(full.adjusted(kMargin, kMargin, -kMargin, -kMargin), 8, 8);
    }

    const QColor fontColor = style ? style->getFontColor(node) : QColor(Qt::black);
    const QColor iconColor = style ? style->getIconButtonColor(node) : fontColor;
    const QRectF inner = innerRect(node, size, style != nullptr);
    // Running left edge: each icon drawn moves it one cell on, so a link icon lands right of a
    // checkbox.
    double left = inner.left();
    if (node.info->isTodo == true) {
        const QRectF cell(left, inner.center().y() - kIcon / 2, kIcon, kIcon);
        const QRectF check = QRectF(0, 0, 18, 18).translated(cell.center() - QPointF(9, 9));
        const bool checked = node.info->isChecked == true;
        p.setPen(QPen(iconColor, 2));
        p.setBrush(checked ? iconColor : QColor(Qt::transparent));
        p.drawRoundedRect(check, 4, 4);
        if (checked) {
            p.setPen(QPen(Qt::white, 2));
            p.drawPolyline(QPolygonF{check.topLeft() + QPointF(4, 9), check.topLeft() + QPointF(8, 13),
                                     check.topLeft() + QPointF(14, 5)});
        }
        left += kIcon;
    }
    if (node.isZoltLink()) {
        drawIcon(p, QRectF(left, inner.center().y() - kIcon / 2, kIcon, kIcon), QStringLiteral("∞"), iconColor);
        left += kIcon;
    }

    const QRectF text = nodeTextRect(node, size, flags.captureMode);
    // A plain label is left out while its node is edited, so it doesn't show along with the
    // editor; pictures and formulas stay painted.
    if (!node.isEditing || node.info->image || node.info->formula) {
        p.setPen(fontColor);
        if (node.info->image) {
            QRectF pictureBox = text;
            if (const QString caption = node.info->content.value_or(QString()); !caption.isEmpty()) {
                const QFont font = nodeFont(controller, node);
                const QFontMetricsF metrics(font);
                // The caption takes one line at the bottom, reaching 7 units past the text on both
                // sides, and the picture gets what remains above the gap. With no caption the
                // picture has the whole text rectangle.
                const QRectF line(text.left() - 7, text.bottom() - metrics.height(), text.width() + 14,
                                  metrics.height());
                pictureBox.setBottom(line.top() - MindStyle::imageCaptionGap);
                p.setFont(font);
                p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine,
                           metrics.elidedText(caption, Qt::ElideRight, line.width()));
            }
            // Read through the document host; without one the box stays empty.
            const QImage picture = controller.nodeImage(*node.info->image);
            if (!picture.isNull() && !pictureBox.isEmpty()) {
                QSizeF shown = picture.size();
                // Fits the picture without distortion, enlarging small ones too: 400 by 200 in a
                // 100 by 100 box becomes 100 by 50, centred.
                shown.scale(pictureBox.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(), shown);
                target.moveCenter(pictureBox.center());
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(target, picture);
            }
        } else if (node.info->formula) {
            paintFormula(p, *node.info->formula, text, fontColor);
        } else {
            const QFont font = nodeFont(controller, node);
            p.setFont(font);
            // Elided to the same widened line it is drawn in, 7 units more on each side, so a text
            // width of 100 allows 114.
            const QString label = QFontMetricsF(font).elidedText(node.info->content.value_or(QString()), Qt::ElideRight,
                                                                 text.width() + 14);
            p.drawText(text.adjusted(-7, 0, 7, 0), Qt::AlignCenter | Qt::TextSingleLine, label);
        }
    }

    const QRectF button = nodeLinkButtonRect(node, size, flags.captureMode);
    if (!button.isEmpty()) {
        paintLinksIcon(p, button, linksIconOf(node), iconColor);
    }

    if (flags.selected) {
        // Undoes the dimming, so the selection frame has full strength even on a faded node. Its 2
        // unit stroke fills the margin around the box.
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 2));
        p.drawRoundedRect(full.adjusted(1, 1, -1, -1), 4, 4);
    }
    p.restore();
}

void paintExpandControl(QPainter &p, const ExpandControl &c, double scale)
{
    if (!c.opaque)
        return; // present for taps, not drawn
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (c.stub) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.borderColor);
        // The stub is stored relative to the control's corner. It is drawn first, so the circle
        // covers it where they meet.
        p.drawRect(c.stub->translated(c.rect.topLeft()));
    }
    const double a = c.rect.height();
    // The circle's diameter is the control's height, and `lead` sets how far it starts from the
    // left edge.
    const QRectF circle(c.rect.left() + c.lead, c.rect.top(), a, a);
    p.setPen(QPen(c.borderColor, 1.5 * scale));
    p.setBrush(c.fillColor);
    // Pulled in by one scaled unit, more than half the 1.5 stroke, so the ring stays inside the
    // rectangle.
    p.drawEllipse(circle.adjusted(scale, scale, -scale, -scale));
    p.setPen(QPen(c.textColor, 2 * scale));
    if (c.content == ExpandControl::Content::Minus) {
        p.drawLine(QPointF(circle.left() + a * 0.3, circle.center().y()),
                   QPointF(circle.right() - a * 0.3, circle.center().y()));
    } else {
        QFont f = p.font();
        // At small zooms the product truncates to 0, which Qt refuses as a pixel size, hence the
        // floor of 1.
        f.setPixelSize(std::max(1, int(11 * scale)));
        p.setFont(f);
        p.drawText(circle, Qt::AlignCenter,
                   c.content == ExpandControl::Content::Dots ? QStringLiteral("…") : QString::number(c.count));
    }
    p.restore();
}

} // namespace mindmap
