#include "canvas_fixture.h"

#include "mindmap/widgets/mind_map_accessible.h"

#include <QAccessible>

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
    EXPECT_EQ(canvas->childAt(day->rect().center().x(), day->rect().center().y()), day);

    f.controller->toggleExpand(f.node("a"));
    EXPECT_EQ(childNames(canvas),
              (QStringList{QStringLiteral("旅程"), QStringLiteral("第一天"), QStringLiteral("第二天")}));
    EXPECT_TRUE(canvas->child(1)->state().collapsed);

    f.controller->updateNodeLabel(f.node("b"), QStringLiteral("第二天晚上"));
    EXPECT_EQ(canvas->child(2)->text(QAccessible::Name), QStringLiteral("第二天晚上"));
}

} // namespace
} // namespace mindmap::test
