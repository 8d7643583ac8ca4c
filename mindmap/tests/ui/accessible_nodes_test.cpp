/*
 * Reads the canvas through Qt's accessibility interface, as a screen reader would, and checks the
 * names, roles, states and positions it reports. Changes are made through the controller or by
 * pressing an accessible button, and the child list is then read again. Children come in a fixed
 * order: shown nodes first, then the tool bar's buttons while a node is selected, then the open
 * menu. The indices used in the tests rest on that order.
 */
#include "canvas_fixture.h"

#include "mindmap/widgets/mind_map_accessible.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

QStringList childNames(QAccessibleInterface *canvas)
{
    QStringList names;
    for (int i = 0; i < canvas->childCount(); ++i)
        names << canvas->child(i)->text(QAccessible::Name);
    return names;
}

// The canvas reads as a tree of its shown nodes, each named by its title; a
// collapsed branch drops out and an edited title is read anew.
TEST(MindMapAccessibleTest, TheShownNodesAreChildrenNamedByTheirTitles)
{
    // The rows put a1 last, but the canvas is expected to list it straight after a: the order is
    // that of the tree, depth first, not that of the input.
    CanvasFixture f({{"r", nullptr, "旅程"}, {"a", "r", "第一天"}, {"b", "r", "第二天"}, {"a1", "a", "早餐"}});
    f.canvas->setAccessibleName(QStringLiteral("思维导图"));
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(f.canvas.get());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->role(), QAccessible::Tree);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("思维导图"));
    EXPECT_EQ(childNames(canvas), (QStringList{QStringLiteral("旅程"), QStringLiteral("第一天"), QStringLiteral("早餐"),
                                               QStringLiteral("第二天")}));
    QAccessibleInterface *day = canvas->child(1);
    EXPECT_EQ(day->role(), QAccessible::TreeItem);
    EXPECT_EQ(day->parent(), canvas);
    EXPECT_EQ(canvas->indexOfChild(day), 1);
    EXPECT_TRUE(day->state().expanded);
    EXPECT_FALSE(day->rect().isEmpty());
    // Accessible rects and childAt both use screen coordinates, so the centre can be passed on
    // without mapping and must lead back to the same child.
    EXPECT_EQ(canvas->childAt(day->rect().center().x(), day->rect().center().y()), day);

    f.controller->toggleExpand(f.node("a"));
    EXPECT_EQ(childNames(canvas),
              (QStringList{QStringLiteral("旅程"), QStringLiteral("第一天"), QStringLiteral("第二天")}));
    // Collapsing removes a1 but keeps a at index 1, and b moves up from 3 to 2, which is the index
    // read below.
    EXPECT_TRUE(canvas->child(1)->state().collapsed);

    f.controller->updateNodeLabel(f.node("b"), QStringLiteral("第二天晚上"));
    EXPECT_EQ(canvas->child(2)->text(QAccessible::Name), QStringLiteral("第二天晚上"));
}

// Looks a child up by name, so a test need not know its index; null means no child has that name.
QAccessibleInterface *childNamed(QAccessibleInterface *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface *c = parent->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

// The tool bar over the tapped node is painted, not made of widgets: its
// buttons are the canvas's children too, each named and pressable, and the
// menu ⋮ opens is reachable from the canvas with its entries, while it is open.
TEST(MindMapAccessibleTest, TheToolBarsButtonsAndTheOpenMenuAreChildrenOfTheCanvas)
{
    CanvasFixture f(smallMap());
    // The checks below run with the canvas scrolled, so the reported button positions have to take
    // the scroll offset into account.
    f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(f.canvas.get());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->childCount(), 4) << "no tool bar while no node is tapped";

    // Selecting a node brings up the tool bar. The map's four nodes hold indices 0 to 3, so the
    // buttons take 4 to 7.
    f.controller->selectState().setSelectNode(f.node("A"));
    const QStringList buttons{QStringLiteral("编辑"), QStringLiteral("添加子节点"), QStringLiteral("添加同级节点"),
                              QStringLiteral("更多")};
    EXPECT_EQ(childNames(canvas).mid(4), buttons);
    QAccessibleInterface *more = childNamed(canvas, QStringLiteral("更多"));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(more->parent(), canvas);
    EXPECT_EQ(canvas->indexOfChild(more), 7);
    const QRect at = more->rect();
    ASSERT_FALSE(at.isEmpty());
    EXPECT_EQ(canvas->childAt(at.center().x(), at.center().y()), more);

    ASSERT_TRUE(more->actionInterface());
    more->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press must return while the menu is still open. A menu that ran its own blocking loop
    // would keep the test from getting here.
    ASSERT_TRUE(f.canvas->toolMenu());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.canvas->toolMenu()));
    // Four nodes, four buttons and the menu make 9, which puts the menu at index 8.
    ASSERT_EQ(canvas->childCount(), 9);
    QAccessibleInterface *menu = canvas->child(8);
    ASSERT_TRUE(menu);
    // The menu entry is the real menu widget's own interface, so its actions come from Qt rather
    // than from the canvas.
    EXPECT_EQ(menu->object(), f.canvas->toolMenu());
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(canvas->indexOfChild(menu), 8);
    QStringList entries;
    for (int i = 0; i < menu->childCount(); ++i)
        entries << menu->child(i)->text(QAccessible::Name);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("复制"), QStringLiteral("粘贴"), QStringLiteral("展开/折叠"),
                                    QStringLiteral("删除")}));
    f.canvas->toolMenu()->close();
    // No events are processed after the close, so the count has to drop at once.
    EXPECT_EQ(canvas->childCount(), 8);

    QAccessibleInterface *addChild = childNamed(canvas, QStringLiteral("添加子节点"));
    ASSERT_TRUE(addChild);
    addChild->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A starts with one child, A1, so a working press leaves two. A must still be the selected
    // node after the menu has closed.
    EXPECT_EQ(int(f.node("A")->children.size()), 2);
}

} // namespace
} // namespace mindmap::test
