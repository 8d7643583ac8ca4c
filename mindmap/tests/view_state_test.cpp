/*
 * Covers the view state kept beside the map: scroll offset, selection and the editor it closes,
 * and the node edit helper. Fake axes stand in for the canvas and are attached by pointer to the
 * scroll state, which moves them and reads them back. Scrolls that need a new layout wait for a
 * frame, and saving waits for a timer, so the tests step the scheduler to see each stage. A fake
 * holder supplies the saved offset and counts the writes.
 */
#include "controller_fixture.h"

#include "mindmap/controller/node_edit_controller.h"

using namespace mindmap;
using mindmap::test::ControllerFixture;

namespace {

// Records animations but not jumps, so a test can tell the two apart. An animation arrives at its
// target at once, and the next call starts from there; values aren't held within the extents.
struct FakeAxis final : ScrollAxis
{
    double value = 0;
    std::vector<double> animations;
    double pixels() const override { return value; }
    double minExtent() const override { return -100; }
    double maxExtent() const override { return 900; }
    void jumpTo(double v) override { value = v; }
    void animateTo(double v, int) override { animations.push_back(v); value = v; }
};

struct CountingHolder final : MindMapStateHolder
{
    int writes = 0;
    std::optional<double> savedX;
    // Answers within the call, so the offset of 33 is in the document before readState() returns.
    void readState(MindDocument &doc, std::function<void()> done) override
    {
        doc.xScrollOffset = 33.0;
        done();
    }
    void writeState(const MindDocument &doc) override
    {
        ++writes;
        savedX = doc.xScrollOffset;
    }
};

} // namespace

// With no axes attached, the getters give zero and scrollToNode() leaves the map as it was.
TEST(MindViewStates, ScrollBeforeTheCanvasIsBuilt)
{
    ControllerFixture f;
    auto &s = f.controller->scrollState();
    EXPECT_EQ(s.getScrollOffset(), QPointF(0, 0));
    EXPECT_EQ(s.xScrollExtent(), QPointF());
    f.node("A")->info->expand = false;
    f.controller->scrollToNode(f.node("A1"));
    EXPECT_TRUE(f.node("A")->isCollapsed()); // not even the expanding
}

TEST(MindViewStates, ScrollToNodeKeeps50PixelMargins)
{
    ControllerFixture f;
    FakeAxis x, y;
    auto &s = f.controller->scrollState();
    s.xAxis = &x;
    s.yAxis = &y;
    const QSizeF view(1000, 1000);
    f.controller->layoutState().viewSize = view;
    const auto node = f.node("B");
    const QRectF at = node->getStackRect(view, 0, 0, 1);
    // Scroll so that the node sits 30 pixels left of the view's left edge.
    x.value = at.left() + 30;
    y.value = 0;
    x.animations.clear();
    s.scrollToNode(node, false);
    ASSERT_EQ(x.animations.size(), 1u);
    EXPECT_DOUBLE_EQ(x.animations[0], at.left() + 30 - 80);
    x.animations.clear();
    y.animations.clear();
    // The fake axis already stands at the target, so the node keeps its margin and no axis has to
    // move.
    s.scrollToNode(node, false); // now well inside
    EXPECT_TRUE(x.animations.empty());
    EXPECT_TRUE(y.animations.empty());
}

TEST(MindViewStates, CollapsedAncestorsExpandThenScrollOneFrameLater)
{
    ControllerFixture f;
    FakeAxis x, y;
    f.controller->scrollState().xAxis = &x;
    f.controller->scrollState().yAxis = &y;
    // A view this small makes sure that the node needs scrolling once it is laid out.
    f.controller->layoutState().viewSize = QSizeF(100, 100);
    f.node("A")->info->expand = false;
    // Drops frames queued while setting up, so that the run below holds only what scrollToNode()
    // asks for.
    f.scheduler.frames.clear();
    f.controller->scrollToNode(f.node("A1"));
    EXPECT_FALSE(f.node("A")->isCollapsed());
    // The expanding happens at once but the scroll waits, since the node's place is known only
    // after the new layout.
    EXPECT_TRUE(x.animations.empty() && y.animations.empty());
    f.scheduler.runFrames();
    EXPECT_FALSE(x.animations.empty() && y.animations.empty());
}

