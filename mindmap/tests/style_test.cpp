/*
 * Pins the default style's colours for nodes at different depths and branches, and the end points
 * of the line from a parent to its child. The colour test builds a real tree because a node's
 * colours follow from its depth and from which first-level branch it hangs under. The line test
 * sets offsets and sizes by hand, so no layout is involved.
 */
#include "mindmap/data/line_path.h"
#include "mindmap/data/mind_node.h"
#include "mindmap/style/default_mind_style.h"

#include <gtest/gtest.h>

using namespace mindmap;

namespace {

// QColor gives lower-case digits, so they are raised to match the table; the alpha part is left
// out.
QString hex(const QColor &c) { return c.name(QColor::HexRgb).toUpper(); }

} // namespace

TEST(DefaultMindStyle, ColourSlotsByDepthAndBranch)
{
    const auto &s = DefaultMindStyle::instance();
    auto root = MindNode::create(MindNodeInfo::create());
    std::vector<MindNodePtr> firsts;
    // Seven branches are one more than the six colour slots, so the branch at index 6 gets the
    // colours of index 0 again.
    for (int i = 0; i < 7; ++i) {
        firsts.push_back(MindNode::create(MindNodeInfo::create()));
        root->addNodeToChildren(firsts.back());
    }
    auto under0 = MindNode::create(MindNodeInfo::create());
    firsts[0]->addNodeToChildren(under0);
    auto d2 = MindNode::create(MindNodeInfo::create());
    firsts[1]->addNodeToChildren(d2);
    auto d3 = MindNode::create(MindNodeInfo::create());
    d2->addNodeToChildren(d3);
    // This node has a depth but no parent, so there is no branch to look up; it is expected to
    // match the row for a node below the first branch.
    auto loose = MindNode::create(MindNodeInfo::create(), 3);

    struct Case { const char *name; MindNodePtr node; const char *bg, *font, *path, *icon, *expand; std::optional<const char *> cursor; };
    const Case cases[] = {
        {"root", root, "#000000", "#FFFFFF", "#F10505", "#FD8C00", "#000000", std::nullopt},
        {"first branch", firsts[0], "#F10505", "#FFFFFF", "#F10505", "#FD8C00", "#F69797", "#F4A101"},
        {"below first", under0, "#F69797", "#472D2D", "#F10505", "#F10505", "#F69797", "#FFD75E"},
        {"depth 3 under second", d3, "#F3AC7E", "#4E3728", "#FF6400", "#FF6400", "#F3AC7E", "#77EFB4"},
        {"index 2", firsts[2], "#F4A101", "#070000", "#F4A101", "#0605F1", "#FFD75E", "#008CFD"},
        {"seventh wraps", firsts[6], "#F10505", "#FFFFFF", "#F10505", "#FD8C00", "#F69797", "#F4A101"},
        {"attached nowhere", loose, "#F69797", "#472D2D", "#F10505", "#F10505", "#F69797", "#FFD75E"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hex(s.getBackgroundColor(*c.node)), c.bg) << c.name;
        EXPECT_EQ(hex(s.getFontColor(*c.node)), c.font) << c.name;
        EXPECT_EQ(hex(s.getPathColor(*c.node)), c.path) << c.name;
        EXPECT_EQ(hex(s.getIconButtonColor(*c.node)), c.icon) << c.name;
        EXPECT_EQ(hex(s.getExpandButtonColor(*c.node)), c.expand) << c.name;
        const auto cursor = s.getCursorColor(*c.node);
        // Presence is compared first, so a missing cursor colour is reported without reading an
        // empty optional.
        EXPECT_EQ(cursor.has_value(), c.cursor.has_value()) << c.name;
        if (cursor && c.cursor)
            EXPECT_EQ(hex(*cursor), *c.cursor) << c.name;
    }
    // The root has no parent to draw a line from.
    EXPECT_FALSE(s.buildParentPath(*root, {}, 1));
}

TEST(DefaultMindStyle, ParentLineEndsInsideBothBoxes)
{
    const auto &s = DefaultMindStyle::instance();
    auto root = MindNode::create(MindNodeInfo::create());
    auto child = MindNode::create(MindNodeInfo::create());
    root->addNodeToChildren(child);
    root->offset = {0, 0};
    root->size = {100, 40};
    child->offset = {150, 10};
    child->size = {60, 20};
    const auto line = s.buildParentPath(*child, QPointF(5, 7), 2);
    ASSERT_TRUE(line);
    // The given shift moves both ends. The start lies 8 inside the root's right edge, 100 + 5 - 8
    // = 97, and the end lies 8 inside the child's left edge, 150 + 5 + 8 = 163. Both middles are
    // at 20 before the shift, so y is 27.
    EXPECT_EQ(line->start, QPointF(100 + 5 - 8, 20 + 7));
    EXPECT_EQ(line->end, QPointF(150 + 5 + 8, 20 + 7));
    EXPECT_EQ(line->color, QColor(0xF1, 0x05, 0x05));
    const QPainterPath path = line->path();
    // Element 0 is the move to the start, so element 1 is the first point after it, at 97 + 24 =
    // 121. The path runs on past the stated end, to 163 + 8 = 171.
    EXPECT_EQ(path.elementAt(1).x, line->start.x() + 24);
    EXPECT_EQ(path.currentPosition(), QPointF(line->end.x() + 8, line->end.y()));
}
