/*
 * Works the task tree through its widgets: keys in the inline input, row menus and their dialogs,
 * mouse drags, header buttons and the popup. An action goes from the widget through the page to
 * the controller and the store, and the tests then check the result at several of these ends:
 * tree() and visible() for the controller, stored() for the store, row() for the widgets. Much of
 * this finishes on the event loop, so idle() or waitUntil() stands between an action and its
 * checks. After a change the rows are looked up again instead of being kept.
 */
#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"

#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/view/desktop/task/tree/task_node_check_box.h"
#include "app/view/desktop/task/tree/task_node_input.h"
#include "app/view/desktop/task/tree/task_node_list_popup.h"
#include "app/view/desktop/task/tree/task_node_name_dialog.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/drag/tree_drag_layer.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace tavrio::test {
namespace {

namespace text = task_node_text;

// Runs each page test once light and once dark; the parameter is handed to dark before the base
// sets up.
class TaskTreePageTest : public TaskTreeTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        dark = GetParam();
        TaskTreeTest::SetUp();
    }
    // a(a1 a2) b c(c1), all expanded by a first drag or creation; a1 is chosen.
    void seed()
    {
        // a1 is the first open leaf, so opening the page chooses it and expands only its parent.
        // The rows then are a a1 a2 b c, with b and c collapsed.
        addItem(QStringLiteral("a"), {}, 0);
        addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
        addItem(QStringLiteral("a2"), QStringLiteral("a"), 1);
        // b is ticked and b1 below it is stored open. That makes b1 done only through its parent,
        // which is why the title counts 2 of 7.
        addItem(QStringLiteral("b"), {}, 1, true);
        addItem(QStringLiteral("b1"), QStringLiteral("b"), 0);
        addItem(QStringLiteral("c"), {}, 2);
        addItem(QStringLiteral("c1"), QStringLiteral("c"), 0);
    }
};

TEST_P(TaskTreePageTest, EnterAndTabInTheInlineInput)
{
    seed();
    open();
    auto *field = page->input()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("a3"));
    // The controller follows the field while the text is typed, before Return is pressed.
    EXPECT_EQ(controller->inputText(), QStringLiteral("a3"));
    EXPECT_EQ(field->placeholderText(), text::kInputHintSelected);
    QTest::keyClick(field, Qt::Key_Return);
    idle();
    // After a1, the selection.
    EXPECT_EQ(tree(), QStringLiteral("a(a1 a3 a2) b(b1) c(c1)"));
    // Return clears the field and selects a3, so the text typed next with Tab becomes a child of
    // a3 and not of a1.
    EXPECT_EQ(field->text(), QString());

    QTest::keyClicks(field, QStringLiteral("a31"));
    QTest::keyClick(field, Qt::Key_Tab);
    idle();
    EXPECT_EQ(tree(), QStringLiteral("a(a1 a3(a31) a2) b(b1) c(c1)"));
    EXPECT_TRUE(field->hasFocus());
    // a3 took position 1 under a and pushed a2 from 1 to 2; a31 starts at 0 on a level of its own.
    EXPECT_EQ(stored(), QStringLiteral("a1<a:0 a2<a:2 a31<a3:0 a3<a:1 a<-:0 b1<b:0 b<-:1 c1<c:0 c<-:2"));

    // Tab with an empty field adds nothing and goes on, as Shift+Tab goes back: it holds no keyboard.
    QTest::keyClick(field, Qt::Key_Tab);
    idle();
    EXPECT_FALSE(field->hasFocus());
    // The seven seeded items plus a3 and a31: the Tab on the empty field made no item.
    EXPECT_EQ(controller->taskNodes.size(), 9);
    field->setFocus();
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the field has to let that one pass
    // as well as Key_Tab.
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(field->hasFocus());

    field->setFocus();
    // QTest::keyClicks() narrows each character to Latin-1, so this Chinese text goes in through
    // typeText() instead.
    typeText(field, QStringLiteral("写发布说明"));
    idle();
    snap(window.get(), QStringLiteral("task_tree_input"));
}

