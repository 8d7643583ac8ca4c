#include "editor/tests/controller/controller_fixture.h"
#include "editor/widget/float_tool.h"
#include "editor/widget/menu_utils.h"
#include "ui_kit/tests/gallery.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace editor::test {
namespace {

const QStringList labels = {QStringLiteral("复制"),
                            QStringLiteral("剪切"),
                            QStringLiteral("粘贴"),
                            QString(),
                            QStringLiteral("撤销"),
                            QStringLiteral("重做"),
                            QString(),
                            QStringLiteral("上方添加段"),
                            QStringLiteral("下方添加段")};

struct MenuState
{
    const char *name;
    bool select;
    bool edit;   // one typed step: undo becomes possible
    bool undoIt; // and undone again: redo becomes possible, undo not
    bool copyOn, undoOn, redoOn;
};

class ContextMenuStates : public ::testing::TestWithParam<MenuState>
{
};

TEST_P(ContextMenuStates, EnabledAndDimmedFollowTheEditorState)
{
    const MenuState s = GetParam();
    ControllerFixture f(paragraphs(2));
    if (s.edit) {
        f.caret(0, 0);
        f.type(QStringLiteral("新"));
        if (s.undoIt)
            f.controller.undo();
    }
    if (s.select)
        f.select(0, 0, 0, 2);

    const auto menus = MenuUtils::buildContextMenu(f.controller);
    ASSERT_EQ(int(menus.size()), labels.size());
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(menus[size_t(i)].text.trimmed(), labels[i]) << i;
    // No table here: the separator before undo follows paste directly.
    EXPECT_FALSE(menus[3].enabled);
    EXPECT_EQ(menus[3].itemHeight, 10);

    EXPECT_EQ(menus[0].enabled, s.copyOn);
    EXPECT_EQ(bool(menus[0].child), !s.select); // dimmed
    EXPECT_TRUE(menus[1].enabled);
    EXPECT_EQ(bool(menus[1].child), !s.select);
    EXPECT_TRUE(menus[2].enabled);
    EXPECT_FALSE(menus[2].child);
    EXPECT_EQ(menus[4].enabled, s.undoOn);
    EXPECT_EQ(bool(menus[4].child), !s.undoOn);
    EXPECT_EQ(menus[5].enabled, s.redoOn);
    EXPECT_EQ(bool(menus[5].child), !s.redoOn);
    EXPECT_EQ(menus[4].trailing, QStringLiteral("Ctrl + Z"));
    EXPECT_EQ(menus[5].trailing, QStringLiteral("Ctrl + Y"));
    EXPECT_EQ(menus[7].trailing, QStringLiteral("Ctrl + Shift + Enter"));
    EXPECT_EQ(menus[8].trailing, QStringLiteral("Ctrl + Enter"));

    QStringList copies, pastes;
    for (const auto &m : menus[0].children)
        copies << m.text.trimmed();
    for (const auto &m : menus[2].children)
        pastes << m.text.trimmed();
    EXPECT_EQ(copies, (QStringList{QStringLiteral("复制纯文本"), QStringLiteral("复制富文本"),
                                   QStringLiteral("复制 Markdown")}));
    EXPECT_EQ(pastes, (QStringList{QStringLiteral("粘贴纯文本"), QStringLiteral("粘贴富文本"),
                                   QStringLiteral("粘贴 Markdown"), QStringLiteral("粘贴 HTML")}));
    EXPECT_EQ(menus[0].childrenWidth, 200);
    EXPECT_EQ(menus[2].childrenWidth, 200);
}

INSTANTIATE_TEST_SUITE_P(, ContextMenuStates,
                         ::testing::Values(MenuState{"fresh", false, false, false, false, false, false},
                                           MenuState{"selected", true, false, false, true, false, false},
                                           MenuState{"edited", false, true, false, false, true, false},
                                           MenuState{"undone", true, true, true, true, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

ui_kit::DropMenuEntryView *entryView(ui_kit::DropMenuWidget *menu, const QString &label)
{
    for (auto *view : menu->panel(0)->findChildren<ui_kit::DropMenuEntryView *>())
        if (view->entry()->text.trimmed() == label)
            return view;
    return nullptr;
}

ui_kit::DropMenuWidget *openMenu(ControllerFixture &f, QPoint at)
{
    QTest::mousePress(&f.surface, Qt::RightButton, {}, at);
    QTest::mouseRelease(&f.surface, Qt::RightButton, {}, at);
    return f.surface.findChild<ui_kit::DropMenuWidget *>();
}

TEST(ContextMenu, RightClickOpensItAndPasteRunsThroughIt)
{
    ControllerFixture f(docOf({para(QStringLiteral("前文")), para(QStringLiteral("后文"))}));
    f.surface.show();
    f.caret(0, 2);
    f.clipboard.textValue = QStringLiteral("粘贴内容");

    auto *menu = openMenu(f, QPoint(100, 200));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(f.controller.isContextMenuOpen());
    // Without a selection cut is enabled but does nothing and leaves the menu open.
    auto *cut = entryView(menu, QStringLiteral("剪切"));
    ASSERT_TRUE(cut);
    QTest::mouseClick(cut, Qt::LeftButton);
    ASSERT_TRUE(f.surface.findChild<ui_kit::DropMenuWidget *>());
    EXPECT_TRUE(f.controller.isContextMenuOpen());

    auto *paste = entryView(menu, QStringLiteral("粘贴"));
    ASSERT_TRUE(paste);
    QTest::mouseClick(paste, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.controller.isContextMenuOpen());
    EXPECT_TRUE(f.json().contains(QStringLiteral("前文粘贴内容"))) << f.json().toStdString();
    EXPECT_TRUE(f.surface.hasFocus());
}

TEST(ContextMenu, ShownOverADocument)
{
    ControllerFixture f(docOf({QStringLiteral(R"({"type":"text","level":1,"text":"周会纪要"})"),
                               para(QStringLiteral("本周完成了编辑器的格式命令与代码块操作。")),
                               para(QStringLiteral("右键打开菜单："))}));
    f.surface.show();
    f.caret(1, 4);
    f.select(1, 0, 1, 4);
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.frame();
        ASSERT_TRUE(EditFloatToolController::build(f.controller, false));
        auto *menu = openMenu(f, QPoint(120, 90));
        ASSERT_TRUE(menu);
        QCoreApplication::processEvents();
        // The format toolbar stays away while the menu is open.
        EXPECT_FALSE(EditFloatToolController::build(f.controller, false));
        const QImage image = f.surface.grab().toImage();
        ASSERT_TRUE(
            image.save(ui_kit::test::galleryPath(QStringLiteral("context_menu_%1").arg(dark ? "dark" : "light"))));
        f.surface.findChild<ui_kit::PopupWindowWidget *>()->close();
        // Gone for real, so the next round finds only its own menu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(f.surface.findChild<ui_kit::PopupWindowWidget *>());
        // A right click keeps the selection for the copy entries.
        EXPECT_TRUE(f.controller.hasSelect());
        f.frame();
        EXPECT_TRUE(EditFloatToolController::build(f.controller, false));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

} // namespace
} // namespace editor::test
