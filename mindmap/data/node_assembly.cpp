/*
 * Turns a laid-out tree into flat lists for drawing: node boxes, connector lines, expand controls
 * and tool bars. walk chooses the subtrees to enter and visit adds what one node contributes,
 * parents before children. Both use the same anchor, which moves layout coordinates into the view.
 * The tree must have been laid out first, because boxes, subtree boxes and descendant counts are
 * read as they stand.
 */
#include "mindmap/data/node_assembly.h"

#include "mindmap/style/mind_style.h"
#include "mindmap/utils/colors.h"

#include <functional>

namespace mindmap {

namespace {

bool overlaps(const QRectF &a, const QRectF &visible)
{
    // Rectangles that only share an edge do not overlap.
    return !(a.left() >= visible.right() || a.right() <= visible.left() || a.top() >= visible.bottom()
             || a.bottom() <= visible.top());
}

// The line from a node's parent runs between the two boxes; it can cross the
// canvas while the node's subtree lies off it.
bool parentLineReaches(const MindNode &node, QPointF anchor, const QRectF &visible, double reach)
{
    const auto p = node.parent();
    if (!p)
        return false;
    // A child may lie above its parent, which gives a negative height; normalized() puts the
    // corners in order before the comparison.
    const QRectF span = QRectF(p->box().center(), node.box().center()).normalized().translated(anchor);
    return overlaps(span.adjusted(-reach, -reach, reach, reach), visible);
}

} // namespace

std::optional<LinePath> defaultParentPath(const MindNode &node, QPointF anchor, double scale)
{
    const auto p = node.parent();
    if (!p)
        return std::nullopt;
    const QRectF pb = p->box(), nb = node.box();
    LinePath line;
    line.color = kBlue;
    // Both ends reach 2 units, scaled, into the boxes, so no gap shows where line and box meet.
    line.start = QPointF(pb.right(), pb.center().y()) + anchor - QPointF(2 * scale, 0);
    line.end = QPointF(nb.left(), nb.center().y()) + anchor + QPointF(2 * scale, 0);
    line.node = std::const_pointer_cast<MindNode>(node.shared_from_this());
    line.scale = scale;
    return line;
}

NodeAssembly assembleNodes(const MindNodePtr &root, QSizeF view, const MindStyle *style, const AssemblyOptions &o)
{
    NodeAssembly out;
    const double s = o.scale;
    // With buildAll the result stays in layout coordinates and nothing is culled; otherwise the
    // root is placed relative to the view's centre and the scroll offsets.
    const QPointF anchor = o.buildAll ? QPointF()
                                      : QPointF(view.width() * s / 2 - root->offset.x() - o.xOffset.value_or(0),
                                                view.height() * s / 2 - root->offset.y() - o.yOffset.value_or(0));
    const QRectF visible(QPointF(0, 0), view);
    // Expand controls and line strokes reach a little past the boxes.
    const double reach = 32 * s;
    std::function<void(const MindNodePtr &)> visit = [&](const MindNodePtr &node) {
        std::optional<LinePath> line = style ? style->buildParentPath(*node, anchor, s) : std::nullopt;
        // A style may decline to give a path, and the default is used then. A root has no parent
        // and gets no default line.
        if (!line)
            line = defaultParentPath(*node, anchor, s);
        if (line)
            out.lines.push_back(*line);
        const QRectF box = node->box().translated(anchor);
        if (o.buildAll || overlaps(box, visible)) {
            out.nodes.push_back({node, box});
            if (style)
                if (auto bar = style->toolBarRect(*node, box))
                    out.toolBars.push_back({node, *bar});
        }
        if (node->isLeaf())
            return;
        const double a = 24 * s;
        const double lead = (style ? 4 : 3) * s;
        // The control starts slightly inside the box. At scale 1 with a style, a box ending at x
        // 200 gives a control from 196 to 224, 24 high and centred on the box.
        const QRectF rect(box.right() - lead, box.center().y() - a / 2, lead + a, a);
        // This ends only the visit; walk still looks at the children.
        if (!o.buildAll && !overlaps(rect, visible))
            return;
        ExpandControl c;
        c.node = node;
        c.rect = rect;
        c.lead = lead;
        const bool collapsed = node->isCollapsed();
        // The stub is relative to the control's own rectangle: at scale 1 it runs from y 11 to 13,
        // the middle of the 24.
        if (collapsed && node->parent())
            c.stub = QRectF(0, a / 2 - s, lead + 4 * s, 2 * s);
        c.opaque = o.isMobile || node->isHover || collapsed;
        const std::optional<QColor> path = style ? std::optional(style->getPathColor(*node)) : std::nullopt;
        c.borderColor = path.value_or(kBlue);
        c.fillColor = style ? style->getExpandButtonColor(*node) : QColor(0xFF042933u);
        c.textColor = path.value_or(kBlue);
        // An expanded node shows a minus. A collapsed one shows its count up to 99, and dots from
        // 100 on.
        if (!collapsed)
            c.content = ExpandControl::Content::Minus;
        else if (node->descendantCount > 99)
            c.content = ExpandControl::Content::Dots;
        else
            c.content = ExpandControl::Content::Count;
        c.count = node->descendantCount;
        out.expandControls.push_back(c);
    };
    // Walks only the subtrees that reach the canvas: a keystroke on a large map
    // then costs what is shown, not the whole tree.
    std::function<void(const MindNodePtr &)> walk = [&](const MindNodePtr &node) {
        // The node is visited before the collapse test, so a collapsed node still gets its box and
        // control.
        visit(node);
        if (node->isCollapsed())
            return;
        for (const auto &c : node->children)
            if (o.buildAll || overlaps(c->subtreeBox.translated(anchor).adjusted(-reach, -reach, reach, reach), visible)
                || parentLineReaches(*c, anchor, visible, reach))
                walk(c);
    };
    walk(root);
    return out;
}

} // namespace mindmap
