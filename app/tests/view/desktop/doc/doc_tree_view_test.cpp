/*
 * Works the tree pane with mouse and keys and checks what ends up in the store, what the host was
 * asked to open or close, and which rows show. Tests store their nodes, call open(), act on a row,
 * wait in idle() and then compare. Drag tests also read the overlays while the button is still
 * down. The last test leaves idle() out between keystrokes, so that its wheel turns fall between
 * the start of a new search and the rebuild of the list.
 */
#include "app/service/config/config_service_impl.h"
#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/doc_page_search_result_controller.h"
#include "app/view/desktop/doc/doc_page_search_result_widget.h"
#include "app/view/desktop/doc/doc_tree_drag_layer.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace tavrio::test {
namespace {

using Kind = DuvuZirTreeView::BodyItem::Kind;

class DocTreeRowDragTest : public DocTreeViewTest
{
protected:
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        addNode("a", "g1", nullptr, 0);
        addNode("b", "g1", nullptr, 1);
        addNode("c", "g1", nullptr, 2);
    }
    QPoint at(const QString &uuid, int x, int y) const { return row(uuid)->mapToGlobal(QPoint(x, y)); }
};

// One drag is carried across a without letting go. The last 96 px of a row are its centre zone at
// any height: x = w - 96 is inside, w - 97 is not. Left of that the row splits at half its 36 px:
// y = 17 gives top, y = 18 gives bottom.
TEST_F(DocTreeRowDragTest, OverlayFollowsTheRightZoneAndTheHalves)
{
    open();
    ASSERT_EQ(visibleRows(), (QStringList{"a", "b", "c"}));
    auto *a = row("a");
    const int w = a->width(), h = a->height();
    ASSERT_EQ(h, 36);
    dragOver(row("c"), at("a", 20, 5));
    ASSERT_TRUE(view->dragLayer()->dragging());
    ASSERT_TRUE(view->dragLayer()->feedback());
    EXPECT_TRUE(a->acceptsDrag());
    struct Case
    {
        int x, y;
        DragPosition want;
    } cases[] = {
        {w - 1, 2, DragPosition::center},      {w - 96, h - 1, DragPosition::center},
        {w - 97, 2, DragPosition::top},        {20, 0, DragPosition::top},
        {20, h / 2 - 1, DragPosition::top},    {20, h / 2, DragPosition::bottom},
        {w - 97, h - 1, DragPosition::bottom},
    };
    for (const auto &c : cases) {
        moveTo(row("c"), at("a", c.x, c.y));
        EXPECT_EQ(a->dropPosition(), c.want) << c.x << "," << c.y;
    }
    // Leaving the row takes its overlay away at once; the row under the pointer is the dragged one itself.
    moveTo(row("c"), at("c", 20, 10));
    EXPECT_EQ(a->dropPosition(), DragPosition::none);
    EXPECT_FALSE(row("c")->acceptsDrag());
    EXPECT_EQ(row("c")->dropPosition(), DragPosition::none);
    drop(row("c"), at("c", 20, 10));
    EXPECT_FALSE(view->dragLayer()->feedback());
    idle();
    EXPECT_EQ(stored("g1"), "a<-:0 b<-:1 c<-:2");
}

// One drop inside g1; `want` is the text stored("g1") must give afterwards.
struct DropCase
{
    const char *dragged;
    const char *target;
    int x; // from the row's right edge when negative
    int y;
    const char *want;
};

class DocTreeDropTest : public DocTreeRowDragTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DocTreeDropTest, DroppedRowIsStoredWhereThePointerWas)
{
    open();
    const DropCase c = GetParam();
    auto *target = row(c.target);
    ASSERT_TRUE(target);
    const QPoint point = at(c.target, c.x < 0 ? target->width() + c.x : c.x, c.y);
    dragOver(row(c.dragged), point);
    drop(row(c.dragged), point);
    idle();
    EXPECT_EQ(stored("g1"), c.want);
}

// First, 10 px from the right edge is the centre zone, so c becomes a child of a with order 0.
// Second, y = 4 is the upper half of b, so c takes order 1 and b moves on to 2. Third, y = 18 is
// the first pixel of the lower half of c, so a goes behind it and b and c move up to 0 and 1.
INSTANTIATE_TEST_SUITE_P(Positions, DocTreeDropTest,
                         ::testing::Values(DropCase{"c", "a", -10, 30, "a<-:0 b<-:1 c<a:0"},
                                           DropCase{"c", "b", 20, 4, "a<-:0 b<-:2 c<-:1"},
                                           DropCase{"a", "c", 20, 18, "a<-:2 b<-:0 c<-:1"}));

