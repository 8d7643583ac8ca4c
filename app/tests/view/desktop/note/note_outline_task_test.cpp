/*
 * Checks the heading outline of a note and the task made from it. A note is opened in a real view,
 * the outline controller builds a tree from its headings, and the tests fold, jump and edit while
 * comparing the rows that are visible. Edits and jumps take effect on a frame, so the tests call
 * flushFrame before they look at the result. The task tests reuse the same setup, hand the outline
 * to the note provider and read the created items back from the task service.
 */
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/outline_tree.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "cloud_client/src/protocol/task_records.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// The view is built and shown before onInit, so it is already attached when the content arrives.
class NoteOutlineTest : public NotePageTest
{
protected:
    void open(const QString &content)
    {
        const auto note = makeNote(QStringLiteral("大纲"), content);
        controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(note, spaceId));
        view = std::make_unique<ZoltRichContentView>(*controller);
        view->resize(900, 600);
        view->show();
        controller->onInit();
        ASSERT_TRUE(waitUntil([&] { return controller->editController() != nullptr; }));
    }
    OutlineController &outline() { return controller->outlineController(); }
    // Writes each visible row as its text behind one dash per level of depth, so a whole tree
    // state fits in one list: "A", "-B" is B unfolded under A.
    QStringList visibleTexts()
    {
        QStringList texts;
        for (const auto &node : outline().visibleNodes)
            texts << QString(node->depth, QLatin1Char('-')) + node->text();
        return texts;
    }

    std::unique_ptr<ZoltRichContentController> controller;
    // Declared after the controller it refers to, so it is destroyed first.
    std::unique_ptr<ZoltRichContentView> view;
};

// With levels 1 3 2, B hangs under A although level 2 was skipped, and C closes B and also lands
// under A. With 2 1, B has no smaller level before it and becomes a second root.
TEST_F(NoteOutlineTest, HeadingsNestUnderTheLastSmallerLevel)
{
    struct Case
    {
        const char *what;
        QStringList blocks;
        QStringList expandedView;
    };
    const Case cases[] = {
        {"levels 1 3 2", {para("A", 1), para("B", 3), para("C", 2)}, {"A", "-B", "-C"}},
        {"levels 2 1", {para("A", 2), para("B", 1)}, {"A", "B"}},
        {"no headings", {para("x"), para("y")}, {}},
    };
    for (const Case &c : cases) {
        open(doc(c.blocks));
        // Trees start folded. Opening the roots is enough, since none of the cases goes deeper
        // than two levels.
        for (const auto &root : outline().roots)
            if (!root->isLeaf())
                outline().toggle(root);
        EXPECT_EQ(visibleTexts(), c.expandedView) << c.what;
    }
}

TEST_F(NoteOutlineTest, ExpansionSurvivesAnEditAndHiddenNodesComeBackCollapsed)
{
    open(doc({para("A", 1), para("B", 2), para("C", 3), para("D", 1), para("text")}));
    ASSERT_EQ(visibleTexts(), QStringList({"A", "D"}));
    outline().toggle(outline().roots[0]);
    // With A open the rows are A, B, D, so index 1 is B.
    outline().toggle(outline().visibleNodes[1]); // B
    outline().toggle(outline().roots[0]);        // A collapses over an expanded B
    // An edit rebuilds the tree: A stays collapsed; B was hidden, so it loses its expansion.
    auto *editor = controller->editController();
    auto &last = *editor->blockManager().blocks.back();
    auto caret = last.getCursorPosition(editor::TextPosition{last.length()});
    // The caret taken from the block gets its index in the note set here, so that the typing lands
    // at the end of the last paragraph. That paragraph is no heading, so the outline's texts stay
    // the same and just the expansion is at stake.
    caret.blockIndex = int(editor->blockManager().blocks.size()) - 1;
    editor->updateCursor(caret, false, true);
    editor->onInputText(editor::TextEditingValue{QStringLiteral("!"), {}, std::nullopt});
    editor->flushFrame();
    EXPECT_EQ(visibleTexts(), QStringList({"A", "D"}));
    outline().toggle(outline().roots[0]);
    // Had B kept its expansion, "--C" would stand after it.
    EXPECT_EQ(visibleTexts(), QStringList({"A", "-B", "D"}));
    // A second edit, this time with A open: a node that is visible and expanded stays expanded
    // through the rebuild.
    editor->onInputText(editor::TextEditingValue{QStringLiteral("?"), {}, std::nullopt});
    editor->flushFrame();
    EXPECT_EQ(visibleTexts(), QStringList({"A", "-B", "D"}));
}

