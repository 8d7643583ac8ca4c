/*
 * Checks how edits are grouped into undo steps and what undo and redo bring back. The tests change
 * nodes through the controller, move a manual clock where timing matters, and then count the steps
 * or walk through them. A label edit can join an existing step, so the number of steps may be
 * smaller than the number of edits.
 */
#include "controller_fixture.h"

using namespace mindmap;
using mindmap::test::ControllerFixture;

TEST(MindUndo, LabelEditsMergeWithin500msOfTheStepsFirstEdit)
{
    struct Case
    {
        const char *name;
        std::vector<qint64> gapsMs; // before each key after the first
        bool composing;
        size_t steps;
    };
    // With gaps of 200 and 300 the last key falls 500 ms after the first and still merges. With
    // 300 and 300 it falls at 600 ms and starts a second step, though each gap alone is under 500.
    const Case cases[] = {
        {"all within 500 ms of the first", {200, 300}, false, 1},
        {"exactly 500 ms merges", {500}, false, 1},
        {"501 ms starts a new step", {501}, false, 2},
        {"counted from the first edit, not the previous", {300, 300}, false, 2},
        {"composing merges however late", {5000, 9000}, true, 1},
    };
    for (const auto &c : cases) {
        ControllerFixture f;
        const auto node = f.node("B");
        f.controller->isComposing = c.composing;
        QString text = "B";
        text += 'x';
        f.controller->updateNodeLabel(node, text);
        for (qint64 gap : c.gapsMs) {
            f.clock.advanceMs(gap);
            text += 'x';
            f.controller->updateNodeLabel(node, text);
        }
        EXPECT_EQ(f.controller->undoManager().steps.size(), c.steps) << c.name;
        // However the keys were grouped, undoing every step has to lead back to the label from
        // before the first key.
        while (f.controller->canUndo())
            f.controller->undo();
        EXPECT_EQ(node->info->content, "B") << c.name;
    }
}

TEST(MindUndo, EditsOfTwoNodesOrTwoSelectedNodesNeverMerge)
{
    // The clock never moves in this test, so time alone would let all the edits merge; only their
    // targets keep them apart.
    ControllerFixture f;
    f.controller->updateNodeLabel(f.node("A"), "a");
    f.controller->updateNodeLabel(f.node("B"), "b");
    EXPECT_EQ(f.controller->undoManager().steps.size(), 2u);

    f.controller->selectState().selectNodes = {f.node("C"), f.node("D")};
    f.controller->toggleTodo();
    f.controller->updateNodeLabel(f.node("C"), "c");
    // Two label edits, one toggle covering both C and D, and the label of C. The two undos below
    // take back the label, then the toggle on both nodes together.
    EXPECT_EQ(f.controller->undoManager().steps.size(), 4u);
    f.controller->undo();
    f.controller->undo();
    EXPECT_FALSE(f.node("C")->info->isTodo.value_or(false));
    EXPECT_FALSE(f.node("D")->info->isTodo.value_or(false));
    f.controller->redo();
    EXPECT_TRUE(*f.node("C")->info->isTodo && *f.node("D")->info->isTodo);
}

TEST(MindUndo, NewChangeAndMergeDropTheRedoTail)
{
    ControllerFixture f;
    const qint64 t0 = f.clock.nowMs();
    f.controller->updateNodeLabel(f.node("A"), "a");
    f.clock.advanceMs(1000);
    f.controller->updateNodeLabel(f.node("A"), "ab");
    f.clock.advanceMs(1000);
    f.controller->updateNodeLabel(f.node("A"), "abc");
    f.controller->undo();
    f.controller->undo();
    EXPECT_TRUE(f.controller->canRedo());
    // Within 500 ms of step one's first edit: merges into it and drops the tail.
    f.clock.setMs(t0 + 100);
    auto &um = f.controller->undoManager();
    f.controller->updateNodeLabel(f.node("A"), "z");
    EXPECT_EQ(um.steps.size(), 1u);
    EXPECT_FALSE(f.controller->canRedo());
}

TEST(MindUndo, RedoMeasuresTheNodeAgain)
{
    ControllerFixture f;
    f.controller->selectState().setSelectNode(f.node("B"));
    const double before = *f.node("B")->info->width;
    f.controller->toggleTodo();
    const double boxed = *f.node("B")->info->width;
    // The to-do box adds 32 pixels to the node's width. Undo and redo must bring back the matching
    // width as well as the flag, or the layout would use a wrong size.
    EXPECT_EQ(boxed, before + 32);
    f.controller->undo();
    EXPECT_EQ(*f.node("B")->info->width, before);
    f.controller->redo();
    EXPECT_EQ(*f.node("B")->info->width, boxed);
}
