/*
 * Computes where the mark for a drop target goes and the line that joins it to the parent. The
 * mark is placed in the child column first, then moved to layout coordinates, then shifted by the
 * parent's anchor. The position needs a parent, and sizes and offsets from a finished layout.
 */
#include "mindmap/style/preview_position.h"

#include "mindmap/utils/colors.h"

namespace mindmap::preview {

namespace {

QPointF viewOffset(const PreviewPosition &p, QSizeF view, double xPosition, double yPosition, double scale)
{
    return p.parent->anchor(view, xPosition, yPosition, scale);
}

} // namespace

QRectF getAbsoluteRect(const PreviewPosition &p, double g, double w)
{
    const double h = g - 4;
    const auto &parent = *p.parent;
    if (parent.children.empty())
        return {0, parent.size.height() / 2 - h / 2, w, h};
    // Leaves 2 free on either side of the mark. With g = 20 the mark is 16 high and spans -18 to
    // -2 above the first child; after a first stack of 30 it spans 32 to 48, inside the gap from
    // 30 to 50. An index past the end stops after the last child.
    double top = -g + 2;
    for (int i = 0; i < p.index && i < int(parent.children.size()); ++i)
        top += parent.children[size_t(i)]->stackSize.height() + g;
    return {0, top, w, h};
}

QRectF getChildNodeRect(const PreviewPosition &p, double a, double g, double w)
{
    const auto &parent = *p.parent;
    QRectF r = getAbsoluteRect(p, g, w);
    double dy = parent.offset.y();
    if (!parent.children.empty()) {
        const auto &first = *parent.children.front();
        // Top of the first child's stack, as the child is centred in it: offset 110, stack 50 and
        // height 30 give 110 - 25 + 15 = 100.
        dy = first.offset.y() - first.stackSize.height() / 2 + first.size.height() / 2;
    }
    return r.translated(parent.offset.x() + parent.size.width() + a, dy);
}

QRectF markRect(const PreviewPosition &p, QSizeF view, double xPosition, double yPosition, double horizontalGap,
                double scale, double verticalGap)
{
    return getChildNodeRect(p, horizontalGap, verticalGap, 40 * scale)
        .translated(viewOffset(p, view, xPosition, yPosition, scale));
}

QColor markColor(const PreviewPosition &p)
{
    const auto &bg = p.parent->info->backgroundColor;
    return bg ? IntColor::toColor(*bg) : kBlue;
}

LinePath getLinePath(const PreviewPosition &p, QSizeF view, double xPosition, double yPosition, double horizontalGap,
                     double lineOffset, double verticalGap)
{
    // The canvas passes the gaps already scaled; the mark is 40 wide here.
    const double scale = horizontalGap / 50;
    // The scale derived from the gap serves the anchor; a gap of 75 means 1.5.
    const QPointF off = viewOffset(p, view, xPosition, yPosition, scale);
    const QRectF pb = p.parent->box();
    const QRectF mark = getChildNodeRect(p, horizontalGap, verticalGap, 40).translated(off);
    LinePath line;
    line.color = markColor(p);
    line.start = QPointF(pb.right(), pb.center().y()) + off - QPointF(lineOffset, 0);
    line.end = QPointF(mark.left(), mark.center().y());
    line.scale = 1.0;
    return line;
}

} // namespace mindmap::preview