// Follows what a row derives from the tree and from elsewhere: its box from the parent's state,
// its move entries from the neighbouring rows, and its terminal button from the link state.
TEST_P(TaskTreePageTest, RowsShowStateMenusAndTheTerminalButton)
{
    seed();
    open();
    // b is done: its child shows a checked, disabled, grey box.
    controller->toggleExpand(node(QStringLiteral("b")));
    controller->toggleExpand(node(QStringLiteral("c")));
    idle();
    ASSERT_EQ(visible(), QStringLiteral("a a1 a2 b b1 c c1"));
    auto *b1 = row(QStringLiteral("b1"));
    ASSERT_TRUE(b1);
    EXPECT_TRUE(b1->checkBox()->isChecked());
    EXPECT_FALSE(b1->checkBox()->isEnabled());
    EXPECT_TRUE(b1->checkBox()->gray());
    ASSERT_TRUE(row(QStringLiteral("b")));
    // b carries the tick itself, so its box stays usable and can reopen it. b1 could not be
    // unticked in any useful way while b is done, so only its box is disabled.
    EXPECT_TRUE(row(QStringLiteral("b"))->checkBox()->isEnabled());
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("任务项 (2/7)"));

    // A move needs a sibling in the very next row. With all expanded, b has a2 above and b1 below
    // and can go neither way, though a and c are its siblings; only a1 and a2 touch each other.
    const struct
    {
        const char *name;
        bool up, down;
    } table[] = {{"a", false, false}, {"a1", false, true}, {"a2", true, false},
                 {"b", false, false}, {"c", false, false}, {"c1", false, false}};
    for (const auto &r : table) {
        auto *w = row(QString::fromLatin1(r.name));
        ASSERT_TRUE(w) << r.name;
        const auto entries = w->menuEntries();
        // The checks below go by position: entry 2 moves up and entry 3 moves down.
        ASSERT_EQ(entries.size(), 5);
        EXPECT_EQ(entries[2].label, text::kMoveUp);
        EXPECT_EQ(entries[2].enabled, r.up) << r.name;
        EXPECT_EQ(entries[3].enabled, r.down) << r.name;
    }

    ASSERT_TRUE(row(QStringLiteral("a2")));
    const auto *none = row(QStringLiteral("a2"))->terminalButton();
    // Without a terminal link the row may have no button at all or a hidden one; both are
    // accepted.
    EXPECT_TRUE(!none || !none->isVisible());
    TerminalLinkStateManager::instance().updateState(idOf(QStringLiteral("a2")), TerminalLinkStatus::connected);
    idle();
    // The row is asked for again after the state change, so the check does not depend on the
    // earlier widget having survived it.
    ASSERT_TRUE(row(QStringLiteral("a2")));
    auto *terminal = row(QStringLiteral("a2"))->terminalButton();
    ASSERT_TRUE(terminal && terminal->isVisible());
    terminal->click();
    idle();
    // The selection follows on the event loop, later on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return controller->selectedNode != nullptr; }, 5000));
    EXPECT_EQ(nameOf(controller->selectedNode->uuid()), QStringLiteral("a2"));

    // Renaming through the row's dialog to an empty name lists the item as unnamed.
    ASSERT_TRUE(row(QStringLiteral("c1")));
    row(QStringLiteral("c1"))->runAction(QStringLiteral("rename"));
    // The host deletes itself once closed, within the same turn on a busy machine.
    QPointer<DesktopDialogHost> dialog = shownDialog();
    ASSERT_TRUE(dialog);
    auto *field = TaskNodeNameDialog::field(dialog);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("c1"));
    field->clear();
    snap(dialog->dialog(), QStringLiteral("task_tree_rename_dialog"));
    QTest::keyClick(field, Qt::Key_Return);
    // Either sign will do as closed: the QPointer has turned null because the host is gone, or the
    // host is still there but hidden.
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }, 5000));
    idle();
    ASSERT_TRUE(node(QStringLiteral("c1")));
    EXPECT_TRUE(waitUntil([&] { return node(QStringLiteral("c1"))->taskNode->name == QString(); }, 5000));
    ASSERT_TRUE(row(QStringLiteral("c1")));
    // The name itself stays empty, as checked above; the wording for unnamed items exists only in
    // what the row shows.
    EXPECT_EQ(row(QStringLiteral("c1"))->accessibleName(), text::kUnnamed);
}

