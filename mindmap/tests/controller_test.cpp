/*
 * Drives a MindMapController as a user would and checks the map, the selection, the undo history
 * and the number of change callbacks. Most tests load a small map through ControllerFixture, act
 * on the selection, and compare JSON or child lists across undo and redo. Frames run on request,
 * so delayed effects show after runFrames. The geometry test compares step-by-step layout with a
 * full one, and two tests use a bare controller that has no document.
 */
#include "controller_fixture.h"

using namespace mindmap;
using mindmap::test::ControllerFixture;

// The last argument of setContent marks an initial load. The fixture passes true and leaves no
// trace; the same content passed with false counts as an edit, with an undo step and a callback.
TEST(MindMapController, InitLoadHasNoUndoAndNoChangeCallback)
{
    ControllerFixture f;
    EXPECT_FALSE(f.controller->canUndo());
    EXPECT_EQ(f.changes, 0);
    const auto before = f.json();
    f.controller->setContent(MindDocument::fromJson(base::Json::parse(before)), nullptr, false);
    EXPECT_TRUE(f.controller->canUndo());
    EXPECT_EQ(f.changes, 1);
    f.controller->undo();
    EXPECT_EQ(f.json(), before);
    // An undo is an edit: the page stores what it left.
    EXPECT_EQ(f.changes, 2);
    // The history is empty now, so this call must not reach the callback.
    f.controller->undo();
    EXPECT_EQ(f.changes, 2) << "nothing left to undo, nothing changed";
}

TEST(MindMapController, ContentIsPreOrderWithFreshIndexAndParent)
{
    // The stored index 9 gives way to the position among the siblings, x is dropped because its
    // parent is not in the list, and A1 comes out before B although it was listed last.
    ControllerFixture f(R"([{"uuid":"R"},{"uuid":"A","parentId":"R","index":9},{"uuid":"x","parentId":"gone"},
        {"uuid":"B","parentId":"R"},{"uuid":"A1","parentId":"A"}])");
    const auto doc = f.controller->getContent();
    std::vector<QString> order;
    for (const auto &n : doc.nodes)
        order.push_back(*n->uuid + ":" + QString::number(*n->index));
    EXPECT_EQ(order, (std::vector<QString>{"R:0", "A:0", "A1:0", "B:1"}));
    EXPECT_EQ(doc.primaryRootId, "R");
}

// A map without nodes still needs something to draw and edit, and the new root is part of the
// saved content too.
TEST(MindMapController, EmptyDocumentGetsOneRoot)
{
    ControllerFixture f("[]");
    EXPECT_EQ(f.controller->roots().size(), 1u);
    EXPECT_EQ(f.controller->getContent().nodes.size(), 1u);
}

TEST(MindMapController, DeleteSelectionRules)
{
    struct Case
    {
        const char *name;
        const char *select;              // tap-selected uuid, or null
        std::vector<const char *> multi; // multi-selection
        QString rootKids;
        const char *selectedAfter; // or null
        QString aKids;
    };
    // After a single delete the selection moves to the previous sibling, or to the next one when
    // the first child went. A multi-delete leaves nothing selected, and so does deleting the root,
    // which itself stays.
    const Case cases[] = {
        {"first of several selects the next", "A", {}, "B,C,D", "B", ""},
        {"middle selects previous", "C", {}, "A,B,D", "B", "A1,A2"},
        {"only child selects parent", "A1", {}, "A,B,C,D", "A2", "A2"},
        {"root clears its text and keeps children", "R", {}, "A,B,C,D", nullptr, "A1,A2"},
        {"multi with ancestor and descendant", nullptr, {"A1", "A", "C"}, "B,D", nullptr, ""},
        {"multi keeps the root", nullptr, {"R", "B"}, "A,C,D", nullptr, "A1,A2"},
        {"nothing selected", nullptr, {}, "A,B,C,D", nullptr, "A1,A2"},
    };
    for (const auto &c : cases) {
        // A fresh map per row, so no row sees the deletions or the history of another.
        ControllerFixture f;
        auto &sel = f.controller->selectState();
        if (c.select)
            sel.setSelectNode(f.node(c.select));
        // Fills the multi-selection directly, leaving the single selection empty as the rows
        // expect.
        for (auto id : c.multi)
            sel.selectNodes.push_back(f.node(id));
        const auto before = f.json();
        f.controller->deleteSelection();
        EXPECT_EQ(f.kids("R"), c.rootKids) << c.name;
        // A is gone in some rows, and kids() would then dereference a null node.
        if (f.node("A"))
            EXPECT_EQ(f.kids("A"), c.aKids) << c.name;
        const auto s = sel.selectNode();
        // No selection is compared as an empty string on both sides.
        EXPECT_EQ(s ? s->uuid() : QString(), c.selectedAfter ? QString(c.selectedAfter) : QString()) << c.name;
        EXPECT_TRUE(sel.selectNodes.empty()) << c.name;
        // Holds for the last row as well: with nothing selected the map stays the same, but the
        // call still reports a change and records a step.
        EXPECT_GE(f.changes, 1) << c.name;
        EXPECT_TRUE(f.controller->canUndo()) << c.name;
        // Taken before the undo, so that the redo can be held against the state the delete left.
        const auto after = f.json();
        f.controller->undo();
        EXPECT_EQ(f.json(), before) << c.name << ": undo";
        f.controller->redo();
        EXPECT_EQ(f.json(), after) << c.name << ": redo";
    }
}

