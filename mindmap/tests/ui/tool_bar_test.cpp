#include "canvas_fixture.h"

#include "mindmap/widgets/node_tool_bar.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (auto *a : menu->actions())
        out << a->text();
    return out;
}

TEST(NodeToolBar, ButtonsAndMenuFollowTheNodeKind)
{
    CanvasFixture f(smallMap());
    auto b = f.node("B");
    using T = ToolButton;
    EXPECT_EQ(toolButtonsFor(*b), std::vector<T>({T::Edit, T::AddChild, T::AddNext, T::More}));
    QMenu *text = buildToolMenu(*f.controller, b, f.canvas.get());
    EXPECT_EQ(menuTexts(text), QStringList({"复制", "粘贴", "展开/折叠", "删除"}));
    b->info->image = QStringLiteral("asset-1");
    EXPECT_EQ(toolButtonsFor(*b), std::vector<T>({T::AddChild, T::AddNext, T::Info, T::More}));
    QMenu *image = buildToolMenu(*f.controller, b, f.canvas.get());
    EXPECT_EQ(menuTexts(image), QStringList({"复制图片", "调整图片大小", "打开文件", "粘贴", "展开/折叠", "删除"}));
}

TEST(NodeToolBar, ButtonsOnTheCanvasRunCommands)
{
    struct Case
    {
        ToolButton button;
        int aKids;
        int rootKids;
        bool menu;
    } cases[] = {{ToolButton::AddChild, 2, 2, false}, {ToolButton::AddNext, 1, 3, false},
                 {ToolButton::Edit, 1, 2, false}, {ToolButton::More, 1, 2, true}};
    for (const auto &c : cases) {
        CanvasFixture f(smallMap());
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
        f.controller->selectState().setSelectNode(f.node("A"));
        const auto bars = f.canvas->assemble().toolBars;
        ASSERT_EQ(bars.size(), 1u);
        QPointF at;
        for (const auto &p : toolButtonPlaces(*bars[0].node, bars[0].rect))
            if (p.button == c.button)
                at = p.rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.canvas.get(), &press);
        f.scheduler.runFrames();
        EXPECT_EQ(int(f.node("A")->children.size()), c.aKids) << int(c.button);
        EXPECT_EQ(int(f.node("R")->children.size()), c.rootKids) << int(c.button);
        EXPECT_EQ(bool(f.canvas->toolMenu()), c.menu) << int(c.button);
        if (c.button == ToolButton::Edit)
            EXPECT_TRUE(f.node("A")->isEditing);
        if (c.button == ToolButton::More)
            EXPECT_TRUE(f.save(QStringLiteral("mindmap_canvas_tool_bar")));
    }
}

} // namespace
} // namespace mindmap::test
