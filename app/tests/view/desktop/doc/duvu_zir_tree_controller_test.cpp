/*
 * Drives DuvuZirTreeController against the real document service and config store, with a stub
 * host that supplies groups and records what was opened, selected or closed. A typical test stores
 * nodes with addNode(), binds a controller, waits for its background loads, acts on the tree and
 * then compares the stored rows through stored() or config(). The database, the config and the
 * controller's static cache outlive a single controller, so setup and teardown clear the cache and
 * reset the service. Drag calls take the target first and the dragged node second.
 */
#include "app/view/desktop/doc/doc_last_opened_group.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/view/desktop/doc/doc_tree_host_stub.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using base::test::wait;
using cloud_client::DuvuZirNode;
using cloud_client::UuidValue;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to live in the
// namespace of QString. The macros supply that namespace when Qt is built with one.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace tavrio {
namespace {

// Adds nothing to the stub; tests set its groups and repo and read its opened, selected and closed
// lists.
class FakeHost final : public test::DocTreeHostStub
{
};

class DocTreeControllerTest : public test::ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        DocServiceImpl::resetForTesting();
        // The cache is static, so without this call trees loaded by an earlier test could show up
        // in the next one.
        DuvuZirTreeController::clearCache();
        // These groups exist only in the host's list; no group rows are stored. Their order
        // matters, because the first one is expanded by default.
        for (const char *g : {"g1", "g2", "g3"}) {
            cloud_client::DuvuZirGroup group;
            group.uuid = UuidValue(QString::fromLatin1(g));
            group.docRepoId = QStringLiteral("r1");
            host.groups << group;
        }
    }
    void TearDown() override
    {
        // The controller goes first, then settle() lets leftover work run before the cache and the
        // service behind it are cleared.
        controller.reset();
        settle();
        DuvuZirTreeController::clearCache();
        ContentTest::TearDown();
        DocServiceImpl::resetForTesting();
    }

    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }
    DuvuZirTreeController &make()
    {
        // Replaces the previous controller and destroys it, so a reference from an earlier make()
        // must not be used afterwards.
        controller = std::make_unique<DuvuZirTreeController>(spaceId);
        return *controller;
    }
    // The uuid doubles as the title, so tests can name nodes with short literals. Without a puuid
    // the node is a root. The row goes straight to the service, so a tree that is already loaded
    // needs a new fetch to show it.
    void addNode(const char *uuid, const char *group, const char *puuid = nullptr, qint64 order = 0)
    {
        DuvuZirNode n;
        n.uuid = UuidValue(QString::fromLatin1(uuid));
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = QString::fromLatin1(group);
        if (puuid)
            n.puuid = QString::fromLatin1(puuid);
        n.orderIndex = order;
        n.title = QString::fromLatin1(uuid);
        wait(docs().createDocNode(n));
    }
    // Stored rows of a group as "uuid<puuid:order" in order of uuid.
    QString stored(const char *group)
    {
        auto rows = wait(docs().queryDocNodeList(QString::fromLatin1(group)));
        // Sorting by uuid makes the text independent of the order the query returns. A root "a"
        // with index 2 reads "a<-:2", and its child "d" with index 0 reads "d<a:0"; a missing
        // index shows as -1.
        std::sort(rows.begin(), rows.end(),
                  [](const auto &a, const auto &b) { return a.uuid.toString() < b.uuid.toString(); });
        QStringList words;
        for (const auto &r : rows)
            words << QStringLiteral("%1<%2:%3")
                         .arg(r.uuid.toString(), r.puuid.value_or(QStringLiteral("-")))
                         .arg(r.orderIndex.value_or(-1));
        return words.join(u' ');
    }
    QString config(const QString &key) const
    {
        return ConfigServiceImpl::instance().readConfig<QString>(key).value_or(QString());
    }
    // Detached loads end within the deadline.
    void waitIdle(DuvuZirTreeController &c)
    {
        QElapsedTimer timer;
        timer.start();
        // Settles once before the first check, so a load that is queued but not yet marked gets a
        // chance to start. After 5000 ms the loop just ends without failing, and the assertions
        // that follow have to show the problem.
        do {
            settle(20);
        } while ((c.isDocGroupTreeLoading(QStringLiteral("g1")) || c.isDocGroupTreeLoading(QStringLiteral("g2"))
                  || c.isDocGroupTreeLoading(QStringLiteral("g3")))
                 && timer.elapsed() < 5000);
    }

    // Declared before the controller, which holds a pointer to it, so that on destruction the
    // controller goes first.
    FakeHost host;
    std::unique_ptr<DuvuZirTreeController> controller;
    const QString repoKey = QStringLiteral("doc.repo.expandedDocGroupIds.r1");
};