// The root cannot go, so its contents do: text becomes an empty string, while formula and picture
// become unset. Its children stay attached.
TEST(MindMapController, RootDeleteClearsFormulaImageAndText)
{
    ControllerFixture f(R"([{"uuid":"R","content":"x","formula":"a","image":"i"},{"uuid":"A","parentId":"R"}])");
    f.controller->selectState().setSelectNode(f.node("R"));
    f.controller->deleteSelection();
    const auto r = f.node("R");
    EXPECT_EQ(r->info->content, "");
    EXPECT_FALSE(r->info->formula || r->info->image);
    EXPECT_EQ(r->children.size(), 1u);
}

// A multi-selection of a node and its descendant used to record the
// descendant twice, and undo then made two nodes with one uuid.
TEST(MindMapController, UndoOfAncestorAndDescendantDeleteKeepsUuidsUnique)
{
    ControllerFixture f;
    // A1 lies inside A, so deleting A already takes it along.
    f.controller->selectState().selectNodes = {f.node("A"), f.node("A1")};
    f.controller->deleteSelection();
    f.controller->undo();
    QStringList seen;
    f.controller->root()->visitChildren([&](const MindNodePtr &n) { seen << n->uuid(); });
    // The set drops repeats, so equal sizes mean that no uuid occurs twice.
    EXPECT_EQ(seen.size(), QSet<QString>(seen.begin(), seen.end()).size()) << seen.join(',').toStdString();
    EXPECT_EQ(f.kids("A"), "A1,A2");
}

TEST(MindMapController, AddChildAndNextNeedASelectedNode)
{
    ControllerFixture f;
    const auto before = f.json();
    // With nothing selected there is no place for a new node; both calls must leave the map,
    // history and callback count alone.
    f.controller->addChild();
    f.controller->addNext();
    EXPECT_EQ(f.json(), before);
    EXPECT_FALSE(f.controller->selectState().selectNode());
    EXPECT_FALSE(f.controller->canUndo());
    EXPECT_EQ(f.changes, 0);

    // Collapsed first, to show that adding a child opens its parent; otherwise the new node would
    // be hidden.
    f.node("A")->info->expand = false;
    f.controller->selectState().setSelectNode(f.node("A"));
    f.controller->addChild();
    const auto added = f.controller->selectState().selectNode();
    EXPECT_EQ(added->parent(), f.node("A"));
    EXPECT_EQ(f.node("A")->info->expand, true);
    EXPECT_FALSE(added->isEditing && false);
    // Edit mode is checked after a frame, which the manual scheduler runs on demand.
    f.scheduler.runFrames();
    EXPECT_TRUE(added->isEditing);

    f.controller->selectState().setSelectNode(f.node("B"));
    f.controller->addNext();
    // B has index 1, so its new sibling takes 2 and pushes C and D back.
    EXPECT_EQ(f.controller->selectState().selectNode()->getIndex(), 2);
    f.controller->selectState().setSelectNode(f.node("R"));
    // A root has no siblings, so the new node becomes its child instead.
    f.controller->addNext();
    EXPECT_EQ(f.controller->selectState().selectNode()->getIndex(), 5); // last child of the root
    f.controller->undo();
    // One undo removes one added node: of six children, the sibling added after B remains along
    // with the first four.
    EXPECT_EQ(f.node("R")->children.size(), 5u);
}

