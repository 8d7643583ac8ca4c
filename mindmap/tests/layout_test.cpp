/*
 * Pins the geometry of the tree layout, the measured node sizes, keyboard-style navigation between
 * nodes and the drop zones used while dragging. Most tests build a small tree with fixed sizes,
 * run layout on its root and compare offsets with sums worked out by hand. Layout has to run
 * before offsets, stack sizes or preview positions mean anything, since it fills them in. The size
 * table skips layout and asks the style directly.
 */
#include "fake_measurer.h"

#include "mindmap/data/mind_document.h"
#include "mindmap/style/default_mind_style.h"
#include "mindmap/style/preview_position.h"

#include <gtest/gtest.h>

using namespace mindmap;

namespace {

// Giving both width and height keeps the measurer out of the result, so a test's numbers depend on
// the gaps and the scale alone.
MindNodePtr sizedLayoutNode(const char *id, double w, double h)
{
    MindNodeInfo info;
    info.uuid = id;
    info.width = w;
    info.height = h;
    return MindNode::create(info);
}

// The text style points at this object's own measurer, so a fixture must stay in place and outlive
// the layouts that use it.
struct Fixture
{
    test::FakeMeasurer measurer;
    TextStyle text{QString(), std::nullopt, &measurer};
    const MindStyle *style = &DefaultMindStyle::instance();
};

} // namespace

// Root R(100x50) with P(80x200) holding two 30-high leaves, then leaf L.
TEST(MindLayout, TallParentPushesItsFirstChildDownAndNextLeafFollows)
{
    Fixture f;
    auto r = sizedLayoutNode("r", 100, 50), p = sizedLayoutNode("p", 80, 200), c1 = sizedLayoutNode("c1", 60, 30),
         c2 = sizedLayoutNode("c2", 60, 30), l = sizedLayoutNode("l", 60, 30);
    r->addNodeToChildren(p);
    r->addNodeToChildren(l);
    p->addNodeToChildren(c1);
    p->addNodeToChildren(c2);
    // The last three arguments are the horizontal gap, the scale and the vertical gap.
    r->layout(f.text, f.style, 50, 1, 20);

    // Two leaves and one gap: 30 + 20 + 30 = 80. The stack is as wide as both columns plus the
    // gap, and as high as the taller of 200 and 80.
    EXPECT_EQ(p->childrenHeight, 80.0);
    EXPECT_EQ(p->stackSize, QSizeF(80 + 60 + 50, 200));
    // The children's block of 80 is centred on the 200-high parent, so it starts at (200 - 80) / 2
    // = 60. The second leaf follows at 60 + 30 + 20 = 110.
    EXPECT_EQ(c1->offset, QPointF(100 + 50 + 80 + 50, 60));
    EXPECT_EQ(c2->offset.y(), 110);
    EXPECT_EQ(p->offset, QPointF(150, 0));
    // The leaf is placed one gap below c2, whose bottom is at 110 + 30 = 140. The root's stack
    // height still counts the full 200 of p: 200 + 20 + 30 = 250.
    EXPECT_EQ(l->offset, QPointF(150, 160));
    EXPECT_EQ(r->stackSize.height(), 250);
    // The root is centred between the top of its first child and the bottom of its last: (0 + 190)
    // / 2 - 25 = 70.
    EXPECT_EQ(r->offset, QPointF(0, (0 + 160 + 30) / 2.0 - 25));
    EXPECT_EQ(r->descendantCount, 4);
    EXPECT_EQ(c2->depth, 2);
    // Stored sizes are kept, not measured.
    EXPECT_EQ(p->info->height, 200.0);

    // The scale multiplies node sizes but not the gaps, so a caller that zooms must pass gaps
    // already scaled. Here the root is 200 wide and the gap is the 100 passed in.
    r->layout(f.text, f.style, 100, 2, 40);
    EXPECT_EQ(p->size, QSizeF(160, 400));
    EXPECT_EQ(p->offset.x(), 200 + 100);
}