TEST_F(DocTreeControllerTest, ExpandedGroupsPersistSortedAndDropUnknownIds)
{
    auto &c = make();
    c.onInit(&host);
    waitIdle(c);
    // Nothing is stored yet, so the first group of the host opens by default.
    EXPECT_EQ(c.expandedDocGroupIds(), QStringList{QStringLiteral("g1")});
    EXPECT_TRUE(config(repoKey).isEmpty()); // a first visit writes nothing

    c.toggleDocGroupExpanded(QStringLiteral("g3"));
    c.expandDocGroup(QStringLiteral("g2"));
    waitIdle(c);
    // Groups were opened in the order g1, g3, g2 but are written sorted, so the same set gives the
    // same text.
    EXPECT_EQ(config(repoKey), QStringLiteral(R"(["g1","g2","g3"])"));
    c.toggleDocGroupExpanded(QStringLiteral("g1"));
    EXPECT_EQ(config(repoKey), QStringLiteral(R"(["g2","g3"])"));

    // A stored id of a vanished group is dropped on restore and not written back.
    ConfigServiceImpl::instance().writeConfig(
        repoKey, QVariant(QStringLiteral(R"({"gone":true,"g2":"true","g3":1,"g1":false})")));
    // A new controller has to read the set from the config, here in object form. The text "true"
    // and the number 1 count as expanded and false does not, which leaves g2 and g3; "gone" is
    // true but is not among the host's groups.
    auto &again = make();
    again.bindDocGroupController(&host);
    waitIdle(again);
    EXPECT_EQ(again.expandedDocGroupIds(), (QStringList{QStringLiteral("g2"), QStringLiteral("g3")}));
    // g2 is already open, so the set stays the same, and the config now holds the array form
    // without "gone".
    again.expandDocGroup(QStringLiteral("g2"));
    EXPECT_EQ(config(repoKey), QStringLiteral(R"(["g2","g3"])"));

    // Without a repository the set lives in memory only.
    host.repo.reset();
    // The default g1 and the toggled g2 are both open in memory, while the config for r1 keeps the
    // value from the previous step.
    auto &memoryOnly = make();
    memoryOnly.onInit(&host);
    memoryOnly.toggleDocGroupExpanded(QStringLiteral("g2"));
    waitIdle(memoryOnly);
    EXPECT_EQ(memoryOnly.expandedDocGroupIds(), (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
    EXPECT_EQ(config(repoKey), QStringLiteral(R"(["g2","g3"])"));
}

TEST_F(DocTreeControllerTest, NodeExpansionReadsTrueTextAndOneAndWritesAnObject)
{
    // Builds the chains a > b > c and d > e, so a closed node hides something and the visible list
    // shows which nodes were read as open.
    addNode("a", "g1");
    addNode("b", "g1", "a");
    addNode("c", "g1", "b");
    addNode("d", "g1");
    addNode("e", "g1", "d");
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("docGroup.expandStatus.g1"),
                                              QVariant(QStringLiteral(R"({"a":"true","b":1,"d":false,"x":true})")));
    auto &c = make();
    // With the host's list emptied, g1 gets its tree from the explicit fetch below, which works
    // for a group the host does not list.
    host.groups.clear();
    c.bindDocGroupController(&host);
    waitIdle(c);
    wait(c.fetchDocTree(QStringLiteral("g1")));
    QStringList visible;
    for (const auto &n : c.getExpandedDocNodeList(QStringLiteral("g1")))
        visible << n->uuid();
    // a and b are open, so c shows; d is closed, so e is missing.
    EXPECT_EQ(visible.join(u' '), QStringLiteral("a b c d"));
    // A group whose tree was not loaded gives an empty list.
    EXPECT_TRUE(c.getExpandedDocNodeList(QStringLiteral("g2")).isEmpty());

    // Opens the ancestors of e, here d, but not e itself. The object written next holds only open
    // nodes, all as plain true, so the closed c and e and the unknown "x" are left out.
    c.getDocTreeForGroup(QStringLiteral("g1"))->findDocNode(QStringLiteral("e"))->setParentExpand();
    wait(c.writeDocTreeExpandStatus(QStringLiteral("g1")));
    EXPECT_EQ(config(QStringLiteral("docGroup.expandStatus.g1")), QStringLiteral(R"({"a":true,"b":true,"d":true})"));

    // An unreadable value fails the load: no tree, no loading mark.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("docGroup.expandStatus.g2"),
                                              QVariant(QStringLiteral("{oops")));
    // The broken JSON does not escape as an exception: the wait returns normally and the failure
    // shows only in the missing tree.
    wait(c.fetchDocTree(QStringLiteral("g2")));
    EXPECT_EQ(c.getDocTreeForGroup(QStringLiteral("g2")), nullptr);
    EXPECT_FALSE(c.isDocGroupTreeLoading(QStringLiteral("g2")));
}