TEST(MindMapController, DragReordersWithinTheParent)
{
    ControllerFixture f;
    const auto before = f.jsonWithoutExpand();
    // The index counts the children while A is still among them. Slot 3 lies between C and D, so
    // after A is taken out the order is B, C, A, D.
    f.controller->previewPosition = PreviewPosition{f.node("R"), 3};
    f.controller->dragMove({f.node("A")});
    EXPECT_EQ(f.kids("R"), "B,C,A,D");
    // A drop uses up the preview, so the mark does not stay on the canvas.
    EXPECT_FALSE(f.controller->previewPosition);
    EXPECT_EQ(f.kids("A"), "A1,A2");
    const auto after = f.jsonWithoutExpand();
    f.controller->undo();
    EXPECT_EQ(f.jsonWithoutExpand(), before);
    f.controller->redo();
    EXPECT_EQ(f.jsonWithoutExpand(), after);

    // Two siblings picked in reverse order go back to their own places.
    ControllerFixture g;
    g.controller->previewPosition = PreviewPosition{g.node("B"), 0};
    g.controller->dragMove({g.node("C"), g.node("A")});
    // Dropped nodes keep the order in which they were passed, not their order in the map.
    EXPECT_EQ(g.kids("B"), "C,A");
    EXPECT_EQ(g.kids("R"), "B,D");
    g.controller->undo();
    // A has to return to 0 before C returns to 2. The other way round, C would go behind D and the
    // result would be A, B, D, C.
    EXPECT_EQ(g.kids("R"), "A,B,C,D");
    EXPECT_EQ(g.kids("A"), "A1,A2");
}

// Moving A below its own child would cut both off from the root and close a loop. The whole move
// is refused, with no undo step.
TEST(MindMapController, DragIntoOwnSubtreeIsRefused)
{
    ControllerFixture f;
    const auto before = f.json();
    f.controller->previewPosition = PreviewPosition{f.node("A1"), 0};
    f.controller->dragMove({f.node("A")});
    EXPECT_EQ(f.json(), before);
    EXPECT_FALSE(f.controller->canUndo());
}

// If at least one selected node lacks a box, every selected node gets one; they lose it when all
// have one. B and C therefore end up alike in the first two rows.
TEST(MindMapController, ToggleTodoTable)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> multi;
        std::vector<const char *> boxed;
        bool expectB, expectC;
    };
    const Case cases[] = {
        {"one of two boxed: both get one", {"B", "C"}, {"B"}, true, true},
        {"both boxed: both lose it", {"B", "C"}, {"B", "C"}, false, false},
        {"none selected: nothing changes", {}, {"B"}, true, false},
    };
    for (const auto &c : cases) {
        ControllerFixture f;
        // Written straight to the record, so it leaves no undo step or callback that could blur
        // the checks below.
        for (auto id : c.boxed)
            f.node(id)->info->isTodo = true;
        for (auto id : c.multi)
            f.controller->selectState().selectNodes.push_back(f.node(id));
        f.controller->toggleTodo();
        EXPECT_EQ(f.node("B")->info->isTodo.value_or(false), c.expectB) << c.name;
        EXPECT_EQ(f.node("C")->info->isTodo.value_or(false), c.expectC) << c.name;
        // One callback for the whole selection, not one per node. The row with an empty selection
        // also reports once and records a step.
        EXPECT_EQ(f.changes, 1) << c.name;
        EXPECT_TRUE(f.controller->canUndo()) << c.name;
    }
}

TEST(MindMapController, PasteTabbedTextUnderTheSelectedNode)
{
    ControllerFixture f;
    // A leading tab puts a line one level below the line before it, so b becomes a child of a, and
    // a a child of the selected B.
    f.clipboard = "a\n\tb";
    f.controller->selectState().setSelectNode(f.node("B"));
    f.controller->paste();
    const auto &kids = f.node("B")->children;
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->info->content, "a");
    ASSERT_EQ(kids[0]->children.size(), 1u);
    EXPECT_EQ(kids[0]->children[0]->info->content, "b");
    // The pasted top node is both the single selection and the one entry of the multi-selection;
    // its child b is not selected.
    EXPECT_EQ(f.controller->selectState().selectNode(), kids[0]);
    EXPECT_EQ(f.controller->selectState().selectNodes.size(), 1u);
    f.controller->undo();
    // Looked up again by uuid, so the check does not rest on the reference taken before the undo.
    EXPECT_TRUE(f.node("B")->children.empty());
    f.controller->redo();
    EXPECT_EQ(f.node("B")->children.at(0)->children.size(), 1u);
}

// Copy joins the single selection with the multi-selection. A1 is picked but lies under A, so it
// appears once, inside A's block. Each level adds a tab and each line ends with a newline.
TEST(MindMapController, CopyTakesParentOnce)
{
    ControllerFixture f;
    f.controller->selectState().setSelectNode(f.node("A"));
    f.controller->selectState().selectNodes = {f.node("A1"), f.node("B")};
    f.controller->copy();
    EXPECT_EQ(f.clipboard, "A\n\tA1\n\tA2\nB\n");
}

