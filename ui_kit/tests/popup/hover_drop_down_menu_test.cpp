/*
 * Checks when a hover menu opens and closes, where it is placed and what its entries do. Hover
 * delays run on a manual scheduler, so they pass only when a test calls advanceMs, while
 * settleHoverMenu separately lets Qt handle its queued events before geometry is read or an entry
 * is clicked. Most of the tests share a fixture that builds the menu on a test window; the editor
 * variant sets up its own configuration.
 */
#include "popup_test_window.h"

#include "base/clock.h"
#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/custom_menu_layer.h"
#include "ui_kit/popup/hover_drop_down_menu.h"
#include "ui_kit/popup/menu_item_button.h"
#include "ui_kit/popup/menu_panel.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

void settleHoverMenu()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct HoverFixture : ::testing::Test
{
    TestWindow w;
    base::FixedClock clock{0};
    // Built from clock, so clock has to be declared before it: members are constructed in
    // declaration order.
    ManualDelayScheduler scheduler{clock};
    int pressed = 0;
    QList<MenuItemButton *> buttons;

    // The menu is a child of w.window, which owns it, so tests must not delete the returned
    // pointer. Its first entry counts presses in pressed; the second has no action, for the case
    // where a press only closes the menu.
    HoverDropDownMenu *make(bool openOnHover, QPoint at = {40, 40}, MenuAlignment alignment = MenuAlignment::left)
    {
        HoverDropDownMenu::Config config;
        config.builder = [](CustomMenuController *) {
            auto *l = new QLabel("图");
            l->setFixedSize(32, 32);
            return l;
        };
        config.openOnHover = openOnHover;
        config.menuAlignment = alignment;
        // Left alignment measures the arrow from the start and right alignment from the end; the
        // offset that does not apply stays empty.
        config.arrowOffset = alignment == MenuAlignment::left ? std::optional<double>(24) : std::nullopt;
        config.arrowOffsetFromEnd = alignment == MenuAlignment::right ? std::optional<double>(24) : std::nullopt;
        config.menuChildren = {HoverMenuItem{{}, "复制", {}, [this] { ++pressed; }, {}},
                               HoverMenuItem{{}, "删除", {}, {}, {}}};
        config.scheduler = &scheduler;
        auto *menu = new HoverDropDownMenu(config, &w.window);
        menu->move(at);
        menu->resize(32, 32);
        menu->show();
        return menu;
    }

    // Reads the panel of the menu as it is now, so call it after the menu has opened and settled,
    // and again after each reopening. An item of another type would appear as null.
    QList<MenuItemButton *> entries(HoverDropDownMenu *menu)
    {
        QList<MenuItemButton *> list;
        for (QWidget *item : menu->anchor()->menuLayer()->panel()->items())
            list << qobject_cast<MenuItemButton *>(item);
        return list;
    }
};

TEST_F(HoverFixture, OpensAfterRestingAndClosesAfterLeaving)
{
    HoverDropDownMenu *menu = make(true);
    menu->onHover(true);
    // The opening delay is 500 ms: at 499 the menu is still closed, and one more millisecond opens
    // it.
    scheduler.advanceMs(499);
    EXPECT_FALSE(menu->menuController()->isOpen());
    scheduler.advanceMs(1);
    EXPECT_TRUE(menu->menuController()->isOpen());
    settleHoverMenu();

    // Anchor to menu within 200 ms: stays open.
    menu->onHover(false);
    scheduler.advanceMs(150);
    menu->onHover(true);
    // 150 + 300 = 450 ms since the pointer left, well past the 200 ms closing delay, so the menu
    // is open only because the return cancelled the close.
    scheduler.advanceMs(300);
    EXPECT_TRUE(menu->menuController()->isOpen());
    menu->onHover(false);
    scheduler.advanceMs(199);
    EXPECT_TRUE(menu->menuController()->isOpen());
    scheduler.advanceMs(1);
    EXPECT_FALSE(menu->menuController()->isOpen());
}

TEST_F(HoverFixture, PassingOverOpensNothing)
{
    HoverDropDownMenu *menu = make(true);
    menu->onHover(true);
    scheduler.advanceMs(300);
    menu->onHover(false);
    // 1300 ms after the pointer arrived, a timer that survived the leaving would long since have
    // fired.
    scheduler.advanceMs(1000);
    EXPECT_FALSE(menu->menuController()->isOpen());
}

