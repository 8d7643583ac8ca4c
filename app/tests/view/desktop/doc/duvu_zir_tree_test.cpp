#include "app/view/desktop/doc/duvu_zir_tree.h"

#include <gtest/gtest.h>

namespace tavrio {
namespace {

struct Row
{
    const char *uuid;
    const char *puuid = nullptr;
    std::optional<qint64> order = std::nullopt;
    qint64 createMs = 0;
};

QList<DuvuZirNodePtr> rowsOf(const QList<Row> &spec)
{
    QList<DuvuZirNodePtr> rows;
    for (const Row &r : spec) {
        auto node = std::make_shared<cloud_client::DuvuZirNode>();
        node->uuid = cloud_client::UuidValue(QString::fromLatin1(r.uuid));
        if (r.puuid)
            node->puuid = QString::fromLatin1(r.puuid);
        node->orderIndex = r.order;
        if (r.createMs)
            node->createTime = base::DateTime::fromMs(r.createMs);
        rows << node;
    }
    return rows;
}

// Pre-order as "uuid@depth" words.
QString shape(DuvuZirTree &tree, bool visibleOnly = false)
{
    QStringList words;
    const auto list = visibleOnly ? tree.getExpandedList() : (tree.calcDepth(), tree.getList());
    for (const auto &node : list)
        words << QStringLiteral("%1@%2").arg(node->uuid()).arg(node->depth);
    return words.join(u' ');
}

// Parent links and puuid values agree with the structure.
void expectConsistent(const DuvuZirTree &tree)
{
    for (const auto &node : tree.getList()) {
        if (node->parent) {
            EXPECT_EQ(node->docNode->puuid.value_or(QString()), node->parent->uuid()) << node->uuid().toStdString();
            EXPECT_GE(node->parent->getChildDocNodeIndex(*node->docNode), 0);
        } else {
            EXPECT_GE(tree.getChildDocPageIndex(*node->docNode), 0) << node->uuid().toStdString();
        }
    }
}

struct BuildCase
{
    const char *name;
    QList<Row> rows;
    const char *expected;
};

TEST(DuvuZirTreeBuild, OrphansCyclesAndSiblingOrder)
{
    const QList<BuildCase> cases = {
        {"empty group", {}, ""},
        {"orphan sorted among roots", {{"a", nullptr, 2}, {"b", "gone", 1}, {"c", nullptr, 0}}, "c@0 b@0 a@0"},
        {"self cycle hidden", {{"a"}, {"s", "s"}}, "a@0"},
        {"two-node cycle hidden", {{"a"}, {"x", "y"}, {"y", "x"}, {"z", "x"}}, "a@0"},
        {"equal index by creation time", {{"late", nullptr, 1, 2000}, {"early", nullptr, 1, 1000}}, "early@0 late@0"},
        {"absent index counts as 0", {{"one", nullptr, 1}, {"none"}, {"minus", nullptr, -1}}, "minus@0 none@0 one@0"},
        {"children sorted at every depth",
         {{"r"}, {"c2", "r", 2}, {"c1", "r", 1}, {"g2", "c1", 5}, {"g1", "c1", 0}},
         "r@0 c1@1 g1@2 g2@2 c2@1"},
        {"child listed before its parent", {{"c", "p"}, {"p"}}, "p@0 c@1"},
    };
    for (const auto &c : cases) {
        auto tree = DuvuZirTree::build(rowsOf(c.rows));
        EXPECT_EQ(shape(tree), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(tree.findDocNode(QStringLiteral("gone")), nullptr) << c.name;
        expectConsistent(tree);
    }
}

TEST(DuvuZirTreeBuild, VisibleRowsFollowExpansion)
{
    const auto rows = rowsOf({{"r"}, {"c", "r"}, {"g", "c"}, {"r2"}, {"c2", "r2"}});
    const QSet<QString> open = {QStringLiteral("c"), QStringLiteral("r2")};
    auto tree = DuvuZirTree::build(
        rows, [&](const cloud_client::DuvuZirNode &n) { return open.contains(n.uuid.toString()); });
    // "c" is expanded but its parent is not: its child stays hidden.
    EXPECT_EQ(shape(tree, true), QStringLiteral("r@0 r2@0 c2@1"));
    EXPECT_EQ(tree.getExpandStatus().keys().size(), 2);
    EXPECT_TRUE(DuvuZirTree::build(rows).getExpandStatus().isEmpty());

    tree.findDocNode(QStringLiteral("g"))->setParentExpand();
    EXPECT_EQ(shape(tree, true), QStringLiteral("r@0 c@1 g@2 r2@0 c2@1"));
    EXPECT_FALSE(tree.findDocNode(QStringLiteral("g"))->expanded);

    const auto parents = tree.getParentStatus();
    EXPECT_EQ(parents.value(QStringLiteral("r")), std::nullopt);
    EXPECT_EQ(parents.value(QStringLiteral("g")), std::optional(QStringLiteral("c")));
    EXPECT_EQ(tree.findDocNode(QStringLiteral("g"))->getPath().join(u'/'), QStringLiteral("r/c/g"));

    const auto json = tree.roots->first()->toJson();
    EXPECT_EQ(json.begin().key(), "expanded");
    EXPECT_EQ(json["children"][0]["docNode"]["uuid"], "c");
}

TEST(DuvuZirTreeDrag, CanDragRefusesSelfAndDescendants)
{
    auto tree = DuvuZirTree::build(rowsOf({{"r"}, {"c", "r"}, {"g", "c"}, {"s"}}));
    const auto at = [&](const char *id) -> DuvuZirTreeNode & { return *tree.findDocNode(QString::fromLatin1(id)); };
    const struct
    {
        const char *target, *dragged;
        bool allowed;
    } cases[] = {
        {"c", "c", false}, {"c", "r", false}, {"g", "r", false}, {"g", "c", false},
        {"r", "c", true},  {"s", "r", true},  {"r", "g", true},  {"c", "g", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DuvuZirTree::canDrag(at(c.target), at(c.dragged)), c.allowed) << c.target << " <- " << c.dragged;
}

enum class Op { Top, Bottom, Children };

struct DragCase
{
    const char *name;
    Op op;
    const char *target;
    const char *dragged;
    const char *expected;
};

TEST(DuvuZirTreeDrag, ThreeMovesKeepSubtreesAndParents)
{
    // a(a1, a2(x)), b, c
    const QList<Row> rows = {{"a", nullptr, 0}, {"a1", "a", 0},    {"a2", "a", 1},
                             {"x", "a2", 0},    {"b", nullptr, 1}, {"c", nullptr, 2}};
    const QList<DragCase> cases = {
        {"before its own next sibling", Op::Top, "b", "a", "a@0 a1@1 a2@1 x@2 b@0 c@0"},
        {"root into root becomes last child", Op::Children, "a", "c", "a@0 a1@1 a2@1 x@2 c@1 b@0"},
        {"after the last root", Op::Bottom, "c", "a1", "a@0 a2@1 x@2 b@0 c@0 a1@0"},
        {"subtree before a nested node", Op::Top, "a1", "b", "a@0 b@1 a1@1 a2@1 x@2 c@0"},
        {"nested out to the roots", Op::Top, "a", "x", "x@0 a@0 a1@1 a2@1 b@0 c@0"},
        {"onto a descendant refused", Op::Children, "x", "a", "a@0 a1@1 a2@1 x@2 b@0 c@0"},
        {"onto itself refused", Op::Bottom, "b", "b", "a@0 a1@1 a2@1 x@2 b@0 c@0"},
    };
    for (const auto &c : cases) {
        auto tree = DuvuZirTree::build(rowsOf(rows));
        auto &target = *tree.findDocNode(QString::fromLatin1(c.target));
        const auto dragged = sharedNodeOf(tree, *tree.findDocNode(QString::fromLatin1(c.dragged)));
        ASSERT_TRUE(dragged) << c.name;
        switch (c.op) {
        case Op::Top: tree.dragToTop(target, dragged); break;
        case Op::Bottom: tree.dragToBottom(target, dragged); break;
        case Op::Children: tree.dragToChildren(target, dragged); break;
        }
        EXPECT_EQ(shape(tree), QString::fromLatin1(c.expected)) << c.name;
        expectConsistent(tree);
    }
}

TEST(DuvuZirTreeMove, RootsMoveOnePlaceWithinBounds)
{
    const QList<Row> rows = {{"a", nullptr, 0}, {"b", nullptr, 1}, {"c", nullptr, 2}, {"k", "b"}};
    const struct
    {
        const char *row;
        int direction;
        const char *expected;
    } cases[] = {
        {"a", -1, "a b c"}, {"c", 1, "a b c"},  {"k", 1, "a b c"}, {"k", -1, "a b c"},
        {"a", 1, "b a c"},  {"c", -1, "a c b"}, {"b", 7, "b a c"}, // any value but 1 is up
    };
    for (const auto &c : cases) {
        auto tree = DuvuZirTree::build(rowsOf(rows));
        tree.moveDocNode(*tree.findDocNode(QString::fromLatin1(c.row))->docNode, c.direction);
        QStringList roots;
        for (const auto &r : *tree.roots)
            roots << r->uuid();
        EXPECT_EQ(roots.join(u' '), QString::fromLatin1(c.expected)) << c.row << ' ' << c.direction;
        expectConsistent(tree);
    }
}

TEST(DuvuZirTreeMove, AbsentRootListIgnoresEdits)
{
    DuvuZirTree tree;
    auto row = rowsOf({{"a"}}).first();
    tree.insert(0, DuvuZirTreeNode::create(row));
    EXPECT_FALSE(tree.roots.has_value());
    EXPECT_TRUE(tree.getList().isEmpty());
    EXPECT_EQ(tree.getChildDocPageIndex(*row), -1);
    EXPECT_EQ(tree.removeAt(0), nullptr);
    tree.moveDocNode(*row, 1);
}

} // namespace
} // namespace tavrio