TEST(MindLayout, MeasuredSizesByKindDepthAndSuffixes)
{
    Fixture f;
    struct Case
    {
        const char *name;
        int depth;
        std::function<void(MindNodeInfo &)> set;
        QSizeF expected;
    };
    // Fake text: width = chars × font size, height = font size + 4.
    const Case cases[] =
        {
            {"empty root", 0, [](MindNodeInfo &) {}, {62, 28 + 38}},
            {"empty depth 1", 1, [](MindNodeInfo &) {}, {60, 20 + 30}},
            {"text depth 1", 1, [](MindNodeInfo &i) { i.content = "abcd"; }, {64 + 32 + 14, 20 + 30}},
            {"image no size root", 0, [](MindNodeInfo &i) { i.image = "a"; }, {62, 38}},
            {"image no size depth 2", 2, [](MindNodeInfo &i) { i.image = "a"; }, {60, 22}},
            // The text line goes under the picture: 4 apart, as wide as the wider.
            {"image with text depth 1",
             1,
             [](MindNodeInfo &i) {
        i.image = "a";
        i.imageShowWidth = 100;
        i.imageShowHeight = 50;
        i.content = "abcd";
             },
             {146, 50 + 4 + 20 + 30}},
            {"image under long text root",
             0,
             [](MindNodeInfo &i) {
        i.image = "a";
        i.imageShowWidth = 40;
        i.imageShowHeight = 30;
        i.content = "abcdefgh";
             },
             {192 + 62, 30 + 4 + 28 + 38}},
               {"formula negative height",
                2,
                [](MindNodeInfo &i) {
        i.formula = "x";
        i.formulaWidth = 100;
        i.formulaHeight = -5;
                },
                {130, 22}},
        {"three suffixes depth 2",
         2,
         [](MindNodeInfo &i) {
        i.content = "ab";
        i.link = "u";
        i.isTodo = true;
        i.zoltLink = "z";
         },
         {60 + 96, 40}},
        {"empty in-app link is none", 2, [](MindNodeInfo &i) { i.zoltLink = ""; }, {60, 18 + 22}},
        };
    for (const auto &c : cases) {
        auto info = MindNodeInfo::create();
        c.set(info);
        // The depth is passed in because the node has no parent to derive it from.
        auto node = MindNode::create(info, c.depth);
        EXPECT_EQ(f.style->getNodeSize(*node, f.text), c.expected) << c.name;
        // Measuring also stores the result in the node's record, so a const node still has its
        // info changed.
        EXPECT_EQ(node->info->width, c.expected.width()) << c.name;
    }
}

TEST(MindLayout, CollapsedNodeStacksAsItsOwnBox)
{
    Fixture f;
    auto r = sizedLayoutNode("r", 100, 50), a = sizedLayoutNode("a", 60, 30), b = sizedLayoutNode("b", 60, 30);
    r->addNodeToChildren(a);
    a->addNodeToChildren(b);
    a->info->expand = false;
    r->layout(f.text, f.style, 50, 1, 20);
    // A collapsed node takes no room for its hidden child, but the root's descendantCount still
    // includes that child.
    EXPECT_EQ(a->stackSize, a->size);
    EXPECT_EQ(r->descendantCount, 2);
    int visited = 0;
    r->visitExpandChildren([&](const MindNodePtr &) { ++visited; });
    // The root and a are visited; b is skipped because its parent is collapsed.
    EXPECT_EQ(visited, 2);
}