// Children made through the row's "添加子项" dialog are stored with their
// place, so the row menu's moves trade it and the stored order follows.
TEST_P(TaskTreePageTest, ItemsAddedThroughTheDialogMoveUpAndDown)
{
    addItem(QStringLiteral("p"), {}, 0);
    open();
    // The rows the dialog made are found by their names.
    const auto rowNamed = [&](const QString &name) -> TaskNodeWidget * {
        // Not every built row need carry a node, so node() is checked before its name is read.
        for (auto *r : page->rows())
            if (r->node() && r->node()->taskNode->name == name)
                return r;
        return nullptr;
    };
    for (const QString &name : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) {
        ASSERT_TRUE(row(QStringLiteral("p")));
        row(QStringLiteral("p"))->runAction(QStringLiteral("add"));
        QPointer<DesktopDialogHost> dialog = shownDialog();
        ASSERT_TRUE(dialog);
        auto *field = TaskNodeNameDialog::field(dialog);
        ASSERT_TRUE(field);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        // The name followed by < appears in stored() only once the item is written. Waiting for it
        // before the next round makes sure x, y and z get 0, 1 and 2 in that order.
        ASSERT_TRUE(waitUntil([&] { return (!dialog || !dialog->isVisible()) && stored().contains(name + u'<'); }, 5000));
        idle();
    }
    // toggleExpand() flips the state, so calling it on an open p would hide the new rows instead
    // of showing them.
    if (!node(QStringLiteral("p"))->isExpanded)
        controller->toggleExpand(node(QStringLiteral("p")));
    idle();
    ASSERT_EQ(visible(), QStringLiteral("p x y z"));
    EXPECT_EQ(stored(), QStringLiteral("p<-:0 x<p:0 y<p:1 z<p:2"));
    ASSERT_TRUE(rowNamed(QStringLiteral("y")));
    rowNamed(QStringLiteral("y"))->runAction(QStringLiteral("moveUp"));
    ASSERT_TRUE(waitUntil([&] { return visible() == QStringLiteral("p y x z"); }, 5000)) << visible().toStdString();
    // y and x trade 0 and 1; z is not touched.
    EXPECT_EQ(stored(), QStringLiteral("p<-:0 x<p:1 y<p:0 z<p:2"));
    idle();
    ASSERT_TRUE(rowNamed(QStringLiteral("x")));
    rowNamed(QStringLiteral("x"))->runAction(QStringLiteral("moveDown"));
    ASSERT_TRUE(waitUntil([&] { return visible() == QStringLiteral("p y z x"); }, 5000)) << visible().toStdString();
    // x, now at 1, trades with z at 2, and y keeps the 0 it got from the first move.
    EXPECT_EQ(stored(), QStringLiteral("p<-:0 x<p:2 y<p:0 z<p:1"));
    snap(window.get(), QStringLiteral("task_tree_moved"));
}

