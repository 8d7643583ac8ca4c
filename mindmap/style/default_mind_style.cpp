/*
 * Colours nodes by depth and branch from five six-slot tables and builds the connector to a
 * parent. Depth 0 has fixed colours or slot 0, depth 1 reads tables by its own index, and deeper
 * nodes read them by the index of their depth 1 ancestor, so a branch keeps one hue however deep
 * it grows. The tables are built on first use and read through a wrapping lookup. The connector
 * relies on boxes that a layout has filled.
 */
#include "mindmap/style/default_mind_style.h"

#include "mindmap/data/mind_node.h"
#include "mindmap/utils/colors.h"

namespace mindmap {

namespace {

// Fills the top byte, so 0xF10505 reaches toColor as 0xFFF10505.
DefaultMindStyle::Table table(std::array<quint32, 6> rgb)
{
    DefaultMindStyle::Table t;
    for (size_t i = 0; i < 6; ++i)
        t[i] = IntColor::toColor(0xFF000000u | rgb[i]);
    return t;
}

// Wraps any slot into 0..5. C++ keeps the sign of a remainder, so -1 gives -1, then 5 after adding
// 6, and the second modulo brings 7 + 6 style sums back to 1. The result refers into t, which must
// outlive it.
const QColor &at(const DefaultMindStyle::Table &t, int slot)
{
    return t[size_t(((slot % 6) + 6) % 6)];
}

} // namespace

DefaultMindStyle::DefaultMindStyle() : MindStyle(2.0, kBlue) {}

const DefaultMindStyle &DefaultMindStyle::instance()
{
    static const DefaultMindStyle style;
    return style;
}

// Slot i here belongs with slot i of the font table and of the paler tables; reorder them
// together.
const DefaultMindStyle::Table &DefaultMindStyle::secondaryBackgroundColors()
{
    static const Table t = table({0xF10505, 0xFF6400, 0xF4A101, 0x03A15A, 0x008CFD, 0x3D00FF});
    return t;
}
const DefaultMindStyle::Table &DefaultMindStyle::secondaryFontColors()
{
    static const Table t = table({0xFFFFFF, 0x020000, 0x070000, 0xF7F8F8, 0xF7F8F8, 0xFDFDFD});
    return t;
}
const DefaultMindStyle::Table &DefaultMindStyle::thirdBackgroundColors()
{
    static const Table t = table({0xF69797, 0xF3AC7E, 0xFFD75E, 0x77EFB4, 0x7CBCF1, 0x9779F4});
    return t;
}
const DefaultMindStyle::Table &DefaultMindStyle::thirdFontColors()
{
    static const Table t = table({0x472D2D, 0x4E3728, 0x574729, 0x1F3C2E, 0x121A22, 0x2B2245});
    return t;
}
const DefaultMindStyle::Table &DefaultMindStyle::buttonColors()
{
    static const Table t = table({0xFD8C00, 0xFF003D, 0x0605F1, 0xFF6400, 0xF4A101, 0x03A15A});
    return t;
}

// Climbs to depth 1 and takes that node's index. A root has no parent to climb to and yields 0.
int DefaultMindStyle::getSecondaryIndex(const MindNode &node)
{
    const MindNode *n = &node;
    // Owns the ancestor that n points to, since parent() hands out a shared pointer.
    std::shared_ptr<MindNode> hold;
    while (n->depth != 1) {
        hold = n->parent();
        if (!hold)
            return 0;
        n = hold.get();
    }
    return n->getIndex();
}

QColor DefaultMindStyle::getBackgroundColor(const MindNode &node) const
{
    if (node.depth == 0)
        return QColor(0, 0, 0);
    if (node.depth == 1)
        return at(secondaryBackgroundColors(), node.getIndex());
    return at(thirdBackgroundColors(), getSecondaryIndex(node));
}

QColor DefaultMindStyle::getFontColor(const MindNode &node) const
{
    if (node.depth == 0)
        return QColor(255, 255, 255);
    if (node.depth == 1)
        return at(secondaryFontColors(), node.getIndex());
    return at(thirdFontColors(), getSecondaryIndex(node));
}

// Two slots past the background, so the cursor stands out: branch 0 uses slot 2, branch 5 wraps
// from 7 to 1.
std::optional<QColor> DefaultMindStyle::getCursorColor(const MindNode &node) const
{
    if (node.depth == 0)
        return std::nullopt;
    if (node.depth == 1)
        return at(secondaryBackgroundColors(), node.getIndex() + 2);
    return at(thirdBackgroundColors(), getSecondaryIndex(node) + 2);
}

// Deeper nodes take the strong table, because their box is already filled from the pale one.
QColor DefaultMindStyle::getIconButtonColor(const MindNode &node) const
{
    if (node.depth == 0)
        return at(buttonColors(), 0);
    if (node.depth == 1)
        return at(buttonColors(), getSecondaryIndex(node));
    return at(secondaryBackgroundColors(), getSecondaryIndex(node));
}

QColor DefaultMindStyle::getExpandButtonColor(const MindNode &node) const
{
    if (!node.parent())
        return getBackgroundColor(node);
    return at(thirdBackgroundColors(), getSecondaryIndex(node));
}

QColor DefaultMindStyle::getPathColor(const MindNode &node) const
{
    if (node.depth == 0)
        return at(secondaryBackgroundColors(), 0);
    return at(secondaryBackgroundColors(), getSecondaryIndex(node));
}

std::optional<LinePath> DefaultMindStyle::buildParentPath(const MindNode &node, QPointF viewOffset, double scale) const
{
    const auto p = node.parent();
    if (!p)
        return std::nullopt;
    const QRectF pb = p->box();
    const QRectF nb = node.box();
    LinePath line;
    line.color = getPathColor(node);
    // Both ends lie 4 * scale inside their boxes: at scale 2 a right edge at 100 starts the line
    // at 92.
    line.start = QPointF(pb.right(), pb.center().y()) + viewOffset - QPointF(4 * scale, 0);
    line.end = QPointF(nb.left(), nb.center().y()) + viewOffset + QPointF(4 * scale, 0);
    // Needs a node owned by a shared_ptr; shared_from_this throws for any other.
    line.node = std::const_pointer_cast<MindNode>(node.shared_from_this());
    line.scale = scale;
    return line;
}

} // namespace mindmap