TEST_F(DocTreeControllerTest, CreatedNodesTakeTheNextIndexAndOpen)
{
    auto &c = make();
    c.bindDocGroupController(&host);
    waitIdle(c);
    // No parent and no type are given, so the node becomes a root with the default title. As the
    // first in its group it gets index 0, and the next one gets 1.
    wait(c.createDocNode(std::nullopt, std::nullopt));
    ASSERT_EQ(host.opened.size(), 1);
    const auto first = wait(docs().queryNode(host.opened[0]));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, QStringLiteral("新建节点"));
    EXPECT_EQ(first->orderIndex, 0);
    EXPECT_EQ(first->docRepoId, QStringLiteral("r1"));
    wait(c.createDocNode(std::nullopt, QStringLiteral("mindmap")));
    EXPECT_EQ(wait(docs().queryNode(host.opened[1]))->orderIndex, 1);
    EXPECT_EQ(wait(docs().queryNode(host.opened[1]))->docNodeType, QStringLiteral("mindmap"));

    // These rows bypass the controller, so the tree has to be fetched again before a child is
    // created under p.
    addNode("p", "g1", nullptr, 9);
    addNode("k0", "g1", "p", 0);
    addNode("k5", "g1", "p", 5);
    wait(c.fetchDocTree(QStringLiteral("g1")));
    wait(c.createDocNode(*wait(docs().queryNode(QStringLiteral("p"))), std::nullopt));
    // The new index is the highest among the siblings plus one, 5 + 1 = 6. Counting the two
    // children would give 2 and place the node before k5.
    EXPECT_EQ(wait(docs().queryNode(host.opened[2]))->orderIndex, 6);
    // So far all nodes went into the group already in use, so the host was not asked to select
    // one.
    EXPECT_TRUE(host.selected.isEmpty());

    // In another group: that group expands and is selected.
    wait(c.createDocNode(std::nullopt, std::nullopt, QStringLiteral("g2")));
    EXPECT_EQ(host.selected, QStringList{QStringLiteral("g2")});
    EXPECT_TRUE(c.isDocGroupExpanded(QStringLiteral("g2")));
    EXPECT_EQ(host.opened.size(), 4);
}

TEST_F(DocTreeControllerTest, DragsInsideAGroupRenumberAndStore)
{
    addNode("a", "g1", nullptr, 0);
    addNode("b", "g1", nullptr, 1);
    addNode("c", "g1", nullptr, 2);
    addNode("d", "g1", "a", 0);
    auto &c = make();
    c.bindDocGroupController(&host);
    waitIdle(c);
    wait(c.fetchDocTree(QStringLiteral("g1")));
    const auto tree = c.getDocTreeForGroup(QStringLiteral("g1"));
    // Looks the node up by id on each call, so every step works with its current place in the
    // tree.
    const auto node = [&](const char *id) { return sharedNodeOf(*tree, *tree->findDocNode(QString::fromLatin1(id))); };

    // Drops a below c. The roots become b, c, a and are renumbered 0, 1, 2, while d stays under a
    // with its own index.
    wait(c.moveDocNodeByDrag(node("c"), node("a"), DragPosition::bottom));
    EXPECT_EQ(stored("g1"), QStringLiteral("a<-:2 b<-:0 c<-:1 d<a:0"));
    // The list the node left keeps its indexes; gaps are harmless to the sort.
    wait(c.moveDocNodeByDrag(node("d"), node("b"), DragPosition::center));
    EXPECT_EQ(stored("g1"), QStringLiteral("a<-:2 b<d:0 c<-:1 d<a:0"));
    // On its own descendant: the tree stays, the dragged node's siblings are still renumbered and written.
    wait(c.moveDocNodeByDrag(node("b"), node("a"), DragPosition::center));
    EXPECT_EQ(stored("g1"), QStringLiteral("a<-:1 b<d:0 c<-:0 d<a:0"));
    // The check takes the target first too: a may not go into its descendant b, but may go to its
    // sibling c.
    EXPECT_FALSE(c.canMoveDocNode(*node("b"), *node("a")));
    EXPECT_TRUE(c.canMoveDocNode(*node("c"), *node("a")));

    // An offset of -1 moves a one place up among its siblings, so a and c swap to 0 and 1.
    wait(c.moveDocNode(node("a")->docNode, -1));
    EXPECT_EQ(stored("g1"), QStringLiteral("a<-:0 b<d:0 c<-:1 d<a:0"));
    wait(c.moveDocNode(node("a")->docNode, -1)); // first root up: same indexes written back
    EXPECT_EQ(stored("g1"), QStringLiteral("a<-:0 b<d:0 c<-:1 d<a:0"));
}

