#include "canvas_fixture.h"

#include <QKeyEvent>

#include <QTest>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    QEvent::Type type;
    bool repeat;
    bool editing;        // node A is being edited before the key
    bool handled;
    const char *selected; // "NEW": a node added by the key
    bool editingAfter;
    int rootKids;
    int aKids;
};

const KeyCase kKeys[] = {
    {"space_starts_edit", Qt::Key_Space, {}, QEvent::KeyPress, false, false, true, "A", true, 2, 1},
    {"space_while_editing_passes", Qt::Key_Space, {}, QEvent::KeyPress, false, true, false, "A", true, 2, 1},
    {"left_selects_parent", Qt::Key_Left, {}, QEvent::KeyPress, false, false, true, "R", false, 2, 1},
    {"left_while_editing_passes", Qt::Key_Left, {}, QEvent::KeyPress, false, true, false, "A", true, 2, 1},
    {"right_selects_child", Qt::Key_Right, {}, QEvent::KeyPress, false, false, true, "A1", false, 2, 1},
    {"down_while_editing_moves", Qt::Key_Down, {}, QEvent::KeyPress, false, true, true, "B", false, 2, 1},
    {"down_repeat_passes", Qt::Key_Down, {}, QEvent::KeyPress, true, false, false, "A", false, 2, 1},
    {"down_release_passes", Qt::Key_Down, {}, QEvent::KeyRelease, false, false, false, "A", false, 2, 1},
    {"tab_repeat_taken_no_effect", Qt::Key_Tab, {}, QEvent::KeyPress, true, false, true, "A", false, 2, 1},
    {"tab_release_taken", Qt::Key_Tab, {}, QEvent::KeyRelease, false, false, true, "A", false, 2, 1},
    {"escape_ends_edit", Qt::Key_Escape, {}, QEvent::KeyPress, false, true, true, "A", false, 2, 1},
    {"escape_idle_passes", Qt::Key_Escape, {}, QEvent::KeyPress, false, false, false, "A", false, 2, 1},
    {"enter_ends_edit", Qt::Key_Return, {}, QEvent::KeyPress, false, true, true, "A", false, 2, 1},
    {"shift_enter_ends_edit", Qt::Key_Return, Qt::ShiftModifier, QEvent::KeyPress, false, true, true, "A", false, 2, 1},
    {"enter_adds_sibling", Qt::Key_Return, {}, QEvent::KeyPress, false, false, true, "NEW", false, 3, 1},
    {"tab_adds_child", Qt::Key_Tab, {}, QEvent::KeyPress, false, false, true, "NEW", false, 2, 2},
    {"tab_while_editing_adds_child", Qt::Key_Tab, {}, QEvent::KeyPress, false, true, true, "NEW", false, 2, 2},
    {"backtab_selects_parent", Qt::Key_Backtab, Qt::ShiftModifier, QEvent::KeyPress, false, true, true, "R", false, 2, 1},
    {"delete_removes", Qt::Key_Delete, {}, QEvent::KeyPress, false, false, true, "*", false, 1, 1},
    {"backspace_while_editing_passes", Qt::Key_Backspace, {}, QEvent::KeyPress, false, true, false, "A", true, 2, 1},
    {"ctrl_z_while_editing_passes", Qt::Key_Z, Qt::ControlModifier, QEvent::KeyPress, false, true, false, "A", true, 2, 1},
    {"ctrl_y_while_editing_passes", Qt::Key_Y, Qt::ControlModifier, QEvent::KeyPress, false, true, false, "A", true, 2, 1},
    {"ctrl_shift_z_undoes", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QEvent::KeyPress, false, false, true, "A", false, 2, 1},
    {"meta_z_passes", Qt::Key_Z, Qt::MetaModifier, QEvent::KeyPress, false, false, false, "A", false, 2, 1},
    {"meta_y_passes", Qt::Key_Y, Qt::MetaModifier, QEvent::KeyPress, false, false, false, "A", false, 2, 1},
    {"meta_c_copies", Qt::Key_C, Qt::MetaModifier, QEvent::KeyPress, false, false, true, "A", false, 2, 1},
    {"plain_letter_passes", Qt::Key_X, {}, QEvent::KeyPress, false, false, false, "A", false, 2, 1},
};

class CanvasKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(CanvasKeys, FollowTheTable)
{
    const KeyCase &k = GetParam();
    CanvasFixture f(smallMap());
    auto a = f.node("A");
    f.controller->selectState().setSelectNode(a);
    if (k.editing)
        a->showEdit();
    QKeyEvent event(k.type, k.key, k.mods, QString(), k.repeat);
    EXPECT_EQ(f.canvas->onKeyEvent(&event), k.handled);
    f.scheduler.runFrames();
    const QString sel = f.selected();
    if (QLatin1String(k.selected) == QLatin1String("NEW"))
        EXPECT_FALSE(QStringList({"R", "A", "B", "A1"}).contains(sel)) << sel.toStdString();
    else if (QLatin1String(k.selected) != QLatin1String("*"))
        EXPECT_EQ(sel, QString::fromLatin1(k.selected));
    EXPECT_EQ(a->isEditing, k.editingAfter);
    EXPECT_EQ(int(f.node("R")->children.size()), k.rootKids);
    EXPECT_EQ(int(a->children.size()), k.aKids);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasKeys, ::testing::ValuesIn(kKeys),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasKeysMore, TodoCopyAndComposition)
{
    CanvasFixture f(smallMap());
    auto a = f.node("A");
    f.controller->selectState().setSelectNode(a);
    QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(f.canvas->onKeyEvent(&t));
    EXPECT_EQ(a->info->isTodo, true);

    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(f.canvas->onKeyEvent(&c));
    EXPECT_TRUE(f.clipboard.contains(QStringLiteral("分支一")));

    // While a composition runs, Enter ends it and the editing but still goes on.
    a->showEdit();
    f.controller->isComposing = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {});
    EXPECT_FALSE(f.canvas->onKeyEvent(&enter));
    EXPECT_FALSE(f.controller->isComposing);
    EXPECT_FALSE(a->isEditing);
    EXPECT_EQ(f.node("R")->children.size(), 2u);
}

TEST(CanvasKeysMore, EditFieldFollowsEditingAndRenames)
{
    CanvasFixture f(smallMap());
    auto a = f.node("A");
    f.controller->selectState().setSelectNode(a);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
    ASSERT_TRUE(f.canvas->onKeyEvent(&space));
    ASSERT_NE(f.canvas->editor(), nullptr);
    EXPECT_EQ(f.canvas->editor()->text(), QStringLiteral("分支一"));
    f.canvas->editor()->selectAll();
    QTest::keyClicks(f.canvas->editor(), QStringLiteral("abc"));
    EXPECT_EQ(a->info->content, QStringLiteral("abc"));
    // Left and right go to the field while editing.
    QTest::keyClick(f.canvas->editor(), Qt::Key_Left);
    EXPECT_EQ(f.canvas->editor()->cursorPosition(), 2);
    QTest::keyClick(f.canvas->editor(), Qt::Key_Return);
    EXPECT_FALSE(a->isEditing);
    EXPECT_EQ(f.canvas->editor(), nullptr);
    EXPECT_TRUE(f.controller->canUndo());
}

} // namespace
} // namespace mindmap::test
