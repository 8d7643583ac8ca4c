/*
 * Follows a tree node through taps, attaching to the canvas, text editing and dragging. The first
 * tests drive the tap and attach logic directly with given times; the later ones send mouse and
 * key events to a whole canvas and compare the node's flags, the editor widget and the selection.
 * Time comes from a manual clock and scheduler, so limits such as 299 against 300 ms are hit
 * exactly and don't depend on the machine's speed. An editor appears only after its node is in
 * editing state, so tests check that it exists before typing into it.
 */
#include "canvas_fixture.h"

#include "mindmap/widgets/mind_tree_node_state.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

using Outcome = MindTreeNodeState::TapOutcome;

// The gap runs from the last tap's up to the next tap's down, not from down to down. The third row
// goes down at 1709 after an up at 1410, which is 299 ms and a double tap; the fourth goes down at
// 2020 after 1720, which is 300 ms and a single tap.
TEST(MindTreeNodeState, TapsCloserThan300MsMakeADoubleTap)
{
    struct Tap
    {
        qint64 downMs;
        qint64 upMs;
        bool editing;
        Outcome outcome;
    };
    // Times since a first tap up at 1000 ms; a third quick tap is a double tap again.
    const Tap taps[] = {
        {1250, 1260, false, Outcome::edit},
        {1400, 1410, false, Outcome::edit},
        {1709, 1720, false, Outcome::edit}, // 299 ms after the last tap up
        {2020, 2030, false, Outcome::tap},  // exactly 300 ms
        {2100, 2110, true, Outcome::none},  // the editor is open already
    };
    MindTreeNodeState state;
    // The first tap has no earlier one to pair with, so it counts as a single tap.
    state.tapDown(1000);
    EXPECT_EQ(state.tapUp(1000, false), Outcome::tap) << "first tap";
    for (const Tap &t : taps) {
        state.tapDown(t.downMs);
        EXPECT_EQ(state.tapUp(t.upMs, t.editing), t.outcome) << t.downMs;
        // The time is stored whatever the outcome, so a tap that opened the editor, or did
        // nothing, is still the start of the next gap.
        EXPECT_EQ(state.lastTapTime(), t.upMs);
    }
}

TEST(MindTreeNodeState, WaitAttachRetriesEvery100MsUntilShownOrGone)
{
    ManualScheduler scheduler;
    auto node = std::make_shared<MindNode>(std::make_shared<MindNodeInfo>());
    int probes = 0, runs = 0;
    bool shown = false;
    // Reads the flag by reference, so the test can make the node appear between two retries.
    auto probe = [&](const MindNode &) {
        ++probes;
        return shown ? MindTreeNodeState::Attach::ready : MindTreeNodeState::Attach::waiting;
    };
    MindTreeNodeState::waitAttach(scheduler, node, probe, [&] { ++runs; });
    // Nothing is probed during the call itself; the first look comes with the next frame.
    EXPECT_EQ(probes, 0);
    scheduler.runFrames();
    EXPECT_EQ(probes, 1);
    scheduler.advance(99);
    EXPECT_EQ(probes, 1);
    scheduler.advance(1);
    EXPECT_EQ(probes, 2);
    shown = true;
    // The third probe finds the node ready and runs the action once. The 500 ms that follow bring
    // no further probe, so the retrying has stopped.
    scheduler.advance(100);
    EXPECT_EQ(runs, 1);
    scheduler.advance(500);
    EXPECT_EQ(probes, 3);

    // A node deleted while waiting is dropped without running the action.
    shown = false;
    MindTreeNodeState::waitAttach(scheduler, node, probe, [&] { ++runs; });
    scheduler.runFrames();
    // Gives up the test's own pointer to the node while the wait is still pending. Later retries
    // then find no node, and the count of runs stays at 1.
    node.reset();
    scheduler.advance(1000);
    EXPECT_EQ(runs, 1);
}