TEST_F(DocTreeControllerTest, CrossGroupMovesCarryTheSubtree)
{
    addNode("s", "g1", nullptr, 0);
    addNode("s1", "g1", "s", 0);
    addNode("s2", "g1", "s1", 0);
    addNode("t", "g1", nullptr, 1);
    addNode("x", "g2", nullptr, 0);
    addNode("y", "g2", nullptr, 1);
    auto &c = make();
    c.bindDocGroupController(&host);
    waitIdle(c);
    wait(c.fetchDocTree(QStringLiteral("g1")));
    wait(c.fetchDocTree(QStringLiteral("g2")));
    // Fetches the group's tree anew on each call, because the moves below shift nodes from one
    // group's tree to another.
    const auto find = [&](const char *group, const char *id) {
        const auto tree = c.getDocTreeForGroup(QString::fromLatin1(group));
        return sharedNodeOf(*tree, *tree->findDocNode(QString::fromLatin1(id)));
    };
    // Between x and y of another group, arriving from another repository's point of view.
    find("g2", "x")->docNode->docRepoId = QStringLiteral("r2");
    // Drops s below x, so g2 reads x, s, y with indexes 0, 1, 2. In g1 the remaining root t moves
    // from 1 to 0; unlike a drag within one group, the list that was left closes its gap here.
    wait(c.moveDocNodeByDrag(find("g2", "x"), find("g1", "s"), DragPosition::bottom));
    EXPECT_EQ(stored("g1"), QStringLiteral("t<-:0"));
    EXPECT_EQ(stored("g2"), QStringLiteral("s<-:1 s1<s:0 s2<s1:0 x<-:0 y<-:2"));
    for (const char *id : {"s", "s1", "s2"}) {
        const auto row = wait(docs().queryNode(QString::fromLatin1(id)));
        EXPECT_EQ(row->docGroupId, QStringLiteral("g2")) << id;
        EXPECT_EQ(row->docRepoId, QStringLiteral("r2")) << id;
    }
    EXPECT_TRUE(c.isDocGroupExpanded(QStringLiteral("g2")));

    // Into the center of a row of another group: stored as expanded.
    wait(c.moveDocNodeByDrag(find("g1", "t"), find("g2", "s1"), DragPosition::center));
    EXPECT_EQ(stored("g1"), QStringLiteral("s1<t:0 s2<s1:0 t<-:0"));
    EXPECT_EQ(config(QStringLiteral("docGroup.expandStatus.g1")), QStringLiteral(R"({"t":true})"));

    // Onto a group section: after its last root, also from the same group.
    wait(c.moveDocNodeToGroup(find("g2", "x"), QStringLiteral("g3"), QStringLiteral("r1")));
    EXPECT_EQ(stored("g3"), QStringLiteral("x<-:0"));
    // Dropping s on its own group puts it behind y. Its index 2 leaves a gap after y at 0, but the
    // order is still y, s.
    wait(c.moveDocNodeToGroup(find("g2", "s"), QStringLiteral("g2"), QStringLiteral("r1")));
    EXPECT_EQ(stored("g2"), QStringLiteral("s<-:2 y<-:0"));
    // s2 is a child of s1, so s1 may not move into it; y, in another group, is a valid target for
    // s1.
    EXPECT_FALSE(c.canMoveDocNode(*find("g1", "s2"), *find("g1", "s1")));
    EXPECT_TRUE(c.canMoveDocNode(*find("g2", "y"), *find("g1", "s1")));
}

