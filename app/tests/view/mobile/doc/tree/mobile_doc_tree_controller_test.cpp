/*
 * Checks the mobile document tree from its pure helpers up to the controller working on stored
 * rows. The first two tests need no workspace: one maps points to drop zones, the other builds the
 * flat list of folder and node entries. The others share a fixture that makes one repository and
 * one folder and points a controller at them. They add rows through the document service, refresh
 * the controller to load them, act through the controller, then compare its tree with what the
 * service has stored. Asynchronous calls go through wait, so their results are in before the next
 * expectation runs.
 */
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drop_zone.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_entry.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

TEST(MobileDocTreeDropZoneTest, TheZoneTableOfARow)
{
    // The row spans y 100 to 148, so a zone depends on the offset from 100: 115.8 is 15.8 down and
    // still top, 115.9 is 15.9 down and already center. The outer edges belong to the row, so 148
    // is bottom while 148.1 is none.
    const QRectF row(10, 100, 300, 48);
    struct Case
    {
        QPointF point;
        DragPosition zone;
    };
    const std::vector<Case> cases = {
        {{20, 100}, DragPosition::top},   // the top edge
        {{20, 115.8}, DragPosition::top}, // 0.33 of 48 is 15.84
        {{20, 115.9}, DragPosition::center}, {{20, 124}, DragPosition::center},
        {{20, 131.6}, DragPosition::center},                                    // 0.66 of 48 is 31.68
        {{20, 131.7}, DragPosition::bottom}, {{20, 148}, DragPosition::bottom}, // the bottom edge
        {{20, 99.9}, DragPosition::none},                                       // above
        {{20, 148.1}, DragPosition::none},                                      // below
        {{9.9, 124}, DragPosition::none},                                       // left of it
        {{310.1, 124}, DragPosition::none},                                     // right of it
    };
    for (const auto &c : cases)
        EXPECT_EQ(MobileDocTreeDropZone::zoneAt(c.point, row), c.zone) << c.point.x() << "," << c.point.y();
    // An empty rectangle has no zone, even for a point at its own origin.
    EXPECT_EQ(MobileDocTreeDropZone::zoneAt({0, 0}, QRectF()), DragPosition::none);
    // The tested point lies 12 px up and left of the finger: a finger just inside the
    // row's top-left corner tests a point outside it.
    EXPECT_EQ(MobileDocTreeDropZone::testedPoint({30, 50}), QPointF(18, 38));
    // The finger is 5 px inside the row on both axes, but the tested point is (3, 93), left of 10
    // and above 100.
    EXPECT_EQ(MobileDocTreeDropZone::zoneAt(MobileDocTreeDropZone::testedPoint({15, 105}), row), DragPosition::none);
    EXPECT_EQ(MobileDocTreeDropZone::kLongPressMs, 500);
}

// Builds a group in memory only; nothing is stored, so the entry test can run without a workspace.
cloud_client::DuvuZirGroup folder(const QString &uuid, const QString &title)
{
    cloud_client::DuvuZirGroup g;
    g.uuid = cloud_client::UuidValue(uuid);
    g.title = title;
    return g;
}

TEST(MobileDocTreeEntryTest, FoldersAreDeduplicatedAndTheActiveOneHoldsTheNodes)
{
    const auto a = folder(QStringLiteral("a"), QStringLiteral("甲")),
               b = folder(QStringLiteral("b"), QStringLiteral("乙"));
    const auto c = folder(QStringLiteral("c"), QStringLiteral("丙"));
    // The second a is dropped and c, which the list lacks, is appended, giving a, b, c. When the
    // extra folder is already listed, as b is in the last call, nothing is added.
    const auto groups = MobileDocTreeEntry::visibleGroups({a, b, a}, c);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[2].uuid.toString(), QStringLiteral("c"));
    EXPECT_EQ(MobileDocTreeEntry::visibleGroups({a, b}, b).size(), 2);

    cloud_client::DuvuZirNode row;
    row.uuid = cloud_client::UuidValue(QStringLiteral("n"));
    const auto node = DuvuZirTreeNode::create(std::make_shared<cloud_client::DuvuZirNode>(row));
    // With b active its node follows directly after it: three folders and one node make four
    // entries, the node at index 2 and indented one step under its folder.
    const auto entries = MobileDocTreeEntry::build(groups, QStringLiteral("b"), {node});
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[1].group && entries[1].group->uuid.toString() == QStringLiteral("b"));
    EXPECT_EQ(entries[2].node, node);
    EXPECT_EQ(entries[2].depthOffset, 1);
    // With no folders to show, the nodes are still listed, and without the extra indent because no
    // folder row stands above them.
    const auto bare = MobileDocTreeEntry::build({}, QStringLiteral("b"), {node});
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0].depthOffset, 0);
}