struct ClickCase
{
    const char *name;
    qint64 gapMs;
    bool editorOpens;
    // Calls of onNodeTap expected from the two clicks. The click that opens the editor isn't
    // reported, so a 250 ms gap gives 1 and a 300 ms gap gives 2.
    int taps;
};

class DoubleTapOnCanvas : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(DoubleTapOnCanvas, SecondTapWithin300MsOpensTheEditor)
{
    const ClickCase c = GetParam();
    CanvasFixture f(smallMap());
    int taps = 0;
    f.canvas->onNodeTap = [&](const MindNodePtr &) { ++taps; };
    const QPoint at = f.boxOf("B").center().toPoint();
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, {}, at);
    // Only the fixture's clock moves between the clicks, so the gap is exact. Each click's press
    // and release fall on the same clock time, which makes the gap from up to down equal to gapMs.
    f.clock.advanceMs(c.gapMs);
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.node("B")->isEditing, c.editorOpens) << c.name;
    EXPECT_EQ(f.canvas->editor() != nullptr, c.editorOpens) << c.name;
    EXPECT_EQ(taps, c.taps) << c.name;
    EXPECT_EQ(f.selected(), QStringLiteral("B"));
}

INSTANTIATE_TEST_SUITE_P(Canvas, DoubleTapOnCanvas,
                         ::testing::Values(ClickCase{"gap_250", 250, true, 1}, ClickCase{"gap_300", 300, false, 2},
                                           ClickCase{"gap_2000", 2000, false, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TreeNodeAttach, ANodeAddedAsChildOpensItsEditorOnceShown)
{
    CanvasFixture f(smallMap());
    f.controller->selectState().setSelectNode(f.node("A"));
    f.controller->addChild();
    // The new node is selected and marked as editing at once, before the canvas has shown it. The
    // editor widget follows later.
    auto added = f.controller->selectState().selectNode();
    ASSERT_TRUE(added && added->isEditing);
    f.canvas->repaint();
    f.scheduler.runFrames();
    // Long enough for retries at 100 ms steps, should the node not be ready at the first frame.
    f.scheduler.advance(200);
    ASSERT_NE(f.canvas->editor(), nullptr);
    QTest::keyClicks(f.canvas->editor(), QStringLiteral("new"));
    EXPECT_EQ(added->info->content, QStringLiteral("new"));
}

TEST(TreeNodeAttach, AStaleStoredSizeTakesOneMoreLayout)
{
    CanvasFixture f(smallMap());
    // An old map's stale size, before the node's first frame.
    f.node("A1")->info->width = 5.0;
    f.node("A1")->info->height = 5.0;
    // A fresh canvas, whose node views all start now.
    f.canvas = std::make_unique<MindMap>(*f.controller);
    f.canvas->resize(1200, 600); // A1 inside the view, not culled
    int notifications = 0;
    f.controller->addListener([&] { ++notifications; });
    f.canvas->grab(); // paints the frame
    EXPECT_EQ(notifications, 0); // after the frame, not during it
    f.scheduler.runFrames();
    // At least one, as the number of notifications a layout sends isn't fixed here; what counts is
    // that the stale size led to one.
    EXPECT_GE(notifications, 1);
    EXPECT_NE(f.node("A1")->info->width.value_or(0), 5.0);
    // Every stored size is right now: no further layout.
    const int settled = notifications;
    f.canvas->grab(); // paints the frame
    f.scheduler.runFrames();
    EXPECT_EQ(notifications, settled);
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

// For a move Qt expects button() to be NoButton, with the pressed buttons given in buttons() only.
// A press or release names the left button; the caller passes what is still held, which is nothing
// on a release.
void mouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(w, &e);
}

TEST(TreeNodeEditing, TypingLaysTheMapOutAndTheFieldFollowsTheBox)
{
    CanvasFixture f(smallMap());
    f.controller->selectState().setSelectNode(f.node("B"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
    f.canvas->onKeyEvent(&space);
    ASSERT_NE(f.canvas->editor(), nullptr);
    const double before = f.boxOf("B").width();
    const int fieldBefore = f.canvas->editor()->width();
    const QPointF a1 = f.boxOf("A1").topLeft();
    QTest::keyClicks(f.canvas->editor(), QStringLiteral(" with a much longer label"));
    EXPECT_EQ(f.node("B")->info->content, QStringLiteral("分支二 with a much longer label"));
    EXPECT_GT(f.boxOf("B").width(), before + 50);
    // False means that the stored size already fits the typed text, so the layout kept up with the
    // keys.
    EXPECT_FALSE(f.controller->checkNodeSizeNeedUpdate(*f.node("B"))) << "laid out as it was typed";
    EXPECT_GT(f.canvas->editor()->width(), fieldBefore + 50);
    // The field is the box less 4 pixels on each side, rounded outwards to whole pixels. A box
    // from x 10.5 to 110.25 gives 14.5 to 106.25, and so a field from 14 to 107.
    EXPECT_EQ(f.canvas->editor()->geometry(), f.boxOf("B").adjusted(4, 4, -4, -4).toAlignedRect());
    EXPECT_EQ(f.boxOf("A1").topLeft(), a1) << "the other branch stays";
    // The grown box runs off the canvas: the view heads for it.
    const auto target = f.canvas->xAxis().lastAnimationTarget;
    ASSERT_TRUE(target);
    EXPECT_GT(*target, f.canvas->xAxis().pixels());
    // The axis has to know the larger extents before the jump, because the target lies beyond the
    // old ones.
    f.canvas->grab(); // takes the new extents
    f.canvas->xAxis().jumpTo(*target);
    // The box ends at least 50 pixels short of the canvas's right edge, with half a pixel allowed
    // for rounding.
    EXPECT_LE(f.boxOf("B").right(), f.canvas->width() - 50 + 0.5);
    EXPECT_EQ(f.canvas->editor()->geometry(), f.boxOf("B").adjusted(4, 4, -4, -4).toAlignedRect());
    EXPECT_TRUE(f.save(QStringLiteral("mindmap_editing_typed")));
}

TEST(TreeNodeEditing, APressOutsideTheEditedNodeEndsItsEditing)
{
    struct Case
    {
        const char *name;
        bool editingAfter;
    } cases[] = {{"inside its box", true}, {"another node", false}, {"empty canvas", false}, {"another widget", false}};
    for (const auto &c : cases) {
        // Being declared first, it is destroyed last. In the other order the window would delete
        // the canvas as its child although the fixture owns it.
        QWidget window; // outlives the canvas placed in it
        CanvasFixture f(smallMap());
        window.resize(800, 400);
        f.canvas->setParent(&window);
        auto *other = new QWidget(&window);
        other->setGeometry(600, 0, 200, 400);
        window.show();
        f.controller->selectState().setSelectNode(f.node("B"));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
        f.canvas->onKeyEvent(&space);
        ASSERT_NE(f.canvas->editor(), nullptr) << c.name;
        const std::string name = c.name;
        QWidget *target = f.canvas.get();
        // The field begins 4 pixels inside the box, so a point 2 pixels in hits the node's border
        // and not the editor.
        QPoint at = f.boxOf("B").topLeft().toPoint() + QPoint(2, 2); // on the box, beside the field
        if (name == "another node")
            at = f.boxOf("A1").center().toPoint(); // clear of the tool bar over B
        else if (name == "empty canvas")
            at = QPoint(5, 395);
        else if (name == "another widget")
            target = other, at = QPoint(50, 50);
        // Set by hand so that its reset can be seen: ending the edit clears it, while a press
        // inside the box leaves it alone.
        f.controller->isComposing = true;
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        // Lets events posted by the click run before the state is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.node("B")->isEditing, c.editingAfter) << c.name;
        EXPECT_EQ(f.controller->isComposing, c.editingAfter) << c.name;
        EXPECT_EQ(f.canvas->editor() != nullptr, c.editingAfter) << c.name;
    }
}

TEST(TreeNodeEditing, AKeyInTheFieldRunsItsCommandOnce)
{
    // Three siblings are needed to see a command run twice: one Down goes from A to B, a second
    // would go on to C.
    CanvasFixture f({{"R", nullptr, "根"}, {"A", "R", "一"}, {"B", "R", "二"}, {"C", "R", "三"}});
    f.controller->selectState().setSelectNode(f.node("A"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
    f.canvas->onKeyEvent(&space);
    ASSERT_NE(f.canvas->editor(), nullptr);
    QTest::keyClick(f.canvas->editor(), Qt::Key_Down);
    EXPECT_EQ(f.selected(), QStringLiteral("B"));

    // Enter that ends a composition ends the editing and adds nothing.
    f.canvas->onKeyEvent(&space);
    ASSERT_NE(f.canvas->editor(), nullptr);
    f.controller->isComposing = true;
    QTest::keyClick(f.canvas->editor(), Qt::Key_Return);
    // Still the three nodes from the start, so Return did not also add a sibling.
    EXPECT_EQ(f.node("R")->children.size(), 3u);
    EXPECT_FALSE(f.node("B")->isEditing);
}

TEST(CanvasMobile, ANodeDragStartsAfterALongPressOnly)
{
    struct Case
    {
        const char *name;
        bool mobile;
        qint64 holdMs;
        bool moved;
    } cases[] = {
        {"desktop drags at once", false, 0, true},
        {"phone moving early does not drag", true, 499, false},
        {"phone after 500 ms drags", true, 500, true},
    };
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        f.canvas->isMobile = c.mobile;
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200); // the whole map in view
        const QRectF from = f.boxOf("A1"), b = f.boxOf("B");
        // A point 30 pixels right of B at its middle height, where a drop makes the dragged node a
        // child of B.
        const QPointF to(b.right() + 30, b.center().y());
        mouse(f.canvas.get(), QEvent::MouseButtonPress, from.center(), Qt::LeftButton);
        f.scheduler.advance(c.holdMs);
        // On the phone the drag is on as soon as the hold reaches 500 ms, before the pointer has
        // moved. The desktop row is still false here and turns true with the moves below.
        EXPECT_EQ(f.controller->isDragging, c.mobile && c.holdMs >= 500) << c.name << ": preview at the press";
        // The short move comes first so that the drag can start near the node; the second one
        // carries it to the drop point.
        mouse(f.canvas.get(), QEvent::MouseMove, from.center() + QPointF(10, 10), Qt::LeftButton);
        mouse(f.canvas.get(), QEvent::MouseMove, to, Qt::LeftButton);
        EXPECT_EQ(f.controller->isDragging, c.moved) << c.name;
        if (c.mobile && c.moved)
            EXPECT_TRUE(f.save(QStringLiteral("mindmap_phone_long_press_drag")));
        mouse(f.canvas.get(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        EXPECT_EQ(f.node("A1")->parent(), c.moved ? f.node("B") : f.node("A")) << c.name;
        // A late timer after the release starts nothing.
        f.scheduler.advance(1000);
        EXPECT_FALSE(f.controller->isDragging) << c.name;
    }
}

// The selection ends empty in all three rows. They differ in whether listeners hear of it during
// the press: once on the phone with no editor open, and not at all with an editor open or on the
// desktop.
TEST(CanvasMobile, ATapDownOnEmptyCanvasClearsTheSelectionUnlessANodeIsEdited)
{
    struct Case
    {
        bool mobile;
        bool editing;
        int notified; // the selection cleared with a notification at once
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        f.canvas->isMobile = c.mobile;
        f.controller->selectState().setSelectNode(f.node("B"));
        if (c.editing)
            f.node("B")->showEdit();
        int notified = 0;
        // Added after the selecting and showEdit(), so only notifications caused by the press are
        // counted.
        f.controller->addListener([&] { ++notified; });
        mouse(f.canvas.get(), QEvent::MouseButtonPress, QPointF(5, 395), Qt::LeftButton);
        EXPECT_EQ(notified, c.notified) << c.mobile << c.editing;
        EXPECT_EQ(f.selected(), QString());
    }
}

} // namespace
} // namespace mindmap::test