TEST_F(HoverFixture, TapOpensAtOnceAndEntryPressClosesAndRuns)
{
    HoverDropDownMenu *menu = make(false);
    w.click(w.centre(menu));
    EXPECT_TRUE(menu->menuController()->isOpen());
    settleHoverMenu();
    CustomMenuLayer *layer = menu->anchor()->menuLayer();
    EXPECT_TRUE(layer->opensBelow());
    // Left-aligned: the menu's left edge 14 left of the anchor's.
    EXPECT_EQ(layer->menuRect().left(), 40 - 14);
    const QList<MenuItemButton *> list = entries(menu);
    ASSERT_EQ(list.size(), 2);
    // Clear of the arrow: the first entry starts 20 below the top.
    EXPECT_EQ(list[0]->mapTo(layer->panel(), QPoint(0, 0)).y(), 20);
    w.click(w.centre(list[0]));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(menu->menuController()->isOpen());
    // An entry without its own action just closes the menu.
    w.click(w.centre(menu));
    settleHoverMenu();
    // The entries are fetched anew, since list holds the buttons of the earlier opening.
    w.click(w.centre(entries(menu)[1]));
    EXPECT_FALSE(menu->menuController()->isOpen());
}

TEST_F(HoverFixture, HoverOpenThenPressDoesNotReopen)
{
    HoverDropDownMenu *menu = make(true);
    menu->onHover(true);
    scheduler.advanceMs(500);
    settleHoverMenu();
    menu->onHover(true); // pointer back over the anchor: a new open timer
    entries(menu)[0]->click();
    // Twice the opening delay, so the timer started by the second onHover(true) would reopen the
    // menu if the press had not cancelled it.
    scheduler.advanceMs(1000);
    EXPECT_FALSE(menu->menuController()->isOpen());
    EXPECT_EQ(pressed, 1);
}

TEST_F(HoverFixture, AboveTheAnchorTheArrowPointsDown)
{
    HoverDropDownMenu *menu = make(false, {40, 250});
    menu->menuController()->open();
    settleHoverMenu();
    CustomMenuLayer *layer = menu->anchor()->menuLayer();
    EXPECT_FALSE(layer->opensBelow());
    // std::get throws if the shape is not a bubble, so another kind of border fails the test here.
    const auto &bubble = std::get<BubbleShapeBorder>(*layer->panel()->style().shape);
    EXPECT_EQ(bubble.arrowDirection, ArrowDirection::down);
    const QList<MenuItemButton *> list = entries(menu);
    // Mirrors the case below the anchor: the 20 pixels kept for the arrow now lie between the last
    // entry's bottom edge and the panel's.
    EXPECT_EQ(list.back()->mapTo(layer->panel(), QPoint(0, list.back()->height())).y(), layer->panel()->height() - 20);
}

TEST_F(HoverFixture, RightAlignedOpensFromTheAnchorsRightEdge)
{
    HoverDropDownMenu *menu = make(false, {300, 40}, MenuAlignment::right);
    menu->menuController()->open();
    settleHoverMenu();
    CustomMenuLayer *layer = menu->anchor()->menuLayer();
    // QRect::right() is one less than left + width, hence the + 1. The anchor's right edge is 300
    // + 32 = 332, and the menu reaches 14 past it, to 346.
    EXPECT_EQ(layer->menuRect().right() + 1, 332 + 14);
    const auto &bubble = std::get<BubbleShapeBorder>(*layer->panel()->style().shape);
    EXPECT_EQ(*bubble.arrowOffsetFromEnd, 24);
}

TEST(HoverDropDownMenuTest, EditorCopyNeverOpensOnHoverAndDisablesBareEntries)
{
    TestWindow w;
    base::FixedClock clock{0};
    ManualDelayScheduler scheduler{clock};
    HoverDropDownMenu::Config config;
    config.openOnHover = true;
    config.editorKit = true;
    // Differs from the offset expected below, so a left edge of 40 - 14 = 26 shows that this value
    // has no effect in the editor variant.
    config.alignmentOffset = QPointF(0, 0);
    config.menuChildren = {HoverMenuItem{{}, "替换", {}, {}, {}}};
    config.scheduler = &scheduler;
    auto *menu = new HoverDropDownMenu(config, &w.window);
    menu->setGeometry(40, 40, 32, 32);
    menu->show();
    menu->onHover(true);
    scheduler.advanceMs(1000);
    EXPECT_FALSE(menu->menuController()->isOpen());
    menu->menuController()->open();
    settleHoverMenu();
    // The editor's offset is fixed at (−14, 0).
    EXPECT_EQ(menu->anchor()->menuLayer()->menuRect().left(), 26);
    // Unlike in the fixture's menu, where an entry without an action can be pressed to close it,
    // here such an entry is disabled.
    EXPECT_FALSE(menu->anchor()->menuLayer()->panel()->items().first()->isEnabled());
}

} // namespace