// The tree controller on a temporary space with the real document service.
class MobileDocTreeControllerTest : public DocWorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base must be set up first, since addRepo and addGroup already use the workspace. The
        // tree is not loaded here; a test calls refresh once its rows are in place.
        DocWorkspaceTest::SetUp();
        repo = addRepo(QStringLiteral("仓库"));
        group = addGroup(repo, QStringLiteral("文件夹"));
        tree = std::make_unique<MobileDocTreeController>(spaceId);
        tree->groupId = group;
        tree->repositoryId = repo;
    }
    void TearDown() override
    {
        // The controller goes before the workspace it was built on is torn down.
        tree.reset();
        DocWorkspaceTest::TearDown();
    }
    // Searches the currently loaded tree and returns a borrowed pointer. Look a node up again
    // after a refresh or move instead of keeping the pointer.
    DuvuZirTreeNode *find(const QString &uuid) const { return tree->tree->findDocNode(uuid); }
    // Titles in tree order, of the roots when parent is nullopt. A given parent must be in the
    // loaded tree, as the lookup is dereferenced unchecked; a node without a title gives an empty
    // string.
    QStringList titlesUnder(const std::optional<QString> &parent)
    {
        const auto &list = parent ? find(*parent)->children : *tree->tree->roots;
        QStringList out;
        for (const auto &n : list)
            out << n->docNode->title.value_or(QString());
        return out;
    }
    // Asks the service rather than the loaded tree, so it shows what was really saved. A missing
    // node and a node without an order both give nullopt, and either fails a comparison with a
    // number.
    std::optional<qint64> storedOrder(const QString &uuid)
    {
        const auto n = wait(docs().queryNode(uuid));
        return n ? n->orderIndex : std::nullopt;
    }

    QString repo, group;
    std::unique_ptr<MobileDocTreeController> tree;
};

TEST_F(MobileDocTreeControllerTest, OrphansStandAtTheRootAndSiblingsFollowTheirOrder)
{
    const auto top = addNode(repo, group, QStringLiteral("顶"), 1);
    addNode(repo, group, QStringLiteral("孤儿"), 0, QStringLiteral("no-such-parent"));
    // The children are added in reverse, 5 before 2, so the expected titles can't come from
    // insertion order.
    addNode(repo, group, QStringLiteral("子二"), 5, top.uuid.toString());
    addNode(repo, group, QStringLiteral("子一"), 2, top.uuid.toString());
    wait(tree->refresh());
    ASSERT_TRUE(tree->tree);
    EXPECT_EQ(titlesUnder(std::nullopt), QStringList({QStringLiteral("孤儿"), QStringLiteral("顶")}));
    EXPECT_EQ(titlesUnder(top.uuid.toString()), QStringList({QStringLiteral("子一"), QStringLiteral("子二")}));
    // Collapsed until expanded; a reload keeps what was expanded.
    EXPECT_EQ(tree->visibleNodes().size(), 2);
    find(top.uuid.toString())->expanded = true;
    wait(tree->refresh());
    EXPECT_EQ(tree->visibleNodes().size(), 4);
    // Index 2 is 子一: the visible rows are 孤儿, 顶, then the two children of 顶.
    EXPECT_EQ(tree->visibleNodes()[2]->depth, 1);
}