TEST_F(DocTreeControllerTest, DeletingASubtreeReloadsAndClosesItsTabs)
{
    addNode("a", "g1");
    addNode("b", "g1", "a");
    addNode("c", "g1");
    auto &c = make();
    c.bindDocGroupController(&host);
    waitIdle(c);
    wait(c.fetchDocTree(QStringLiteral("g1")));
    QList<DuvuZirTreeNodePtr> subtree;
    const auto tree = c.getDocTreeForGroup(QStringLiteral("g1"));
    const auto a = sharedNodeOf(*tree, *tree->findDocNode(QStringLiteral("a")));
    // Collects a and its descendants, because deleteDocNodeList() gets the whole list of rows from
    // the caller.
    a->getList(subtree, a);
    QList<DuvuZirNodePtr> rows;
    for (const auto &n : subtree)
        rows << n->docNode;
    wait(c.deleteDocNodeList(rows));
    EXPECT_EQ(stored("g1"), QStringLiteral("c<-:0"));
    // Tabs close for each deleted node, in the order of the list: the parent, then the child.
    EXPECT_EQ(host.closed, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The visible list and the count are already up to date when the delete returns, with only c
    // left and no extra fetch.
    EXPECT_EQ(c.getExpandedDocNodeList(QStringLiteral("g1")).size(), 1);
    EXPECT_EQ(c.docCountOf(QStringLiteral("g1")), 1);
}

TEST_F(DocTreeControllerTest, ReopeningASectionReloadsAndKeepsNodeExpansion)
{
    addNode("a", "g1");
    addNode("b", "g1", "a");
    addNode("x", "g2");
    auto &c = make();
    c.bindDocGroupController(&host);
    waitIdle(c);
    wait(c.fetchDocGroupCounts());
    // Documents of every group, not only roots; "a" holds "b" with nothing of its own: a folder.
    EXPECT_EQ(c.repositoryDocCount(), 2);
    // Set directly on the loaded tree without writing the status to the config, so the reload has
    // to take the open state from the tree in memory.
    c.getDocTreeForGroup(QStringLiteral("g1"))->findDocNode(QStringLiteral("a"))->expanded = true;
    addNode("c", "g1", "a");
    // The first toggle closes the section and the second opens it again. Reopening reads the rows
    // anew, which is how the c stored just above gets into the tree.
    c.toggleDocGroupExpanded(QStringLiteral("g1"));
    c.toggleDocGroupExpanded(QStringLiteral("g1"));
    waitIdle(c);
    QStringList visible;
    for (const auto &n : c.getExpandedDocNodeList(QStringLiteral("g1")))
        visible << n->uuid();
    EXPECT_EQ(visible.join(u' '), QStringLiteral("a b c"));
    EXPECT_EQ(c.docCountOf(QStringLiteral("g1")), 2);
}

TEST_F(DocTreeControllerTest, LastOpenedGroupIsRememberedPerRepository)
{
    EXPECT_EQ(DocLastOpenedGroup::read(QStringLiteral("r1")), std::nullopt);
    DocLastOpenedGroup::remember(QStringLiteral("r1"), QStringLiteral("g2"));
    // An empty group id is ignored, so it does not overwrite g2.
    DocLastOpenedGroup::remember(QStringLiteral("r1"), QString()); // a repository without groups keeps the last one
    // An empty repository id is ignored as well; otherwise a value would sit under the bare key
    // prefix, which the last check reads.
    DocLastOpenedGroup::remember(QString(), QStringLiteral("g3"));
    EXPECT_EQ(config(QStringLiteral("doc_last_opened_group:r1")), QStringLiteral("g2"));
    EXPECT_EQ(DocLastOpenedGroup::read(QStringLiteral("r1")), QStringLiteral("g2"));
    // r2 has nothing stored and gives nullopt, so the value of r1 does not leak into other
    // repositories.
    EXPECT_EQ(DocLastOpenedGroup::read(QStringLiteral("r2")), std::nullopt);
    EXPECT_EQ(DocLastOpenedGroup::read(QString()), std::nullopt);
    EXPECT_TRUE(config(QStringLiteral("doc_last_opened_group:")).isEmpty());
}

} // namespace
} // namespace tavrio
