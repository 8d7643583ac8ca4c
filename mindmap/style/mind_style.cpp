/*
 * Measures a node's box from its picture, formula or text plus padding by depth, and places the
 * tool bar. A size already stored in the record is returned before anything is measured; otherwise
 * the new size, with room for suffix icons, is stored there for the next call.
 */
#include "mindmap/style/mind_style.h"

#include "mindmap/data/mind_node.h"

#include <algorithm>

namespace mindmap {

DepthMetrics MindStyle::metricsForDepth(int depth)
{
    if (depth <= 0)
        return {24, 24, 12};
    if (depth == 1)
        return {16, 16, 8};
    return {14, 8, 4};
}

// The stored size is not compared with content, depth or text style, so after changing one of
// these, width or height must be reset before a new measurement happens.
QSizeF MindStyle::getNodeSize(MindNode &node, const TextStyle &textStyle) const
{
    auto &info = *node.info;
    if (info.width && info.height)
        return {*info.width, *info.height};
    QSizeF box;
    if (info.image) {
        QSizeF inner(info.imageShowWidth.value_or(0), std::max(0.0, info.imageShowHeight.value_or(0)));
        // The node's words stay in sight under its picture.
        if (const QString text = info.content.value_or(QString()); !text.isEmpty()) {
            TextStyle style = textStyle;
            // The depth decides the font size; the one passed in is overridden.
            style.fontSize = metricsForDepth(node.depth).fontSize;
            const QSizeF line = TextMeasurer::of(style).lineSize(text, style);
            inner = QSizeF(std::max(inner.width(), line.width()), inner.height() + imageCaptionGap + line.height());
        }
        box = getWithBorderSize(node, inner);
    } else if (!info.formula)
        box = getTextSize(node, textStyle);
    else
        box = getWithBorderSize(node, {info.formulaWidth.value_or(0), std::max(0.0, info.formulaHeight.value_or(0))});
    const bool suffixes[] = {info.link || info.note, info.isTodo == true, node.isZoltLink()};
    for (bool on : suffixes)
        if (on)
            box = QSizeF(box.width() + 32, std::max(box.height(), 32.0));
    info.width = box.width();
    info.height = box.height();
    return box;
}

// At depth 1 a 50x20 text gives 50 + 32 + 14 = 96 by 20 + 16 + 14 = 50. Short texts stop at 60
// wide.
QSizeF MindStyle::getTextSize(const MindNode &node, const TextStyle &textStyle) const
{
    const auto m = metricsForDepth(node.depth);
    TextStyle style = textStyle;
    style.fontSize = m.fontSize;
    const QSizeF text = TextMeasurer::of(style).lineSize(node.info->content.value_or(QString()), style);
    return {std::max(60.0, text.width() + 2 * m.horizontalPadding + 14), text.height() + 2 * m.verticalPadding + 14};
}

QSizeF MindStyle::getWithBorderSize(const MindNode &node, QSizeF inner) const
{
    const auto m = metricsForDepth(node.depth);
    return {std::max(60.0, inner.width() + 2 * m.horizontalPadding + 14), inner.height() + 2 * m.verticalPadding + 14};
}

// Sits directly on the box's top edge and, over a box narrower than 142, sticks out to the right.
std::optional<QRectF> MindStyle::toolBarRect(const MindNode &node, const QRectF &box) const
{
    if (!node.isTapSelected)
        return std::nullopt;
    return QRectF(box.left(), box.top() - 40, std::max(142.0, box.width()), 40);
}

} // namespace mindmap
