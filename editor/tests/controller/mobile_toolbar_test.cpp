/*
 * Checks the state that the mobile toolbar's controller derives from the editor's selection, with
 * no toolbar on screen: format flags, heading level, scroll target and the background colour menu.
 * Each test builds it on the fixture's editor controller, calls onInitState before the first
 * selection change and onDispose when done. Between the two it hears selection changes by itself,
 * which the level and scroll test relies on.
 */
#include "controller_fixture.h"

#include "editor/widget/mobile_toolbar_controller.h"

#include "ui_kit/popup/drop_menu_widget.h"

using namespace editor;
using namespace editor::test;

namespace {

const QString mixed = QStringLiteral(
    R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"粗斜","bold":true,"italic":true},{"type":"text","level":0,"text":"粗","bold":true,"underline":true},{"type":"text","level":0,"text":"平"}]})");
const QString heading = QStringLiteral(R"({"type":"text","level":2,"text":"标题"})");
const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"a","width":10,"height":10})");

struct FlagRow
{
    const char *name;
    int from;
    int to; // < 0: a caret at from
    SelectFormatState flags;
};

} // namespace

TEST(MobileToolbar, FormatFlagsOfTheSelectionOrCaret)
{
    // Offsets run across the block's three runs: 0 to 2 is bold and italic, 2 to 3 bold and
    // underlined, 3 to 4 plain. A flag is on only if the whole range has it, so 0 to 3 keeps bold
    // alone.
    const FlagRow rows[] = {
        {"bold and italic run", 0, 2, {true, true, false, false}},
        {"both bold runs", 0, 3, {true, false, false, false}},
        {"bold with plain text", 1, 4, {false, false, false, false}},
        {"caret reads the character after it", 2, -1, {true, false, true, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({mixed}));
        ZoltEditMobileToolbarController toolbar(f.controller);
        toolbar.onInitState(nullptr, nullptr);
        if (row.to < 0)
            f.caret(0, row.from);
        else
            f.select(0, row.from, 0, row.to);
        toolbar.onSelectChanged();
        EXPECT_EQ(toolbar.formatState, row.flags);
        toolbar.onDispose();
    }
}

TEST(MobileToolbar, TextLevelAndScrollFollowTheSelection)
{
    ControllerFixture f(docOf({heading, para(QStringLiteral("正文")), image}));
    ZoltEditMobileToolbarController toolbar(f.controller);
    toolbar.onInitState(nullptr, nullptr);
    using S = ZoltEditMobileToolbarController::ScrollTo;
    f.caret(0, 1);
    EXPECT_EQ(toolbar.textLevel, 2);
    f.caret(2, 0);
    EXPECT_EQ(toolbar.textLevel, 0);
    f.select(1, 0, 1, 1);
    EXPECT_EQ(toolbar.lastScroll, S::end);
    // Reaching from the paragraph into the image gives start, while the selections inside one
    // paragraph give end.
    f.select(1, 0, 2, 1);
    EXPECT_EQ(toolbar.lastScroll, S::start);
    f.select(1, 0, 1, 2);
    EXPECT_EQ(toolbar.lastScroll, S::end);
    // Cleared so that the start read below can only come from the selection being dropped.
    toolbar.lastScroll = S::none;
    f.controller.setSelection(std::nullopt, std::nullopt);
    toolbar.onSelectChanged();
    EXPECT_EQ(toolbar.lastScroll, S::start);
    toolbar.onDispose();
    // Disposed: the editor's changes reach it no more.
    toolbar.lastScroll = S::none;
    f.select(1, 0, 1, 1);
    EXPECT_EQ(toolbar.lastScroll, S::none);
}

TEST(MobileToolbar, BackgroundPickerHasThePaletteAndItsLastCellClears)
{
    ControllerFixture f(docOf({QStringLiteral(
        R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"色","background":4278190080}]})")}));
    f.surface.show();
    ZoltEditMobileToolbarController toolbar(f.controller);
    toolbar.onInitState(nullptr, nullptr);
    f.select(0, 0, 0, 1);
    toolbar.showBackgroundColorPicker(&f.surface);
    auto *menu = f.surface.window()->findChild<ui_kit::DropMenuWidget *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->level(0).size(), 1u);
    std::unique_ptr<QWidget> grid(menu->level(0)[0].child());
    EXPECT_EQ(grid->findChildren<QWidget *>().size(), 63);
    // Cells count from 0, so 62 is the last of the 63; it takes the background off and leaves a
    // plain paragraph.
    toolbar.setBackgroundColor(62);
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("色"))}));
    toolbar.onDispose();
}