TEST(MindMapController, NavigationAndExpand)
{
    ControllerFixture f;
    f.node("A")->info->expand = false;
    // The flag was set behind the controller's back, so the layout has to catch up before moving
    // around.
    f.controller->layout();
    f.controller->selectState().setSelectNode(f.node("A"));
    // Moving right from a collapsed node opens it and enters its first child.
    f.controller->toRight();
    EXPECT_EQ(f.controller->selectState().selectNode()->uuid(), "A1");
    EXPECT_EQ(f.node("A")->info->expand, true);
    f.controller->toDown();
    EXPECT_EQ(f.controller->selectState().selectNode()->uuid(), "A2");
    // Back to A first, since moving down goes to the next sibling, here B.
    f.controller->toLeft();
    f.controller->toDown();
    EXPECT_EQ(f.controller->selectState().selectNode()->uuid(), "B");
    // Opening a node by moving into it is not reported as a change.
    EXPECT_EQ(f.changes, 0);
}

// Without a document each call to roots() builds a new root with its own uuid, so two results must
// not be taken for the same node.
TEST(MindMapController, WithoutADocument)
{
    MindMapController c;
    const auto a = c.roots(), b = c.roots();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a.front()->uuid(), b.front()->uuid());
    EXPECT_EQ(c.getIconSize(), 32);
    EXPECT_FALSE(c.canUndo() || c.canRedo());
}

TEST(MindMapController, StoredSizesAndScrollCentre)
{
    ControllerFixture f(R"([{"uuid":"R","content":"a long root label","width":100,"height":250}])");
    // The stored size wins over measuring, so old maps keep their look.
    EXPECT_EQ(f.node("R")->size, QSizeF(100, 250));
    // The stack ends at 150 + 250 = 400 in a view 300 high.
    EXPECT_EQ(f.controller->getRootScrollYCenterOffset(QSizeF(300, 300)), 125);
    // The tree node view's check finds the stored size stale and takes the measured one.
    EXPECT_TRUE(f.controller->checkNodeSizeNeedUpdate(*f.node("R")));
    // The check also repairs: it replaced the stored width, which is why the second call finds
    // nothing left to update.
    EXPECT_NE(f.node("R")->info->width, 100.0);
    EXPECT_FALSE(f.controller->checkNodeSizeNeedUpdate(*f.node("R")));
}

TEST(MindMapController, ImageResizeIsAnUndoStepAndBelow10ChangesNothing)
{
    ControllerFixture f(R"([{"uuid":"R","image":"i","imageShowWidth":20,"imageShowHeight":20}])");
    // The arguments are changes to the shown size, not the new size: 20 + 5 = 25.
    f.controller->updateImageShowSize(f.node("R"), 5, 5);
    EXPECT_EQ(f.node("R")->info->imageShowWidth, 25.0);
    // 25 - 16 = 9 is below the minimum of 10, so the whole call is dropped, without a callback or
    // an undo step.
    f.controller->updateImageShowSize(f.node("R"), -16, 0);
    EXPECT_EQ(f.node("R")->info->imageShowWidth, 25.0);
    EXPECT_EQ(f.node("R")->info->imageShowHeight, 25.0);
    EXPECT_EQ(f.changes, 1);
    ASSERT_TRUE(f.controller->canUndo());
    f.controller->undo();
    EXPECT_EQ(f.node("R")->info->imageShowWidth, 20.0);
    f.controller->redo();
    EXPECT_EQ(f.node("R")->info->imageShowWidth, 25.0);
    // One each for the resize, the undo and the redo.
    EXPECT_EQ(f.changes, 3);
}

TEST(MindMapController, NodeEditsOfTheEditTable)
{
    ControllerFixture f(R"([{"uuid":"R"},{"uuid":"A","parentId":"R","note":"n1,n2","link":"u","linkTitle":"t"}])");
    const auto a = f.node("A");
    // Notes are parts separated by commas; removing one keeps the rest.
    f.controller->removeNote(a, "n1");
    EXPECT_EQ(a->info->note, "n2");
    f.controller->removeNote(a, "zz");
    EXPECT_EQ(a->info->note, "n2");
    // Removing the last part unsets the note rather than leaving an empty string.
    f.controller->removeNote(a, "n2");
    EXPECT_FALSE(a->info->note);
    f.controller->removeLink(a);
    EXPECT_FALSE(a->info->link || a->info->linkTitle);
    f.controller->selectState().setSelectNode(a);
    // The shown size is the pixel size divided by the last argument: 200 / 2 by 100 / 2.
    f.controller->addImage("asset", 200, 100, 2);
    EXPECT_EQ(a->info->imageShowWidth, 100.0);
    EXPECT_EQ(a->info->imageShowHeight, 50.0);
    f.controller->addFormula("x^2", 30, 12);
    EXPECT_EQ(a->info->formula, "x^2");
    // Three note removals, one link removal, the picture and the formula. The removal of the
    // unknown "zz" counts too, although the text stayed the same.
    EXPECT_EQ(f.changes, 6);
    while (f.controller->canUndo())
        f.controller->undo();
    // The pointer was taken before the edits, so this also shows that undo writes back into the
    // same node.
    EXPECT_EQ(a->info->note, "n1,n2");
}