TEST(MindLayout, NavigationAcrossParentsAndPrevious)
{
    auto r = sizedLayoutNode("r", 10, 10), a = sizedLayoutNode("a", 10, 10), b = sizedLayoutNode("b", 10, 10),
         a1 = sizedLayoutNode("a1", 10, 10), b1 = sizedLayoutNode("b1", 10, 10), c = sizedLayoutNode("c", 10, 10);
    r->addNodeToChildren(a);
    r->addNodeToChildren(b);
    r->addNodeToChildren(c);
    a->addNodeToChildren(a1);
    b->addNodeToChildren(b1);
    b->info->expand = false;
    // Up and down cross from one parent to the next at the same depth, and the collapsed state of
    // b does not hide b1 from them.
    EXPECT_EQ(r->getDownNode(a1), b1);
    EXPECT_EQ(r->getUpNode(b1), a1);
    EXPECT_EQ(r->getUpNode(a1), nullptr);
    // A first child answers with its next sibling, a later child with the one before it, an only
    // child with its parent, and the root with null.
    EXPECT_EQ(a->previous(), b);
    EXPECT_EQ(b->previous(), a);
    EXPECT_EQ(a1->previous(), a);
    EXPECT_EQ(r->previous(), nullptr);
    QString text;
    r->info->content = "R";
    a->info->content = "A";
    a1->info->content = "A1";
    auto only = sizedLayoutNode("o", 1, 1);
    only->info->content = "R";
    auto kid = sizedLayoutNode("k", 1, 1);
    kid->info->content = "K";
    auto grand = sizedLayoutNode("g", 1, 1);
    grand->info->content = "G";
    only->addNodeToChildren(kid);
    kid->addNodeToChildren(grand);
    only->getText(text);
    EXPECT_EQ(text, "R\n\tK\n\t\tG\n");
}

TEST(MindLayout, PreviewPositionZonesAndMark)
{
    Fixture f;
    auto r = sizedLayoutNode("r", 100, 50), a = sizedLayoutNode("a", 60, 30), b = sizedLayoutNode("b", 60, 30);
    r->addNodeToChildren(a);
    r->addNodeToChildren(b);
    r->layout(f.text, f.style, 50, 1, 20);
    // a at (150, 0), b at (150, 50); r at y 15.
    struct Case
    {
        QPointF point;
        std::optional<std::pair<const char *, int>> expected;
    };
    // A point in the gap right of a node picks a slot among its children, and the middle of a
    // child's band decides between before and after. The bands meet halfway through the vertical
    // gap, at 30 + 10 = 40. A gap includes its left edge but not its right, so 210 hits and 260
    // misses.
    const Case cases[] = {
        {{100, 10}, std::pair{"r", 0}}, // above a's middle: before a
        {{100, 35}, std::pair{"r", 1}}, // below a's middle: after a
        {{210, 5}, std::pair{"a", 0}},  // the gap right of a: first child of a
        {{260, 5}, std::nullopt},       // that gap's right edge is outside
        {{100, 60}, std::pair{"r", 1}}, {{100, 70}, std::pair{"r", 2}},
        {{120, 40}, std::pair{"r", 1}}, // b's before zone starts at its top edge
    };
    for (const auto &c : cases) {
        const auto got = r->getPreviewPosition(c.point, 50, 20);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.point.x() << "," << c.point.y();
            continue;
        }
        ASSERT_TRUE(got) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(got->parent->uuid(), c.expected->first);
        EXPECT_EQ(got->index, c.expected->second);
    }
    // The mark of a childless parent sits on its middle, one gap to its right.
    const PreviewPosition empty{a, 0};
    EXPECT_EQ(preview::getChildNodeRect(empty, 50, 20, 40), QRectF(150 + 60 + 50, 0 + 15 - 8, 40, 16));
    // Below the last band with index = child count.
    const PreviewPosition after{r, 2};
    // This comes to 82, which is 2 below the bottom of b at 80.
    EXPECT_EQ(preview::getChildNodeRect(after, 50, 20, 40).top(), 0 - 20 + 2 + (30 + 20) * 2);
    EXPECT_EQ(preview::markColor(after), QColor(0x21, 0x96, 0xF3));
    const auto line = preview::getLinePath(after, QSizeF(400, 300), 0, 0, 100, 4, 40);
    EXPECT_EQ(line.scale, 1.0);
}