TEST(MindViewStates, BurstOfScrollEndsSavesOnceAndOnlyWhenMoved)
{
    ControllerFixture f;
    CountingHolder holder;
    f.controller->setContent(MindDocument::fromJson(base::Json::parse(f.json())), &holder, true);
    FakeAxis x, y;
    auto &s = f.controller->scrollState();
    s.xAxis = &x;
    s.yAxis = &y;
    f.scheduler.runFrames(); // restores the saved offset
    EXPECT_EQ(x.value, 33.0);
    x.value = 10;
    // Each end of a scroll starts the wait again. The calls come at 0, 100 and 200 ms; at 300 only
    // 100 ms have passed since the last one and nothing is written, while at 400 the 200 ms are
    // full and one write follows.
    for (int i = 0; i < 3; ++i) {
        s.onScrollEnd();
        f.scheduler.advance(100);
    }
    EXPECT_EQ(holder.writes, 0);
    f.scheduler.advance(100);
    EXPECT_EQ(holder.writes, 1);
    EXPECT_EQ(holder.savedX, 10.0);
    // The offset is still 10, the value saved last, so the wait runs out without a write.
    s.onScrollEnd();
    f.scheduler.advance(200);
    EXPECT_EQ(holder.writes, 1); // ended where the last save was
}

// A map closed right after a scroll leaves no timer behind to fire into it.
TEST(MindViewStates, AMapClosedWithinTheScrollEndWaitCancelsIt)
{
    ControllerFixture f;
    CountingHolder holder;
    f.controller->setContent(MindDocument::fromJson(base::Json::parse(f.json())), &holder, true);
    FakeAxis x, y;
    f.controller->scrollState().xAxis = &x;
    f.controller->scrollState().yAxis = &y;
    f.scheduler.runFrames();
    x.value = 10;
    f.controller->scrollState().onScrollEnd();
    // Makes sure that a save is really pending, as the empty list after the reset would otherwise
    // prove nothing.
    ASSERT_EQ(f.scheduler.timers.size(), 1u);
    f.controller.reset();
    EXPECT_TRUE(f.scheduler.timers.empty());
    f.scheduler.advance(500);
    EXPECT_EQ(holder.writes, 0);
}

TEST(MindViewStates, SelectingClosesTheOldEditorOnly)
{
    ControllerFixture f;
    auto &sel = f.controller->selectState();
    sel.setSelectNode(f.node("A"));
    f.node("A")->showEdit();
    // Selecting the node already being edited must leave its editor open; only moving to another
    // node closes it.
    sel.setSelectNode(f.node("A"));
    EXPECT_TRUE(f.node("A")->isEditing);
    sel.setSelectNode(f.node("B"));
    EXPECT_FALSE(f.node("A")->isEditing);
    EXPECT_FALSE(f.node("A")->isTapSelected);
    EXPECT_TRUE(f.node("B")->isTapSelected);
}

TEST(MindViewStates, NodeEditControllerRow)
{
    ControllerFixture f(R"([{"uuid":"R"},{"uuid":"A","parentId":"R","note":"n1,n2"},{"uuid":"B","parentId":"R","link":"u"},
        {"uuid":"C","parentId":"R"}])");
    // A note or a link is each enough on its own; a node with neither has no such info.
    EXPECT_TRUE(NodeEditController::hasChildInfo(*f.node("A")));
    EXPECT_TRUE(NodeEditController::hasChildInfo(*f.node("B")));
    EXPECT_FALSE(NodeEditController::hasChildInfo(*f.node("C")));
    std::vector<bool> calls;
    NodeEditController edit{f.controller.get(), f.node("A"), {}, [&](bool v) { calls.push_back(v); }};
    edit.closeEdit();
    // Closing reports false through the callback, exactly once.
    EXPECT_EQ(calls, std::vector<bool>{false});
    // The note is one string in the data and is split at its commas.
    EXPECT_EQ(edit.childNoteList(), (QStringList{"n1", "n2"}));
    NodeEditController{}.closeEdit(); // no callback: nothing happens
}