TEST_P(TaskTreePageTest, DragZonesCoversAndDrops)
{
    seed();
    open();
    ASSERT_EQ(visible(), QStringLiteral("a a1 a2 b c"));
    auto *b = row(QStringLiteral("b"));
    auto *c = row(QStringLiteral("c"));
    // The drag events carry global positions, so the zones on c are measured from its top left
    // corner on the screen.
    const QPoint cTopLeft = c->mapToGlobal(QPoint(0, 0));
    // The last 96 pixels of a row's width mean inside, whatever the height: width - 96 is center
    // and width - 97 no longer is. Left of that, the height decides, with 17 still top and 18
    // already bottom, the halfway line of a 36 pixel row.
    const struct
    {
        QPoint at;
        DragPosition zone;
    } zones[] = {
        {cTopLeft + QPoint(c->width() - 10, 30), DragPosition::center},
        {cTopLeft + QPoint(c->width() - 96, 4), DragPosition::center},
        {cTopLeft + QPoint(c->width() - 97, 4), DragPosition::top},
        {cTopLeft + QPoint(40, 17), DragPosition::top},
        {cTopLeft + QPoint(40, 18), DragPosition::bottom},
    };
    dragOver(b, cTopLeft + QPoint(40, 5));
    ASSERT_TRUE(page->dragLayer()->dragging());
    ASSERT_TRUE(page->dragLayer()->feedback());
    for (const auto &z : zones) {
        // The moves are sent to b, where the button was pressed, although the pointer is over c; c
        // only shows where the drop would go.
        send(b, QEvent::MouseMove, z.at, Qt::LeftButton);
        EXPECT_EQ(c->dropPosition(), z.zone) << z.at.x() - cTopLeft.x() << "," << z.at.y() - cTopLeft.y();
    }
    send(b, QEvent::MouseMove, cTopLeft + QPoint(150, 8), Qt::LeftButton);
    snap(window.get(), QStringLiteral("task_tree_drag"));
    send(b, QEvent::MouseMove, cTopLeft + QPoint(c->width() - 40, 20), Qt::LeftButton);
    snap(window.get(), QStringLiteral("task_tree_drag_inside"));

    // Over its own row or its own subtree: no cover.
    auto *a = row(QStringLiteral("a"));
    auto *a1 = row(QStringLiteral("a1"));
    // Letting go far outside the list ends b's drag without a drop, so the next drag starts from
    // an unchanged tree.
    send(b, QEvent::MouseButtonRelease, a->mapToGlobal(QPoint(3000, 3000)), Qt::NoButton);
    dragOver(a, a1->mapToGlobal(QPoint(40, 10)));
    EXPECT_FALSE(a1->willAccept());
    EXPECT_EQ(a1->dropPosition(), DragPosition::none);
    // The drop is carried out all the same, to show that a refused target also leaves the tree
    // alone.
    drop(a, a1->mapToGlobal(QPoint(40, 10)));
    idle();
    EXPECT_EQ(tree(), QStringLiteral("a(a1 a2) b(b1) c(c1)"));

    // b onto the centre of collapsed c: its last child, c stays collapsed.
    b = row(QStringLiteral("b"));
    // Both rows are fetched again, as the ones from before the two earlier drags may no longer be
    // the current widgets.
    c = row(QStringLiteral("c"));
    dragOver(b, c->mapToGlobal(QPoint(c->width() - 20, 18)));
    drop(b, c->mapToGlobal(QPoint(c->width() - 20, 18)));
    idle();
    EXPECT_EQ(tree(), QStringLiteral("a(a1 a2) c(c1 b(b1))"));
    EXPECT_FALSE(node(QStringLiteral("c"))->isExpanded);
    // b lands behind c1 at 1 and brings b1 along with its key unchanged. At the top level c closes
    // up from 2 to 1.
    EXPECT_EQ(stored(), QStringLiteral("a1<a:0 a2<a:1 a<-:0 b1<b:0 b<c:1 c1<c:0 c<-:1"));
    EXPECT_FALSE(page->dragLayer()->feedback());
}