TEST_F(NoteOutlineTest, RowsToggleAndJumpAndASearchHitScrolls)
{
    QStringList blocks{para("Top", 1), para("Sub", 2)};
    for (int i = 0; i < 120; ++i)
        blocks << para(QStringLiteral("段落 %1").arg(i));
    blocks << para("End", 1);
    open(doc(blocks));
    OutlineTree tree(outline());
    tree.resize(300, 200);
    // The arrow only toggles; the row jumps and toggles; a leaf row only jumps.
    tree.activateRow(0, true);
    EXPECT_EQ(visibleTexts(), QStringList({"Top", "-Sub", "End"}));
    // x = 12 on the first row hits the arrow, while x = 200 on the second hits the row itself. The
    // flag in the pair tells the two apart.
    EXPECT_EQ(tree.hitTest(QPoint(8 + 4, 5)), std::make_pair(0, true));
    EXPECT_EQ(tree.hitTest(QPoint(200, 35)), std::make_pair(1, false));
    // Row 2 is "End", the last heading. It has no children, so the list of rows must be unchanged
    // afterwards.
    tree.activateRow(2, false);
    // The layout is given its size by hand before the frame, so the jump has block positions to
    // scroll to.
    controller->editController()->onLayoutBuild(QSizeF(900, 600));
    controller->editController()->flushFrame();
    EXPECT_GT(controller->editController()->scrollOffset(), 0.0);
    EXPECT_EQ(visibleTexts(), QStringList({"Top", "-Sub", "End"}));

    // A hit's line goes to the block of that index after the next frame; one past the end is ignored.
    const auto jump = [&](int line) {
        SearchItem hit;
        hit.type = QStringLiteral("doc");
        hit.extra = base::Json{{"line", line}};
        controller->jumpToSearchItem(hit);
        for (int i = 0; i < 3; ++i)
            controller->editController()->flushFrame();
        return controller->editController()->scrollOffset();
    };
    const double atEnd = controller->editController()->scrollOffset();
    // Index 60 is the paragraph numbered 58, since the two headings come first. It lies well above
    // "End" at index 122, so its offset must fall between the top and atEnd.
    const double atSixty = jump(60);
    EXPECT_GT(atSixty, 0.0);
    EXPECT_LT(atSixty, atEnd);
    // The note has 123 blocks, so 5000 names none of them and the offset stays where the previous
    // jump left it.
    EXPECT_EQ(jump(5000), atSixty);
}

// The outline by keyboard and for assistive tools: Tab from the title reaches it
// (the body only when it is closed), its rows are items named by their headings,
// the arrows move and fold, Enter puts the keyboard in the body at the heading,
// and Shift+Tab goes back to the title. Nothing of the note changes on the way.
TEST_F(NoteOutlineTest, TheOutlineIsReachedByTabReadAloudAndEnterGoesToItsHeading)
{
    open(doc({para("计划", 1), para("目标", 2), para("正文"), para("总结", 1)}));
    // Keyboard focus follows the active window, so the focus checks below depend on this.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::mouseClick(view->outlineButton(), Qt::LeftButton);
    OutlineTree *tree = view->outlineTree();
    ASSERT_TRUE(waitUntil([&] { return tree->isVisible() && outline().visibleNodes.size() == 2; }));
    QLineEdit *title = view->titleField();
    title->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return title->hasFocus(); }));

    QTest::keyClick(title, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    EXPECT_EQ(tree->currentRow(), 0);
    QAccessibleInterface *outlineItem = QAccessible::queryAccessibleInterface(tree);
    ASSERT_TRUE(outlineItem);
    EXPECT_EQ(outlineItem->role(), QAccessible::Tree);
    EXPECT_EQ(outlineItem->text(QAccessible::Name), QStringLiteral("大纲"));
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < outlineItem->childCount(); ++i)
            out << outlineItem->child(i)->text(QAccessible::Name);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("计划"), QStringLiteral("总结")}));
    // Kept to be compared after unfolding: assistive tools hold on to an item, so the same row has
    // to answer with the same object.
    QAccessibleInterface *plan = outlineItem->child(0);
    EXPECT_EQ(plan->role(), QAccessible::TreeItem);
    EXPECT_EQ(plan->text(QAccessible::Description), QStringLiteral("H1"));
    EXPECT_TRUE(plan->state().focused);
    EXPECT_TRUE(plan->state().collapsed);
    EXPECT_EQ(outlineItem->focusChild(), plan);
    EXPECT_FALSE(plan->rect().isEmpty());

    // Right unfolds, Down steps onto the sub-heading, Left steps back out to its parent.
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("计划"), QStringLiteral("目标"), QStringLiteral("总结")}));
    EXPECT_EQ(outlineItem->child(0), plan) << "a row keeps its item as others unfold";
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_TRUE(outlineItem->child(1)->state().focused);
    EXPECT_EQ(outlineItem->child(1)->text(QAccessible::Description), QStringLiteral("H2"));
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_EQ(tree->currentRow(), 0);
    // Left moved to the parent without folding it, so Down reaches 目标 again and Enter will act on
    // that heading.
    QTest::keyClick(tree, Qt::Key_Down);
    savePicture(*view, QStringLiteral("note-outline-keyboard"));

    // Enter: the body has the keyboard at the end of that heading.
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return view->surface()->hasFocus(); }));
    EXPECT_FALSE(controller->isCache()) << "nothing was typed or indented on the way";
    // The typed letter proves where the caret is: at the end of the second block, turning 目标 into
    // 目标X.
    QTest::keyClick(QApplication::focusWidget(), 'X');
    ASSERT_TRUE(waitUntil([&] {
        return controller->editController()->blockManager().blocks[1]->element()->getText() == QStringLiteral("目标X");
    }));

    // Shift+Tab from the outline is the title again; with the outline closed Tab goes to the body.
    tree->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(tree, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), title);
    QTest::mouseClick(view->outlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tree->isVisible(); }));
    // Tab is pressed once more from the title, now with the outline closed, so the body is next in
    // line.
    title->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(title, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return view->surface()->hasFocus(); }));
}

