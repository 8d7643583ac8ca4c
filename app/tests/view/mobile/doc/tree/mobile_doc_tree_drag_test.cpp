/*
 * Drives the mobile document tree with mouse events and checks both what the rows show and what
 * the document store holds afterwards. The first test holds a row until the drag starts, reads the
 * drop zones of the rows under the finger, and releases to move the node among its siblings or
 * into another node. The second goes through the sheets behind a row's buttons to move, rename,
 * add and delete. Stored values and shown rows may follow the input with a delay, so results are
 * polled with waitUntil before the plain reads that build on them.
 */
#include "app/service/content/content_support.h"
#include "app/tests/view/mobile/doc/folder/mobile_doc_folder_fixture.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drag_feedback.h"

namespace tavrio::test {
namespace {

using base::test::wait;

class MobileDocTreeDragTest : public MobileDocFolderTest
{
protected:
    // Where on `target` the finger goes for `dy` below its top edge, in the source row's coordinates.
    static QPoint fingerOn(QWidget *source, QWidget *target, int dy)
    {
        // The mouse events go to the source row for the whole drag, even while the finger is over
        // another row. The point therefore goes through global coordinates, and the result may lie
        // outside the source row's own rectangle.
        return source->mapFromGlobal(target->mapToGlobal(QPoint(100, dy)));
    }
    void longPress(MobileDocTreeNodeWidget *source)
    {
        // The button stays down on purpose: the wait lets the hold time pass, and the caller moves
        // and releases later. A failed ASSERT leaves only this helper, not the test that called
        // it.
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(100, 24));
        ASSERT_TRUE(waitUntil([&] { return tree()->dragging(); })) << "a long press starts the drag";
    }
    std::optional<qint64> storedOrder(const QString &uuid)
    {
        // A missing node and a node without an order both come back as nullopt, so a caller can
        // compare with a number straight away.
        const auto n = wait(docs().queryNode(uuid));
        return n ? n->orderIndex : std::nullopt;
    }
};

TEST_P(MobileDocTreeDragTest, ALongPressDragsARowAndTheDropLandsByItsZone)
{
    // The orders 3, 5 and 9 have gaps, so the 0, 1, 2 expected after the drop shows that the
    // siblings are numbered anew.
    const auto a = addNode(repo, first, QStringLiteral("甲"), 3);
    const auto b = addNode(repo, first, QStringLiteral("乙"), 5);
    const auto c = addNode(repo, first, QStringLiteral("丙"), 9);
    open(first);
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 3; }));
    settleSplit();

    // A short tap opens; only a held press drags.
    auto *source = row(c.uuid.toString());
    longPress(source);
    // The same pointer is asked again after the release, when the feedback must be hidden.
    auto *feedback = tree()->dragFeedback();
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->width(), 200);
    EXPECT_EQ(static_cast<MobileDocTreeDragFeedback *>(feedback)->title(), QStringLiteral("丙"));

    // Over 甲: within 12 px of its top the tested point is outside it; lower it is the top zone.
    auto *targetA = row(a.uuid.toString());
    moveFinger(source, fingerOn(source, targetA, 8));
    EXPECT_EQ(targetA->zone(), DragPosition::none);
    moveFinger(source, fingerOn(source, targetA, 17));
    EXPECT_EQ(targetA->zone(), DragPosition::top);
    auto *targetB = row(b.uuid.toString());
    // With 8 giving no zone, 17 the top, 36 the center and 46 the bottom, the offsets sample each
    // outcome on a row once. They depend on the row's height and on the 12 px shift.
    moveFinger(source, fingerOn(source, targetB, 36));
    EXPECT_EQ(targetA->zone(), DragPosition::none) << "leaving a row clears its zone";
    EXPECT_EQ(targetB->zone(), DragPosition::center);
    moveFinger(source, fingerOn(source, targetB, 46));
    EXPECT_EQ(targetB->zone(), DragPosition::bottom);
    moveFinger(source, fingerOn(source, source, 30));
    EXPECT_EQ(source->zone(), DragPosition::none) << "a row never takes itself";
    moveFinger(source, fingerOn(source, targetA, 20));
    settleUi();
    png(window.get(), QStringLiteral("mobile_doc_folder_drag"));

    // Released at the point of the last move, in 甲's top zone, so 丙 lands before 甲. The drag state
    // and the feedback must be gone at once, without a wait.
    QTest::mouseRelease(source, Qt::LeftButton, {}, fingerOn(source, targetA, 20));
    EXPECT_FALSE(tree()->dragging());
    EXPECT_FALSE(feedback->isVisible());
    // Only 丙 is polled. The orders of 甲 and 乙 are read right after it, so they must be stored by
    // the time 丙 reads 0.
    ASSERT_TRUE(waitUntil([&] { return storedOrder(c.uuid.toString()) == 0; }));
    EXPECT_EQ(storedOrder(a.uuid.toString()), 1);
    EXPECT_EQ(storedOrder(b.uuid.toString()), 2);
    ASSERT_TRUE(waitUntil([&] {
        return rowTitles() == QStringList({QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")});
    }));
    EXPECT_FALSE(controller()->hasContent()) << "a drag opens nothing";

    // 乙 into 丙's middle: it becomes 丙's child.
    source = row(b.uuid.toString());
    longPress(source);
    auto *targetC = row(c.uuid.toString());
    moveFinger(source, fingerOn(source, targetC, 36));
    EXPECT_EQ(targetC->zone(), DragPosition::center);
    QTest::mouseRelease(source, Qt::LeftButton, {}, fingerOn(source, targetC, 36));
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(b.uuid.toString()))->puuid == c.uuid.toString(); }));
    // 乙 had order 2 among its old siblings; as the only child of 丙 it starts again at 0.
    EXPECT_EQ(storedOrder(b.uuid.toString()), 0);

    // 丙 onto its own child 乙 is refused: no zone and nothing moves.
    tap(row(c.uuid.toString())->expandButton());
    // Expanding 丙 puts 乙 back on show, which makes three rows again and gives the next drag a
    // child row to aim at.
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 3; }));
    source = row(c.uuid.toString());
    longPress(source);
    auto *child = row(b.uuid.toString());
    moveFinger(source, fingerOn(source, child, 36));
    // Taking this drop would make 丙 a descendant of itself, so the row must refuse although the
    // finger is at the height of the center zone.
    EXPECT_FALSE(child->accepted());
    EXPECT_EQ(child->zone(), DragPosition::none);
    QTest::mouseRelease(source, Qt::LeftButton, {}, fingerOn(source, child, 36));
    // A move the release started would have run by then.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 20000));
    settleUi();
    // An absent parent uuid means that 丙 is still at the top level.
    EXPECT_FALSE(wait(docs().queryNode(c.uuid.toString()))->puuid);

    // A plain tap still opens.
    tap(row(a.uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return controller()->hasContent(); }));
}

