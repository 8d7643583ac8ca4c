/*
 * Checks the in-memory task tree on hand-built nodes, with no service, database or widget. A small
 * forest is linked and given depths, one operation is run on it, and shape() prints the result
 * with each node's depth for comparison. The cases cover which drags are allowed, what a drag does
 * to both lists and to depths, and how visiting, paths and completion work.
 */
#include "app/view/desktop/task/tree/task_tree_node.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// The uuid doubles as the name. The completed flag is touched only when asked for, so the other
// nodes keep the type's default.
TaskTreeNodePtr make(const QString &uuid, bool completed = false)
{
    auto item = std::make_shared<cloud_client::ZoltTaskNode>();
    item->uuid = cloud_client::UuidValue(uuid);
    item->name = uuid;
    if (completed)
        item->isCompleted = true;
    return std::make_shared<TaskTreeNode>(item);
}

// Links both directions, since paths are followed upwards and visits downwards. Depths are not
// updated here; Forest sets them from the roots once all links exist.
void adopt(const TaskTreeNodePtr &parent, const TaskTreeNodePtr &child)
{
    child->parent = parent;
    parent->children << child;
}

// An untouched Forest prints as "n1:0(n10:1(n100:2) n11:1) n2:0".
QString shape(const QList<TaskTreeNodePtr> &nodes)
{
    QStringList words;
    for (const auto &n : nodes)
        words << n->uuid() + u':' + QString::number(n->depth)
                     + (n->hasChildren() ? QStringLiteral("(%1)").arg(shape(n->children)) : QString());
    return words.join(u' ');
}

// n1(n10(n100) n11) n2
struct Forest
{
    TaskTreeNodePtr n1 = make(QStringLiteral("n1")), n10 = make(QStringLiteral("n10")),
                    n100 = make(QStringLiteral("n100")), n11 = make(QStringLiteral("n11")),
                    n2 = make(QStringLiteral("n2"));
    QList<TaskTreeNodePtr> roots{n1, n2};
    Forest()
    {
        adopt(n1, n10);
        adopt(n10, n100);
        adopt(n1, n11);
        for (const auto &r : roots)
            r->initDepth();
    }
};

TEST(TaskTreeNodeTest, CanDragRefusesItselfItsSubtreeAndEmptyIdsOnly)
{
    Forest f;
    auto unnamed = make(QString());
    // A node may go to its own parent, as n10 to n1, or sideways, but not below itself, which
    // would cut the subtree off as a loop.
    const struct
    {
        TaskTreeNodePtr target, dragged;
        bool allowed;
    } cases[] = {
        {f.n1, f.n1, false},
        {f.n10, f.n1, false},
        {f.n100, f.n1, false},
        {f.n100, f.n10, false},
        {f.n1, f.n10, true},
        {f.n2, f.n1, true},
        {f.n11, f.n10, true},
        {f.n10, f.n100, true},
        {unnamed, f.n1, false},
        {f.n1, unnamed, false},
        {nullptr, f.n1, false},
        // "n1" is a prefix of "n10" as text, not as a path.
        {f.n10, f.n11, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskTreeNode::canDrag(c.target, c.dragged), c.allowed)
            << (c.target ? c.target->uuid().toStdString() : "-") << " <- " << c.dragged->uuid().toStdString();
    // The same test across roots whose ids share a prefix.
    auto a = make(QStringLiteral("a")), ab = make(QStringLiteral("ab"));
    EXPECT_TRUE(TaskTreeNode::canDrag(ab, a));
}

TEST(TaskTreeNodeTest, DragsMoveSubtreesAndReinitialiseDepths)
{
    {
        Forest f;
        // n10 leaves n1 and lands just before n2 at the top level. Its child n100 comes along and
        // its depth drops from 2 to 1.
        TaskTreeNode::dragToTop(f.n2, f.n10, f.roots);
        EXPECT_EQ(shape(f.roots), QStringLiteral("n1:0(n11:1) n10:0(n100:1) n2:0"));
    }
    {
        Forest f;
        // n2 becomes the sibling after n11, so it leaves the roots and takes depth 1.
        TaskTreeNode::dragToBottom(f.n11, f.n2, f.roots);
        EXPECT_EQ(shape(f.roots), QStringLiteral("n1:0(n10:1(n100:2) n11:1 n2:1)"));
    }
    {
        Forest f;
        f.n11->isExpanded = false;
        // Here the target becomes the parent. It was collapsed beforehand to show that receiving a
        // child does not expand it.
        TaskTreeNode::dragToChildren(f.n11, f.n2, f.roots);
        EXPECT_EQ(shape(f.roots), QStringLiteral("n1:0(n10:1(n100:2) n11:1(n2:2))"));
        EXPECT_FALSE(f.n11->isExpanded);
        EXPECT_EQ(f.n2->parentNode(), f.n11);
    }
    {
        Forest f;
        // Refused moves change nothing.
        TaskTreeNode::dragToChildren(f.n100, f.n1, f.roots);
        TaskTreeNode::dragToTop(f.n10, f.n10, f.roots);
        EXPECT_EQ(shape(f.roots), QStringLiteral("n1:0(n10:1(n100:2) n11:1) n2:0"));
    }
}

TEST(TaskTreeNodeTest, VisitFindPathAndFlags)
{
    Forest f;
    QStringList seen;
    // Answering false at n10 skips its subtree, so n100 is not seen, yet the walk goes on to n11
    // and still returns true. Only a false for the starting node makes the result false below.
    EXPECT_TRUE(f.n1->visit([&](const TaskTreeNodePtr &n) {
        seen << n->uuid();
        return n != f.n10;
    }));
    EXPECT_EQ(seen.join(u' '), QStringLiteral("n1 n10 n11"));
    EXPECT_FALSE(f.n1->visit([](const TaskTreeNodePtr &) { return false; }));
    EXPECT_EQ(f.n1->findNode(QStringLiteral("n100")), f.n100);
    // n2 is another root, and the search covers n1's subtree only.
    EXPECT_EQ(f.n1->findNode(QStringLiteral("n2")), nullptr);
    EXPECT_EQ(TaskTreeNode::getPath(f.n100).join(u'/'), QStringLiteral("n1/n10/n100"));
    // The list includes the node itself: n1, n10, n100 and n11.
    EXPECT_EQ(f.n1->getNodeList().size(), 4);

    // Only direct children count, so n100 is left out of the two. A node without children gives an
    // empty text.
    EXPECT_EQ(f.n1->progressText(), QStringLiteral("(0/2)"));
    EXPECT_EQ(f.n2->progressText(), QString());
    f.n10->taskNode->isCompleted = true;
    // A child done through its parent counts in the task's progress, not in its parent's.
    EXPECT_EQ(f.n1->progressText(), QStringLiteral("(1/2)"));
    EXPECT_EQ(f.n10->progressText(), QStringLiteral("(0/1)"));
    // n100's own flag is still unset. It shows as checked and gray because of n10, and its box is
    // locked, while n10 itself stays enabled so that it can be unchecked.
    EXPECT_TRUE(f.n100->hasParentCompleted());
    EXPECT_TRUE(f.n100->shouldShowAsGray());
    EXPECT_TRUE(f.n100->checkboxValue());
    EXPECT_FALSE(f.n100->checkboxEnabled());
    EXPECT_FALSE(f.n10->shouldShowAsGray());
    EXPECT_TRUE(f.n10->checkboxEnabled());
}

} // namespace
} // namespace tavrio::test