TEST_F(MobileDocTreeControllerTest, ANewNodeTakesOneAboveItsLargestSibling)
{
    wait(tree->refresh());
    wait(tree->createDocNode(std::nullopt, std::nullopt));
    // There is no refresh after the create, so createDocNode itself has to bring the new node into
    // the loaded tree.
    ASSERT_EQ(tree->tree->roots->size(), 1);
    const auto first = tree->tree->roots->at(0)->docNode;
    EXPECT_EQ(first->orderIndex, 0) << "the first node of an empty folder";
    EXPECT_EQ(first->title, QStringLiteral("新建节点"));
    EXPECT_FALSE(first->docNodeType);
    EXPECT_EQ(first->docRepoId, repo);
    EXPECT_EQ(first->docGroupId, group);
    // This row bypasses the controller, hence the refresh. The siblings then hold 0 and 7, and the
    // next node gets 8, not the count of 2.
    addNode(repo, group, QStringLiteral("七"), 7);
    wait(tree->refresh());
    wait(tree->createDocNode(std::nullopt, MobileDocTreeController::kMindMapType));
    const auto rows = wait(docs().queryDocNodeList(group));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.back().orderIndex, 8);
    EXPECT_EQ(rows.back().docNodeType, QStringLiteral("mindmap"));
    // Under a childless parent: 0; the parent stays collapsed and nothing is selected.
    wait(tree->createDocNode(*first, std::nullopt));
    const auto *parent = find(first->uuid.toString());
    ASSERT_EQ(parent->children.size(), 1);
    EXPECT_EQ(parent->children[0]->docNode->orderIndex, 0);
    EXPECT_FALSE(parent->expanded);
    EXPECT_FALSE(tree->selectedNodeUuid);
}