class NoteTaskTest : public NoteOutlineTest
{
protected:
    // Items by name: the parent's name ("" at the top) and completion.
    QMap<QString, std::pair<QString, bool>> itemsOf(const cloud_client::ZoltTask &task)
    {
        const auto nodes = wait(TaskServiceImpl::getInstance(spaceId).queryTaskNodeListByTaskId(task.uuid.toString()));
        QMap<QString, QString> names;
        for (const auto &n : nodes)
            names[n.uuid.toString()] = n.name.value_or(QString());
        QMap<QString, std::pair<QString, bool>> items;
        for (const auto &n : nodes)
            items[n.name.value_or(QString())] = {names.value(n.puuid.value_or(QString())), n.isCompleted.value_or(false)};
        return items;
    }
};

TEST_F(NoteTaskTest, HeadingsAndCheckItemsBecomeNestedTaskItems)
{
    using Items = QMap<QString, std::pair<QString, bool>>;
    struct Case
    {
        const char *what;
        QStringList blocks;
        Items expected;
    };
    // In the second case the indent decides: c1 and c2 go under c0, c3 at indent 0 returns to the
    // heading H, and c4 goes under c3. The spaces around c0 are trimmed and its tick becomes
    // completion. In the third, the blank heading is dropped together with "under", the heading
    // below it, while "first", standing before any heading, stays at the top.
    const Case cases[] = {
        {"headings",
         {para("A", 1), para("B", 2), para("C", 2), para("D", 1)},
         {{"A", {"", false}}, {"B", {"A", false}}, {"C", {"A", false}}, {"D", {"", false}}}},
        {"checks by indent",
         {para("H", 1), check(" c0 ", 0, true), check("c1", 1), check("c2", 1), check("c3", 0), check("c4", 1)},
         {{"H", {"", false}}, {"c0", {"H", true}}, {"c1", {"c0", false}}, {"c2", {"c0", false}},
          {"c3", {"H", false}}, {"c4", {"c3", false}}}},
        {"blank heading and its section",
         {check("first", 0), para(" ", 1), para("under", 2), para("Next", 1), check("n", 0)},
         {{"first", {"", false}}, {"Next", {"", false}}, {"n", {"Next", false}}}},
        {"nothing to make", {para("plain")}, {}},
    };
    for (const Case &c : cases) {
        open(doc(c.blocks));
        // The outline has not been unfolded here, so the nested items also show that the whole
        // tree is used and not just its visible rows. A note with nothing to convert still gives a
        // task, with no items.
        const auto task = wait(controller->noteProvider().createTaskFromContent(&outline()));
        ASSERT_TRUE(task) << c.what;
        EXPECT_EQ(task->name, QStringLiteral("大纲")) << c.what;
        EXPECT_EQ(itemsOf(*task), c.expected) << c.what;
    }
}

TEST_F(NoteTaskTest, AMindMapNoteMakesNoTaskWithoutAMindMap)
{
    cloud_client::ZoltNote note = makeNote(QStringLiteral("导图"), QStringLiteral("{}"));
    // The type is changed on the copy in memory that the provider receives. With "{}" as content
    // and a null outline there is nothing to build from, and the result is empty.
    note.noteType = NoteTypes::kMindMap;
    ZoltNoteProvider provider(note, spaceId);
    EXPECT_FALSE(wait(provider.createTaskFromContent(nullptr)));
}

} // namespace
} // namespace tavrio::test