TEST_P(MobileDocTreeDragTest, TheNodeSheetRenamesMovesAndDeletesASubtreeAtOnce)
{
    const auto a = addNode(repo, first, QStringLiteral("甲"), 0);
    addNode(repo, first, QStringLiteral("甲一"), 0, a.uuid.toString());
    const auto b = addNode(repo, first, QStringLiteral("乙"), 1);
    open(first);
    // Three nodes are stored, but 甲一 sits folded under 甲, so two rows show.
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 2; }));

    ASSERT_TRUE(openSheet(row(a.uuid.toString())->moreButton()));
    EXPECT_EQ(rowTitles(shownSheet()), QStringList({QStringLiteral("重命名"), QStringLiteral("移动到上面"),
                                                    QStringLiteral("移动到下面"), QStringLiteral("删除")}));
    tap(row(shownSheet(), QStringLiteral("移动到下面")));
    ASSERT_TRUE(waitUntil([&] { return rowTitles() == QStringList({QStringLiteral("乙"), QStringLiteral("甲")}); }));
    // Moving 甲 down swaps the two: 乙 goes from order 1 to 0 in the store as well as on screen.
    EXPECT_EQ(wait(docs().queryNode(b.uuid.toString()))->orderIndex, 0);

    ASSERT_TRUE(openSheet(row(a.uuid.toString())->moreButton()));
    tap(row(shownSheet(), QStringLiteral("重命名")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    auto *field = shownDialog()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    // Two blanks make a text that is not empty, so this covers a name with nothing but spaces. The
    // dialog stays open and the same field is used again for the valid name.
    field->setText(QStringLiteral("  "));
    tap(button(shownDialog(), QStringLiteral("确定")));
    EXPECT_TRUE(shownDialog()) << "a blank name is refused";
    field->setText(QStringLiteral("甲改"));
    tap(button(shownDialog(), QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(a.uuid.toString()))->title == QStringLiteral("甲改"); }));

    // The add button of a row makes a child under it.
    ASSERT_TRUE(openSheet(row(b.uuid.toString())->addButton()));
    tap(row(shownSheet(), QStringLiteral("新建节点")));
    // Four are 甲, 甲一, 乙 and the new node. The next check takes the last of the list as the new
    // one, so it relies on the order of the query.
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryDocNodeList(first)).size() == 4; }));
    EXPECT_EQ(wait(docs().queryDocNodeList(first)).back().puuid, b.uuid.toString());

    ASSERT_TRUE(openSheet(row(a.uuid.toString())->moreButton()));
    tap(row(shownSheet(), QStringLiteral("删除")));
    // Deleting 甲 takes 甲一 with it: 4 - 2 leaves 乙 and the child added above. That child is folded,
    // so only 乙 shows as a row.
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryDocNodeList(first)).size() == 2; }))
        << "the node and its child go without a question";
    EXPECT_FALSE(shownDialog());
    ASSERT_TRUE(waitUntil([&] { return rowTitles() == QStringList({QStringLiteral("乙")}); }));
}

// Bool() runs each test twice, with the parameter false and then true.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDocTreeDragTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