// Taking a into a1 or a2, which both hang below it, would close the tree into a loop. The direct
// child and the deeper one are both tried, each at a point in the centre zone.
TEST_F(DocTreeViewTest, DropOnOwnDescendantIsRefusedAndStoresNothing)
{
    addNode("a", "g1", nullptr, 0);
    addNode("a1", "g1", "a", 0);
    addNode("a2", "g1", "a1", 0);
    expandNodes("g1", R"({"a":true,"a1":true})");
    open();
    ASSERT_EQ(visibleRows(), (QStringList{"a", "a1", "a2"}));
    for (const char *target : {"a1", "a2"}) {
        auto *t = row(target);
        dragOver(row("a"), t->mapToGlobal(QPoint(t->width() - 10, 10)));
        EXPECT_FALSE(t->acceptsDrag()) << target;
        EXPECT_EQ(t->dropPosition(), DragPosition::none) << target;
        drop(row("a"), t->mapToGlobal(QPoint(t->width() - 10, 10)));
        idle();
    }
    EXPECT_EQ(stored("g1"), "a<-:0 a1<a:0 a2<a1:0");
}

// x has order 3, so a gets 4: one past the highest order, not the number of rows. a1 keeps its
// parent and order but takes the new group. Back in g1, b is renumbered from 1 to 0.
TEST_F(DocTreeViewTest, DropOnAnotherGroupsHeaderMovesTheSubtreeToItsEnd)
{
    addNode("a", "g1", nullptr, 0);
    addNode("a1", "g1", "a", 0);
    addNode("b", "g1", nullptr, 1);
    addNode("x", "g2", nullptr, 3);
    expandNodes("g1", R"({"a":true})");
    open();
    DocGroupTreeItem *g2 = nullptr;
    for (QWidget *w : view->rowWidgets())
        if (auto *h = dynamic_cast<DocGroupTreeItem *>(w); h && h->group().uuid.toString() == "g2")
            g2 = h;
    ASSERT_TRUE(g2);
    EXPECT_FALSE(g2->expanded());
    const QPoint point = g2->mapToGlobal(QPoint(60, 10));
    dragOver(row("a"), point);
    EXPECT_TRUE(g2->dragHighlighted());
    drop(row("a"), point);
    idle();
    EXPECT_EQ(stored("g1"), "b<-:0");
    EXPECT_EQ(stored("g2"), "a<-:4 a1<a:0 x<-:3");
    const auto a1 = base::test::wait(docs().queryNode("a1"));
    EXPECT_EQ(a1->docGroupId, "g2");
    EXPECT_EQ(a1->docRepoId, "r1");
    // The destination section opens to show it.
    EXPECT_TRUE(controller->isDocGroupExpanded("g2"));
    EXPECT_TRUE(visibleRows().contains("x"));
}

TEST_F(DocTreeViewTest, PlusButtonsCreateARootOfTheGroupAndAMindMapChild)
{
    addNode("a", "g1", nullptr, 0);
    open();
    // value(0) gives null for an empty list and the cast gives null for another kind of row, so
    // one assertion covers both.
    auto *header = dynamic_cast<DocGroupTreeItem *>(view->rowWidgets().value(0));
    ASSERT_TRUE(header);
    QTest::mouseClick(header->createButton(), Qt::LeftButton);
    tapMenuEntry(window.get(), CreateDocButton::kNewNode);
    idle();
    ASSERT_EQ(host.opened.size(), 1);
    const auto root = base::test::wait(docs().queryNode(host.opened[0]));
    EXPECT_EQ(root->title, "新建节点");
    EXPECT_FALSE(root->puuid);
    EXPECT_EQ(root->orderIndex, 1);

    QTest::mouseClick(row("a")->createButton(), Qt::LeftButton);
    tapMenuEntry(window.get(), CreateDocButton::kNewMindMap);
    idle();
    ASSERT_EQ(host.opened.size(), 2);
    const auto child = base::test::wait(docs().queryNode(host.opened[1]));
    EXPECT_EQ(child->puuid, "a");
    EXPECT_EQ(child->docNodeType, "mindmap");
    // The parent stays open, so the new child shows.
    EXPECT_TRUE(visibleRows().contains(host.opened[1]));
}