TEST_F(MobileDocTreeControllerTest, ADropRenumbersTheSiblingsAndSavesTheNewParent)
{
    const auto a = addNode(repo, group, QStringLiteral("甲"), 10);
    const auto b = addNode(repo, group, QStringLiteral("乙"), 20);
    const auto c = addNode(repo, group, QStringLiteral("丙"), 30);
    const auto a1 = addNode(repo, group, QStringLiteral("甲一"), 0, a.uuid.toString());
    wait(tree->refresh());
    // Looks the node up afresh on each call, because moves can change the tree between calls. In
    // the calls below the target comes first and the dragged node second.
    auto node = [&](const cloud_client::DuvuZirNode &n) { return sharedNodeOf(*tree->tree, *find(n.uuid.toString())); };

    // Into its own descendant or onto itself: refused, nothing moves.
    EXPECT_FALSE(tree->canMoveDocNode(*node(a1), *node(a)));
    EXPECT_FALSE(tree->canMoveDocNode(*node(a), *node(a)));
    EXPECT_TRUE(tree->canMoveDocNode(*node(a), *node(a1)));
    // The drag is tried despite the refusal above, to show that moveDocNodeByDrag keeps the rule
    // itself and does not rely on its caller having asked.
    wait(tree->moveDocNodeByDrag(node(a1), node(a), DragPosition::center));
    EXPECT_EQ(titlesUnder(std::nullopt),
              QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));

    // Before 甲: the roots renumbered 0, 1, 2 and stored.
    wait(tree->moveDocNodeByDrag(node(a), node(c), DragPosition::top));
    EXPECT_EQ(titlesUnder(std::nullopt),
              QStringList({QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(storedOrder(c.uuid.toString()), 0);
    EXPECT_EQ(storedOrder(a.uuid.toString()), 1);
    EXPECT_EQ(storedOrder(b.uuid.toString()), 2);

    // 乙 into 甲 as its last child: its new parent is stored.
    wait(tree->moveDocNodeByDrag(node(a), node(b), DragPosition::center));
    EXPECT_EQ(titlesUnder(a.uuid.toString()), QStringList({QStringLiteral("甲一"), QStringLiteral("乙")}));
    EXPECT_EQ(wait(docs().queryNode(b.uuid.toString()))->puuid, a.uuid.toString());
    // 甲一 holds position 0 under 甲, so 乙 as the last child gets 1.
    EXPECT_EQ(storedOrder(b.uuid.toString()), 1);

    // 乙 back out after 丙.
    wait(tree->moveDocNodeByDrag(node(c), node(b), DragPosition::bottom));
    EXPECT_EQ(titlesUnder(std::nullopt),
              QStringList({QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
    // Back among the roots, the stored parent has to be cleared; a leftover one would put 乙 under
    // 甲 again on the next load.
    EXPECT_FALSE(wait(docs().queryNode(b.uuid.toString()))->puuid);

    // The rows as stored rebuild the same tree.
    wait(tree->refresh());
    EXPECT_EQ(titlesUnder(std::nullopt),
              QStringList({QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
}

TEST_F(MobileDocTreeControllerTest, MovingOnePlaceStaysWithinTheRootsAndRenumbers)
{
    const auto a = addNode(repo, group, QStringLiteral("甲"), 4);
    const auto b = addNode(repo, group, QStringLiteral("乙"), 9);
    const auto a1 = addNode(repo, group, QStringLiteral("甲一"), 3, a.uuid.toString());
    wait(tree->refresh());
    struct Case
    {
        cloud_client::DuvuZirNode node;
        int direction;
        QStringList roots;
    };
    // The cases share one tree and run in order, so the one that really swaps comes last. Placed
    // first, it would leave 甲 second, and moving 甲 up would be a real move instead of a test of
    // the upper edge.
    const std::vector<Case> cases = {
        {a, -1, {QStringLiteral("甲"), QStringLiteral("乙")}},  // the first one up: unchanged
        {b, 1, {QStringLiteral("甲"), QStringLiteral("乙")}},   // the last one down: unchanged
        {a1, -1, {QStringLiteral("甲"), QStringLiteral("乙")}}, // a child never moves
        {a, 1, {QStringLiteral("乙"), QStringLiteral("甲")}},
    };
    for (const auto &c : cases) {
        wait(tree->moveDocNode(find(c.node.uuid.toString())->docNode, c.direction));
        EXPECT_EQ(titlesUnder(std::nullopt), c.roots) << c.node.title->toStdString();
    }
    // The orders began as 4 and 9, so 0 and 1 can only come from renumbering by position.
    EXPECT_EQ(storedOrder(b.uuid.toString()), 0);
    EXPECT_EQ(storedOrder(a.uuid.toString()), 1);
    EXPECT_EQ(storedOrder(a1.uuid.toString()), 0) << "a child's siblings are saved with their positions";
}

TEST_F(MobileDocTreeControllerTest, DeletingANodeTakesItsSubtreeAndReloads)
{
    const auto a = addNode(repo, group, QStringLiteral("甲"), 0);
    const auto a1 = addNode(repo, group, QStringLiteral("甲一"), 0, a.uuid.toString());
    addNode(repo, group, QStringLiteral("甲一一"), 0, a1.uuid.toString());
    const auto b = addNode(repo, group, QStringLiteral("乙"), 1);
    wait(tree->refresh());
    const auto top = sharedNodeOf(*tree->tree, *find(a.uuid.toString()));
    QList<DuvuZirTreeNodePtr> subtree;
    // Collects 甲 itself along with its descendants at every level, hence three rows; the delete is
    // then handed the whole subtree as a flat list.
    top->getList(subtree, top);
    QList<DuvuZirNodePtr> rows;
    for (const auto &n : subtree)
        rows << n->docNode;
    EXPECT_EQ(rows.size(), 3);
    wait(tree->deleteDocNodeList(rows));
    const auto left = wait(docs().queryDocNodeList(group));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].uuid.toString(), b.uuid.toString());
    // No refresh is called here, so the delete must have updated the loaded tree as well as the
    // stored rows.
    EXPECT_EQ(titlesUnder(std::nullopt), QStringList({QStringLiteral("乙")}));
}

TEST_F(MobileDocTreeControllerTest, ARenameIsStored)
{
    const auto a = addNode(repo, group, QStringLiteral("甲"), 0);
    wait(tree->refresh());
    wait(tree->renameDocNode(find(a.uuid.toString())->docNode, QStringLiteral("新名字")));
    // Read back through the service, since the title on the node in memory would not prove that it
    // was saved.
    EXPECT_EQ(wait(docs().queryNode(a.uuid.toString()))->title, QStringLiteral("新名字"));
}

} // namespace
} // namespace tavrio::test
