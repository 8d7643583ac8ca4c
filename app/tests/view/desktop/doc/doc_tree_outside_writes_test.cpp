#include "app/tests/view/desktop/doc/doc_tree_view_fixture.h"
#include "app/view/desktop/doc/doc_tree_drag_layer.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

namespace tavrio::test {
namespace {

// Rows written by someone else (an import, another page, a sync) while the pane is open:
// addNode writes through the service, as an import does, without the tree knowing.
class DocTreeOutsideWritesTest : public DocTreeViewTest
{
protected:
    void SetUp() override
    {
        DocTreeViewTest::SetUp();
        addNode("a", "g1", nullptr, 0);
        addNode("a1", "g1", "a", 0);
        addNode("b", "g1", nullptr, 1);
        addNode("c", "g1", nullptr, 2);
        expandNodes("g1", R"({"a":true})");
    }
    QPoint inWindow(const QString &uuid, int x, int y) const
    {
        auto *r = row(uuid);
        return r ? window->windowHandle()->mapFromGlobal(r->mapToGlobal(QPoint(x, y))) : QPoint();
    }
    std::string shownRows() const { return visibleRows().join(u',').toStdString(); }
    QString headerCounts() const
    {
        for (auto *label : view->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("篇文档")))
                return label->text();
        return {};
    }
};

struct OutsideDropCase
{
    const char *name;
    const char *dragged;
    const char *target;
    const char *wantStored;
    const char *wantShown;
};

class DocTreeDropDuringReloadTest : public DocTreeOutsideWritesTest,
                                    public ::testing::WithParamInterface<OutsideDropCase>
{
};

// The pane's tree is replaced between the press and the release: the drop still lands where
// the person let go, on the tree shown since, and the written rows show beside it.
TEST_P(DocTreeDropDuringReloadTest, TheDropTakesAndTheWrittenRowsShow)
{
    const OutsideDropCase c = GetParam();
    open();
    ASSERT_EQ(shownRows(), "a,a1,b,c");
    QWindow *w = window->windowHandle();
    auto *pressed = row(c.dragged);
    const QPoint start = inWindow(c.dragged, 40, 18);
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    QTest::mouseMove(w, start + QPoint(0, 12));
    QTest::mouseMove(w, inWindow(c.target, 40, 6));
    ASSERT_TRUE(view->dragLayer()->dragging());

    const auto before = controller->getDocTreeForGroup(QStringLiteral("g1"));
    addNode("x", "g1", nullptr, 3);
    addNode("a2", "g1", "a", 1);
    ASSERT_TRUE(waitUntil([&] { return controller->findLoadedDocNode(QStringLiteral("x")) != nullptr; }, 10000));
    ASSERT_NE(controller->getDocTreeForGroup(QStringLiteral("g1")), before);
    settle(20);
    // The rows the person sees stay as they were until the gesture ends.
    EXPECT_EQ(row(c.dragged), pressed);
    EXPECT_EQ(shownRows(), "a,a1,b,c");

    const QPoint end = inWindow(c.target, 40, 6);
    QTest::mouseMove(w, end);
    EXPECT_EQ(row(c.target)->dropPosition(), DragPosition::top);
    QTest::mouseRelease(w, Qt::LeftButton, {}, end);
    ASSERT_TRUE(waitUntil([&] { return shownRows() == c.wantShown; }, 10000)) << shownRows();
    idle();
    EXPECT_EQ(shownRows(), c.wantShown);
    EXPECT_EQ(stored("g1"), c.wantStored);
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 6 篇文档"));
    snap(window.get(), QStringLiteral("doc_tree_drop_during_reload_") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocTreeDropDuringReloadTest,
    ::testing::Values(OutsideDropCase{"root", "c", "b", "a<-:0 a1<a:0 a2<a:1 b<-:2 c<-:1 x<-:3", "a,a1,a2,c,b,x"},
                      // A child leaves its parent in the new tree, not in the replaced one.
                      OutsideDropCase{"child", "a1", "b", "a<-:0 a1<-:1 a2<a:1 b<-:2 c<-:3 x<-:4", "a,a2,a1,b,c,x"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocTreeOutsideWritesTest, RowsWrittenIntoAFoldedGroupUpdateItsCountAndLeaveTheOpenTreeAlone)
{
    open();
    ASSERT_FALSE(controller->isDocGroupExpanded(QStringLiteral("g2")));
    ASSERT_EQ(headerCounts(), QStringLiteral("2 个分组 / 4 篇文档"));
    const auto shown = controller->getDocTreeForGroup(QStringLiteral("g1"));
    addNode("y1", "g2", nullptr, 0);
    addNode("y2", "g2", nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return controller->docCountOf(QStringLiteral("g2")) == 2; }, 10000));
    idle();
    EXPECT_EQ(headerCounts(), QStringLiteral("2 个分组 / 6 篇文档"));
    EXPECT_EQ(controller->getDocTreeForGroup(QStringLiteral("g1")), shown);
    EXPECT_FALSE(controller->getDocTreeForGroup(QStringLiteral("g2")));

    // Rows the tree holds, written again by this device, load nothing either.
    auto row = base::test::wait(docs().queryNode(QStringLiteral("b")));
    row->title = QStringLiteral("改名");
    base::test::wait(docs().updateDocNode(*row));
    idle();
    EXPECT_EQ(controller->getDocTreeForGroup(QStringLiteral("g1")), shown);
}

} // namespace
} // namespace tavrio::test
