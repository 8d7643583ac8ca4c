/*
 * Checks what assembleNodes yields for one small map: culled views, connectors, expand controls
 * and the tool bar. Each test builds its own Tree, which is linked, collapsed and laid out in its
 * constructor, so a test that changes the children has to lay out again before assembling.
 */
#include "fake_measurer.h"

#include "mindmap/data/node_assembly.h"
#include "mindmap/style/default_mind_style.h"

#include <gtest/gtest.h>

using namespace mindmap;

namespace {

// With both width and height set, MindStyle::getNodeSize returns them unmeasured, which keeps the
// expected numbers free of fonts.
MindNodePtr sized(const char *id, double w, double h)
{
    MindNodeInfo info;
    info.uuid = id;
    info.width = w;
    info.height = h;
    return MindNode::create(info);
}

// Root 100x40 with children A (60x30, collapsed, 150 below it) and B.
struct Tree
{
    Tree()
    {
        root->addNodeToChildren(a);
        root->addNodeToChildren(b);
        auto chain = a;
        for (int i = 0; i < 150; ++i) {
            auto n = sized("x", 10, 10);
            // Odd nodes go under A, even ones under the node before them; x0 goes under A because
            // chain starts there. A thus has 76 children and 74 grandchildren.
            n->info->uuid = QString("x%1").arg(i);
            (i % 2 ? a : chain)->addNodeToChildren(n);
            chain = n;
        }
        a->info->expand = false;
        root->layout(text, &DefaultMindStyle::instance(), 50, 1, 20);
    }
    test::FakeMeasurer measurer;
    TextStyle text{QString(), std::nullopt, &measurer};
    MindNodePtr root = sized("r", 100, 40), a = sized("a", 60, 30), b = sized("b", 60, 30);
};

} // namespace

TEST(NodeAssembly, CullsViewsButKeepsConnectors)
{
    Tree t;
    // Scroll so that B's box starts exactly at the viewport's right edge.
    const QSizeF view(400, 300);
    const double anchorX0 = view.width() / 2 - t.root->offset.x();
    const double scrollX = anchorX0 + t.b->offset.x() - view.width();
    const auto out = assembleNodes(t.root, view, &DefaultMindStyle::instance(), {false, 1, scrollX, 0, false});
    auto has = [&](const MindNodePtr &n) {
        return std::any_of(out.nodes.begin(), out.nodes.end(), [&](const NodePlacement &p) { return p.node == n; });
    };
    // A box that merely touches the edge counts as outside, yet its connector is still built.
    EXPECT_FALSE(has(t.b));
    EXPECT_EQ(out.lines.size(), 2u); // both children, none for the collapsed subtree
    EXPECT_EQ(out.lines[0].color, DefaultMindStyle::instance().getPathColor(*t.a));
}

TEST(NodeAssembly, ExpandControlsByState)
{
    Tree t;
    const auto out = assembleNodes(t.root, QSizeF(400, 300), &DefaultMindStyle::instance(), {true, 2, {}, {}, false});
    // Root and A have children and so get a control; B has none.
    ASSERT_EQ(out.expandControls.size(), 2u);
    const auto &root = out.expandControls[0];
    EXPECT_EQ(root.content, ExpandControl::Content::Minus);
    EXPECT_FALSE(root.stub);
    EXPECT_FALSE(root.opaque);
    EXPECT_EQ(root.rect.width(), 8 + 48);
    const auto &a = out.expandControls[1];
    EXPECT_EQ(a.content, ExpandControl::Content::Dots);
    EXPECT_EQ(a.count, 150);
    EXPECT_TRUE(a.stub && a.opaque);
    // Root, A and B; buildAll does not open the collapsed subtree.
    EXPECT_EQ(out.nodes.size(), 3u);
    EXPECT_EQ(out.nodes[0].box.topLeft(), t.root->offset); // anchor zero with buildAll

    // Keeps x0 and the odd nodes x1 to x97, each odd one with its even child: 50 + 49 = 99
    // descendants, still shown as a number where 150 became dots.
    t.a->children.resize(50);
    t.root->layout(t.text, nullptr, 50, 1, 20);
    // Without a style the connectors fall back to a fixed blue.
    const auto plain = assembleNodes(t.root, QSizeF(400, 300), nullptr, {true, 1, {}, {}, false});
    EXPECT_EQ(plain.expandControls[1].content, ExpandControl::Content::Count);
    EXPECT_EQ(plain.expandControls[1].count, 99);
    EXPECT_EQ(plain.expandControls[1].lead, 3);
    EXPECT_EQ(plain.lines[0].color, QColor(0x21, 0x96, 0xF3));
    EXPECT_TRUE(plain.toolBars.empty());
}

TEST(NodeAssembly, ToolBarAboveTheTappedNode)
{
    Tree t;
    t.b->isTapSelected = true;
    const auto out = assembleNodes(t.root, QSizeF(400, 300), &DefaultMindStyle::instance(), {true, 1, {}, {}, false});
    ASSERT_EQ(out.toolBars.size(), 1u);
    // B is 60 wide, so the minimum of 142 applies. The anchor is zero with buildAll, so layout
    // offsets can be compared directly.
    EXPECT_EQ(out.toolBars[0].rect, QRectF(t.b->offset.x(), t.b->offset.y() - 40, 142, 40));
}