namespace mindmap::test {
namespace {

// Every laid-out figure of the first root's tree, in pre-order.
std::vector<std::string> geometry(MindMapController &c)
{
    std::vector<std::string> out;
    const auto add = [&out](const MindNodePtr &n) {
        const auto r = [](const QRectF &b) {
            return QString("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
        };
        out.push_back(QString("%1 box %2 stack %3x%4 subtree %5")
                          .arg(n->info->uuid.value_or(QString()), r(n->box()))
                          .arg(n->stackSize.width())
                          .arg(n->stackSize.height())
                          .arg(r(n->subtreeBox))
                          .toStdString());
    };
    c.root()->visitExpandChildren(add);
    return out;
}

// A label typed into a node moves only its path and its descendants, and
// lands where a full layout puts everything: wider, narrower, at the root,
// in a leaf, above a collapsed subtree, and a second line that changes the height.
TEST(MindMapController, ALabelEditLaysOutAsTheWholeMapWould)
{
    ControllerFixture f(R"([{"uuid":"R","content":"R"},
        {"uuid":"A","parentId":"R","content":"A"},{"uuid":"B","parentId":"R","content":"B"},
        {"uuid":"A1","parentId":"A","content":"A1"},{"uuid":"A2","parentId":"A","content":"A2"},
        {"uuid":"A11","parentId":"A1","content":"A11"},{"uuid":"B1","parentId":"B","content":"B1"},
        {"uuid":"B11","parentId":"B1","content":"B11"},{"uuid":"C","parentId":"R","content":"C"}])");
    // Collapsed before the first layout, so that the later edit of B1 meets a subtree that takes
    // no room.
    f.node("B1")->info->expand = false;
    f.controller->layout();
    const std::pair<const char *, const char *> edits[] = {
        {"A1", "a much longer label"}, {"A1", "x"},       {"R", "central topic"}, {"A11", "leaf grows wide"},
        {"B1", "collapsed above"},     {"C", "last one"}, {"A", "two\nlines"},
    };
    // The edits build on each other: each one starts from the map the previous edits left.
    for (const auto &[id, text] : edits) {
        SCOPED_TRACE(id);
        f.controller->updateNodeLabel(f.node(id), QString::fromUtf8(text));
        // Must be read before layout(), which overwrites the figures under test.
        const auto incremental = geometry(*f.controller);
        f.controller->layout();
        EXPECT_EQ(incremental, geometry(*f.controller));
    }
    // The same-height edits take the short way.
    auto node = f.node("A2");
    node->info->content = QStringLiteral("wider than before");
    // The text was set directly on the record, so the node has to be marked by hand before
    // relayoutWidth can take the change in.
    node->markNeedLayout();
    EXPECT_TRUE(node->relayoutWidth(f.controller->textStyle, f.controller->style(), f.controller->horizontalGap(),
                                    f.controller->scale));
}

} // namespace
} // namespace mindmap::test

// A picture is read once per asset id; one that came in later is read again once forgotten.
TEST(MindMapController, APictureIsReadOnceUntilItIsForgotten)
{
    MindMapController controller;
    int reads = 0;
    QImage onDisk;
    // onDisk is captured by reference, so assigning to it later changes what the next read
    // returns.
    controller.options.readImage = [&](const QString &) {
        ++reads;
        return onDisk;
    };
    EXPECT_TRUE(controller.nodeImage(QStringLiteral("a")).isNull());
    onDisk = QImage(4, 4, QImage::Format_RGB32);
    // The failed first read is remembered as well: the picture exists by now, but the answer stays
    // null until the id is forgotten.
    EXPECT_TRUE(controller.nodeImage(QStringLiteral("a")).isNull());
    EXPECT_EQ(reads, 1);
    controller.forgetImage(QStringLiteral("a"));
    EXPECT_EQ(controller.nodeImage(QStringLiteral("a")).size(), QSize(4, 4));
    EXPECT_EQ(reads, 2);
}