TEST_P(TaskTreePageTest, HeaderTogglesTheTaskAndThePopupLeavesOutRefresh)
{
    seed();
    open();
    EXPECT_TRUE(page->headerButton(text::kRefresh));
    EXPECT_FALSE(page->headerButton(text::kClose));
    EXPECT_EQ(page->completionToggle()->toolTip(), text::kMarkComplete);
    page->completionToggle()->click();
    // The toggle completes the task as a whole, and no item is ticked by it: the popup's title
    // further down still says 2 of 7.
    ASSERT_TRUE(waitUntil([&] { return storedTask()->isCompleted; }, 5000));
    idle();
    EXPECT_EQ(page->completionToggle()->toolTip(), text::kMarkIncomplete);

    page->headerButton(text::kAdd)->click();
    auto *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    snap(dialog->dialog(), QStringLiteral("task_tree_add_dialog"));
    // Dismissing the dialog must add nothing; a new item would show up in the popup's count.
    dialog->dismiss();
    idle();

    auto host = std::make_unique<QWidget>();
    host->resize(900, 700);
    auto *anchor = new QPushButton(QStringLiteral("任务"), host.get());
    anchor->move(20, 20);
    host->show();
    showTaskNodeListPopup(anchor, kTask);
    TaskNodeListPage *popup = nullptr;
    // The popup loads its own tree after it appears, so being visible is not enough: the three
    // top-level items must be there too.
    ASSERT_TRUE(waitUntil(
        [&] {
        popup = host->findChild<TaskNodeListPage *>();
        return popup && popup->isVisible() && popup->controller()->rootNodes.size() == 3;
        },
        5000));
    // Rebuilds the page and lays out its list at once, so the header and rows below are checked
    // and drawn in their loaded state.
    popup->rebuild();
    popup->list()->layoutNow();
    EXPECT_FALSE(popup->headerButton(text::kRefresh));
    ASSERT_TRUE(popup->headerButton(text::kClose));
    EXPECT_TRUE(popup->headerButton(text::kOpenDetail));
    EXPECT_EQ(popup->titleLabel()->text(), QStringLiteral("任务项 (2/7)"));
    pump(50);
    snap(host.get(), QStringLiteral("task_tree_popup"));
    // Closing may delete the page, so it is watched through a QPointer; the plain popup pointer
    // could not be asked afterwards.
    QPointer<TaskNodeListPage> gone(popup);
    popup->headerButton(text::kClose)->click();
    EXPECT_TRUE(waitUntil([&] { return !gone || !gone->isVisible(); }, 3000));
}

// Checks the scroll offset against the formula, and then the place of the row itself, since a
// right offset alone would not show that the row was built there.
TEST_P(TaskTreePageTest, SelectingARowBringsItToTheMiddle)
{
    // Far enough down that rows the list has not built yet lie above the target.
    constexpr int kRows = 300;
    for (int i = 0; i < kRows; ++i)
        addItem(QStringLiteral("n%1").arg(i), {}, i);
    open();
    auto *scroll = page->list()->controller();
    const double viewport = page->list()->viewport()->height();
    const auto onScreen = [&](const QString &name) {
        // The list builds only the rows near the viewport, so it is laid out first. A row that
        // row() still cannot find counts as not on screen.
        page->list()->layoutNow();
        auto *r = row(name);
        if (!r)
            return false;
        const QRect shown = QRect(r->mapTo(page->list()->viewport(), QPoint(0, 0)), r->size());
        return page->list()->viewport()->rect().contains(shown);
    };
    // The targets make the list scroll far down, back up over rows it has left, and then close to
    // its end.
    for (const int target : {250, 120, 290}) {
        const QString name = QStringLiteral("n%1").arg(target);
        controller->setSelectedNode(node(name));
        // Rows are 36 high, so n250 has its middle at 250 * 36 + 18 = 9018, and half the viewport
        // is taken off that. The second value is the furthest offset the list allows: 300 * 36 +
        // 12 = 10812 less the viewport.
        const double middle = std::min(target * 36 - viewport / 2 + 18, kRows * 36 + 12 - viewport);
        EXPECT_TRUE(waitUntil([&] { return std::abs(scroll->offset() - middle) < 0.5; }, 3000))
            << name.toStdString() << " " << scroll->offset();
        EXPECT_TRUE(waitUntil([&] { return onScreen(name); }, 3000)) << name.toStdString();
        ASSERT_TRUE(row(name));
        // The chosen row stands in the middle of the list, not somewhere near it.
        const int rowMiddle = row(name)->mapTo(page->list()->viewport(), QPoint(0, 18)).y();
        // The middle of n290 is at 10458, which is 354 before the end. In a viewport higher than
        // 708 the offset stops at the end and the row stands below the middle, so it is left out
        // here.
        if (target != 290)
            EXPECT_NEAR(rowMiddle, viewport / 2, 1) << name.toStdString();
    }
    // Near the top the offset stops at 0.
    controller->setSelectedNode(node(QStringLiteral("n1")));
    // For n1 the formula gives 54 less half the viewport, which is negative in any viewport higher
    // than 108.
    EXPECT_TRUE(waitUntil([&] { return scroll->offset() == 0; }, 3000)) << scroll->offset();
    EXPECT_TRUE(onScreen(QStringLiteral("n1")));
}

// The suffix light or dark tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Themes, TaskTreePageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