TEST_F(DocTreeViewTest, RowClickOpensAndArrowTogglesAndTheMenuRenames)
{
    addNode("a", "g1", nullptr, 0);
    addNode("a1", "g1", "a", 0);
    open();
    EXPECT_EQ(visibleRows(), QStringList{"a"});
    QTest::mouseClick(row("a")->toggleButton(), Qt::LeftButton);
    idle();
    EXPECT_EQ(visibleRows(), (QStringList{"a", "a1"}));
    // The toggle also saves the state, in the same form the tests hand to expandNodes().
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>("docGroup.expandStatus.g1").value_or(QString()),
              R"({"a":true})");

    // Clicked in the middle of its title, so that the row takes the click and not one of its
    // buttons.
    QTest::mouseClick(row("a1"), Qt::LeftButton, {}, row("a1")->titleRect().center());
    idle();
    EXPECT_EQ(host.opened, QStringList{"a1"});

    int renamed = 0;
    QObject::connect(controller.get(), &DuvuZirTreeController::docNodeRenamed, [&] { ++renamed; });
    QTest::mouseClick(row("a1")->moreButton(), Qt::LeftButton);
    tapMenuEntry(window.get(), DuvuZirNodeTreeNodeWidget::kRename);
    auto *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    auto *field = named<QLineEdit>(dialog, QStringLiteral("请输入文档名称"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "a1");
    snap(dialog->dialog(), QStringLiteral("rename_dialog"));
    // An empty name is accepted: Return stores it and the signal comes once. value_or() below lets
    // an unset title pass like an empty one.
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    idle();
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(base::test::wait(docs().queryNode("a1"))->title.value_or(QString()), "");
}

// a is folded, so a1 and a2 have no rows when it is deleted; they must go all the same, and the
// host must hear of all three, parent before child.
TEST_F(DocTreeViewTest, DeleteTakesTheWholeSubtree)
{
    addNode("a", "g1", nullptr, 0);
    addNode("a1", "g1", "a", 0);
    addNode("a2", "g1", "a1", 0);
    addNode("b", "g1", nullptr, 1);
    open();
    row("a")->runAction(QStringLiteral("delete"));
    idle();
    // Unlike a move to another group, a delete does not renumber the siblings left behind: b keeps
    // order 1.
    EXPECT_EQ(stored("g1"), "b<-:1");
    EXPECT_EQ(host.closed, (QStringList{"a", "a1", "a2"}));
    EXPECT_EQ(visibleRows(), QStringList{"b"});
}

// Typed at full speed over the 400 hits of a long document: each key starts a new search,
// which drops the old results at once, and a wheel turn before the pane is
// rebuilt makes the rows still to come. They are made from what the pane
// shows, never from results already gone.
TEST_F(DocTreeViewTest, AWheelTurnBetweenKeystrokesOfTheSearchMakesRowsOfWhatShows)
{
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0'));
    addNode("long", "g1", nullptr, 0, QStringLiteral("长文档"));
    addContent("long", "g1", QStringLiteral("长文档"), lines.join(u'\n'));
    open();
    auto *field = named<QLineEdit>(view, DuvuZirTreeView::kSearchHint);
    ASSERT_TRUE(field);
    field->setFocus();
    const auto wheel = [&] {
        QWidget *port = view->list()->viewport();
        const QPointF at(port->width() / 2, port->height() / 2);
        // 120 is one notch of a wheel, so this single event turns it twenty notches down, far
        // enough to call for rows not made yet.
        QWheelEvent turn(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &turn);
    };
    QTest::keyClicks(field, QStringLiteral("line"));
    ASSERT_TRUE(waitUntil([&] { return controller->searchResults().size() == 1; }));
    // Lays out the long list of hits first, so that the wheel has something to scroll when the
    // next key comes.
    idle();
    const QString typed = QStringLiteral(" 0344");
    // No idle() in this loop: it would rebuild the list and close the gap under test.
    for (const QChar c : typed) {
        QTest::keyClick(field, c.toLatin1());
        wheel();
    }
    // The size is asked first, because a new search drops the old results and index 0 may not
    // exist yet.
    ASSERT_TRUE(waitUntil(
        [&] { return controller->searchResults().size() == 1 && controller->searchResults()[0].items.size() == 1; }));
    idle();
    QStringList shown;
    for (QWidget *w : view->rowWidgets())
        if (auto *r = dynamic_cast<DocPageSearchResultWidget *>(w); r && r->hitIndex() >= 0)
            shown << r->controller()->result().items[r->hitIndex()].text;
    EXPECT_EQ(shown, QStringList{QStringLiteral("line 0344")});
    snap(window.get(), QStringLiteral("doc-tree-search-typed-over-long-results"));
}

} // namespace
} // namespace tavrio::test
